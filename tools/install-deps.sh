#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need, if any is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang lld
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev libsdl2-ttf-dev
  libglew-dev libgl1-mesa-dev libgl1-mesa-dri libchipmunk-dev libtinyxml2-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev
  libsimdjson-dev libxi-dev libxtst-dev
  xvfb xauth fonts-dejavu-core libx11-dev
  # X fonts, so that the message-box tests also see the boxes SDL draws itself; a tool that
  # works windows from outside, as a user's desktop does; pictures compared and converted
  xfonts-base xdotool imagemagick
  # the MP3 encoder of the asset tool that makes the game's sounds
  lame
  # a compiler cache, so that later builds on the same machine reuse their objects
  ccache
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

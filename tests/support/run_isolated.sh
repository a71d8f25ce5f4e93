#!/usr/bin/env bash
# Runs a display test program as if on a desktop of its own, so display tests can run side by
# side: an X server (Xvfb) of its own, where windows, focus, key presses and pointer moves of one
# never reach another, and a user folder (XDG_DATA_HOME) of its own, where the game's save and
# settings files of one never meet another's nor the user's. A test that keeps a user folder of
# its own still names it in the program's environment. Both are removed when the command ends;
# the command's exit status is this script's.
set -uo pipefail

# Listing a program's tests, as the build does, needs neither.
for argument in "$@"; do
  [[ "$argument" == --gtest_list_tests ]] && exec "$@"
done

scratch=$(mktemp -d)
server=0
end_server() {
  if ((server > 0)); then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$scratch"
}
trap end_server EXIT
trap 'exit 143' TERM INT

# The server writes its display number to the fifo once it listens.
mkfifo "$scratch/number"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$scratch/number" >/dev/null 2>&1 &
server=$!
number=
read -r -t 30 number <"$scratch/number"
if [[ ! "$number" =~ ^[0-9]+$ ]]; then
  echo "run_isolated: Xvfb did not start" >&2
  exit 1
fi

mkdir "$scratch/data"
DISPLAY=":$number" XDG_DATA_HOME="$scratch/data" "$@"

#!/usr/bin/env bash
# Checks that the include lines keep the layers' one-way dependencies:
#   framework/ and platform/ include nothing of the engine or the game,
#   engine/ includes nothing of the game,
#   engine/core/data/ includes nothing of the engine outside itself.
# Usage: check_include_rules.sh [source root]; prints each offending line and exits 1 on any.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

status=0
report() { # rule, grep output
    if [ -n "$2" ]; then
        printf '%s\n%s\n' "$1" "$2"
        status=1
    fi
}

sources() { find "$@" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) 2>/dev/null; }

report "framework/ and platform/ must not include the engine or the game:" \
    "$(sources framework platform | xargs -r grep -Hn -E '^\s*#\s*include\s*"(engine|game)/')"
report "engine/ must not include the game:" \
    "$(sources engine | xargs -r grep -Hn -E '^\s*#\s*include\s*"game/')"
report "engine/core/data/ must include nothing of the engine outside itself:" \
    "$(sources engine/core/data | xargs -r grep -Hn -E '^\s*#\s*include\s*"engine/' | grep -v -E '"engine/core/data/')"
exit $status

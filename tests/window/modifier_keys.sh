#!/usr/bin/env bash
# Keys with Ctrl, Alt, Shift and Super in a real window under Xvfb, pressed with xdotool: the
# bytes the game reads (zantel-key-echo, the window backend with a program that writes each
# key it reads) must be those of the table tests/modifier_keys.txt, which the browser test
# checks on the page too.
#
#   modifier_keys.sh KEY-ECHO DATA-DIRECTORY
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 KEY-ECHO DATA-DIRECTORY" >&2
    exit 2
fi
echo_keys=$(realpath -- "$1")
data=$(realpath -- "$2")
table=$(realpath -- "$(dirname -- "${BASH_SOURCE[0]}")/../modifier_keys.txt")
# shellcheck source=test_setup.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/test_setup.sh"

start_xvfb "$work" || fail "no X server"
cd "$work/game"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" "$echo_keys" >keys.out 2>game.err &
game=$!
await_window "$game" || fail "$why"

# Each row's keys, then Space to mark its end.
rows=()
while read -r keys bytes; do
    [ -z "$keys" ] || [ "${keys:0:1}" = "#" ] && continue
    rows+=("$keys" "${bytes%%browser:*}")
    xdotool key "$keys"
    xdotool key space
done <"$table"
deadline=$((SECONDS + 10))
until [ "$(grep -cx 32 keys.out || true)" -ge $((${#rows[@]} / 2)) ]; do
    ((SECONDS < deadline)) || fail "the keys did not all arrive: $(tr '\n' ' ' <keys.out)"
    sleep 0.1
done

# The bytes between the marks, row by row.
mapfile -t given < <(awk '$1 == 32 { print (line == "" ? "-" : line); line = ""; next }
    { line = line == "" ? $1 : line " " $1 }' keys.out)
failures=0
for ((i = 0; i < ${#rows[@]} / 2; i++)); do
    keys=${rows[2 * i]}
    expected=$(echo "${rows[2 * i + 1]}" | xargs)
    if [ "${given[i]}" = "$expected" ]; then
        step "$keys gives $expected"
    else
        echo "FAIL: $keys gives ${given[i]}, not $expected" >&2
        failures=$((failures + 1))
    fi
done
((failures == 0)) || fail "$failures keys gave what a PC keyboard does not"
echo "window.modifier_keys: every key gave what a PC keyboard gives"

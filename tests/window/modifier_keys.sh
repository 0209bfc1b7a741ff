#!/usr/bin/env bash
# Keys with Ctrl, Alt, Shift and Super in a real window under Xvfb, pressed with xdotool: the
# bytes the game reads (zantel-key-echo, the window backend with a program that writes each
# key it reads) must be those of the table tests/modifier_keys.txt, which the browser test
# checks on the page too. The table is pressed twice: key by key, then all at once while the
# program is stopped, so that each key and the modifiers' release come in one batch, as keys
# faster than a hand can type do.
#
#   modifier_keys.sh KEY-ECHO DATA-DIRECTORY
set -euo pipefail

declare echo_keys data  # set from the arguments by test_setup.sh
# shellcheck source=test_setup.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/test_setup.sh" echo_keys:KEY-ECHO data:DATA-DIRECTORY -- "$@"
table=$(realpath -- "$(dirname -- "${BASH_SOURCE[0]}")/../modifier_keys.txt")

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
done <"$table"
count=$((${#rows[@]} / 2))
press_rows() {
    for ((i = 0; i < count; i++)); do
        xdotool key "${rows[2 * i]}"
        xdotool key space
    done
}
# check_rows MARKS HOW: once MARKS Spaces have come, the bytes between the last row's worth of
# marks are checked, row by row.
check_rows() {
    local deadline=$((SECONDS + 10)) failures=0 keys expected
    until [ "$(grep -cx 32 keys.out || true)" -ge "$1" ]; do
        ((SECONDS < deadline)) || fail "$2: the keys did not all arrive: $(tr '\n' ' ' <keys.out)"
        sleep 0.1
    done
    mapfile -t given < <(awk '$1 == 32 { print (line == "" ? "-" : line); line = ""; next }
        { line = line == "" ? $1 : line " " $1 }' keys.out)
    given=("${given[@]: -$count}")
    for ((i = 0; i < count; i++)); do
        keys=${rows[2 * i]}
        expected=$(echo "${rows[2 * i + 1]}" | xargs)
        if [ "${given[i]}" = "$expected" ]; then
            step "$2: $keys gives $expected"
        else
            echo "FAIL: $2: $keys gives ${given[i]}, not $expected" >&2
            failures=$((failures + 1))
        fi
    done
    ((failures == 0)) || fail "$2: $failures keys gave what a PC keyboard does not"
}

press_rows
check_rows "$count" "key by key"
kill -STOP "$game"
press_rows
kill -CONT "$game"
check_rows $((2 * count)) "all at once"
echo "window.modifier_keys: every key gave what a PC keyboard gives"

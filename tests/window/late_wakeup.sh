#!/usr/bin/env bash
# What X errors the window lives through (zantel-late-wakeup), case by case.
#
#   late_wakeup.sh ZANTEL-LATE-WAKEUP
set -euo pipefail
probe=$(realpath -- "$1")
work=$(mktemp -d)
xserver=
trap '[ -z "$xserver" ] || kill "$xserver" 2>/dev/null; rm -rf -- "$work"' EXIT
# shellcheck source=../../scripts/xvfb.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
start_xvfb "$work" 320x240x24 || exit 1

failures=0
# arguments | expected exit status | what it shows
while IFS='|' read -r arguments expected what; do
    status=0
    # shellcheck disable=SC2086 # one word per argument
    SDL_VIDEODRIVER=x11 "$probe" $arguments >"$work/out" 2>&1 || status=$?
    if [ "$status" -eq "$expected" ]; then
        echo "ok: $what"
    else
        echo "FAIL: $what (status $status: $(tr '\n' ' ' <"$work/out"))" >&2
        failures=$((failures + 1))
    fi
done <<'CASES'
|1|without the window's handling, a late wake-up ends the program, as it did the game
survive|0|a wake-up sent to a window already gone is lived through
survive other|1|any other error still ends the program as Xlib does
sdl survive|1|installed once SDL's video has started, the handling goes when SDL stops
survive sdl|0|installed before SDL's video starts, it is there as the game quits
CASES
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# The window on a 16-bit display, which the game draws through a 32-bit picture of its own for
# SDL to convert: the notice and the title look as on a 24-bit display, to the precision 16
# bits keep. What the window shows is read back from the X server by zantel-window-watch.
#
#   depth_session.sh ZANTEL WINDOW-WATCH DATA-DIRECTORY
set -euo pipefail

declare zantel watch data  # set from the arguments by test_setup.sh
# shellcheck source=test_setup.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/test_setup.sh" zantel:ZANTEL watch:WINDOW-WATCH data:DATA-DIRECTORY -- "$@"
cd "$work/game"

# seen KIND FILE: the hash of the last picture of that kind the watcher saw, or nothing.
seen() { awk -v kind="$1" '$2 == kind { hash = $3 } END { print hash }' "$2"; }
# until_seen KIND FILE: waits up to 20 seconds for a picture of that kind.
until_seen() {
    local tries=0
    until [ -n "$(seen "$1" "$2")" ]; do
        ((tries++ < 200)) || fail "no $1 picture in the window on the ${depth}-bit display"
        sleep 0.1
    done
}

# The notice (grey on black) and, after a key, the title (in colour), on each display.
for depth in 24 16; do
    start_xvfb "$work" "1024x768x$depth" || fail "no X server"
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" "$zantel" --lang fr \
        >game.out 2>game.err &
    game=$!
    "$watch" --coarse Zantel 60 >"watch-$depth.txt" &
    watcher=$!
    await_window "$game" || fail "$why"
    until_seen grey "watch-$depth.txt"
    xdotool key space
    until_seen colour "watch-$depth.txt"
    sleep 1 # the title whole, as the last picture seen
    xdotool key Escape
    stop_process "$game"
    game=
    stop_process "$watcher"
    stop_process "$xserver"
    xserver=
done
for kind in grey colour; do
    [ "$(seen $kind watch-16.txt)" = "$(seen $kind watch-24.txt)" ] ||
        fail "the $kind screen differs between the 16-bit and the 24-bit display"
done
step "the notice and the title look the same on a 16-bit display as on a 24-bit one"

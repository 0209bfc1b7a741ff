#!/usr/bin/env bash
# Two games in real windows, started together in one folder, each holding the best scores it
# read at its start: the first saves a best score, then the second. Both scores must be in the
# file; before, the second wrote back the table it had read and the first one's was lost.
#
#   two_windows.sh ZANTEL DATA-DIRECTORY
set -euo pipefail

declare zantel data  # set from the arguments by test_setup.sh
# shellcheck source=test_setup.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/test_setup.sh" zantel:ZANTEL data:DATA-DIRECTORY -- "$@"

start_xvfb "$work" 1400x600x24 || fail "no X server"
cd "$work/game"
# Ten best scores of 0: one piece placed (10 points) enters the table.
for _ in 1 2 3 4 5 6 7 8 9 10; do printf '\001x\0\0\0\0\0\0\0\0\0\0\0'; done >scorzant.dta
mkdir -p "$work/config/zantel"
printf 'width=640\nheight=480\n' >"$work/config/zantel/zantel.conf"

# start_at X: a game whose window is moved to (X, 0); its process in game, its window in window.
start_at() {
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" "$zantel" --lang fr \
        >>game.out 2>>game.err &
    game=$!
    await_window "$game" || fail "$why"
    xdotool windowmove --sync "$window" "$1" 0 2>/dev/null || true
    window_area || fail "xdotool could not tell the window's size"
}
# to_name_entry: from the notice, a game of one piece ended, up to the name entry.
to_name_entry() {
    window_area || fail "xdotool could not tell the window's size"
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key space
    sleep 0.3
    click 300 200 # the title: the menu
    sleep 0.3
    click 80 9 # a new game
    sleep 0.5
    drag 402 152 36 114
    sleep 0.5
    click 80 9 # the end of the game
    sleep 0.5
    click 300 200 # the name entry
    sleep 0.5
}
# save_and_quit NAME: the name typed, the best scores shown, and the game ended by "Quitter".
save_and_quit() {
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool type --delay 40 "$1"
    xdotool key Return
    sleep 0.5
    click 85 246
    sleep 0.3
    click 560 9
    local deadline=$((SECONDS + 10))
    while kill -0 "$2" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "the game of $1 did not end on \"Quitter\""
        sleep 0.1
    done
    wait "$2" || fail "the game of $1 ended with status $?"
}

start_at 0
first=$game first_window=$window
start_at 700
second=$game second_window=$window

window=$first_window
to_name_entry
window=$second_window
to_name_entry
window=$first_window
save_and_quit FIRST "$first"
window=$second_window
save_and_quit SECOND "$second"
game=

for name in FIRST SECOND; do
    grep -q "$name" scorzant.dta || fail "the score of $name is not in the file: $(od -c scorzant.dta | head -5)"
done
[ "$(wc -c <scorzant.dta)" -eq 130 ] || fail "the score file is $(wc -c <scorzant.dta) bytes, not 130"
step "two windows in one folder: the best scores of both are in the file"

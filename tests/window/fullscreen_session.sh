#!/usr/bin/env bash
# Alt+Enter under Xvfb with no window manager, which ignores a request for full screen: the
# window keeps its size, and the picture must keep fitting it. Before, the game drew for the
# screen's size into the unchanged window, so a click on "Quitter" of the menu landed
# elsewhere, and the screen's size was saved and opened at the next start. Checked: the
# click on "Quitter" after Alt+Enter ends the game with status 0; the settings file holds
# only a size the window had; the next start opens the window at that size.
#
# With openbox, a window manager that makes windows full screen, Alt+Enter truly fills the
# screen and back, "Quitter" is where the window shows it each time, and full screen is
# remembered with the window's own size beside it.
#
#   fullscreen_session.sh ZANTEL DATA-DIRECTORY [openbox]
set -euo pipefail

declare zantel data manager  # set from the arguments by test_setup.sh
# shellcheck source=test_setup.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/test_setup.sh" zantel:ZANTEL data:DATA-DIRECTORY '[manager:openbox]' -- "$@"

start_xvfb "$work" 1600x1200x24 || fail "no X server"
cd "$work/game"
conf="$work/config/zantel/zantel.conf"

start_game() {
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" "$zantel" >game.out 2>game.err &
    game=$!
    await_window "$game" || fail "$why"
    window_area || fail "xdotool could not tell the window's size"
}
# quit_from_menu: the notice left, the menu opened, "Quitter" clicked where the window shows
# it now; the game must end within five seconds with status 0.
quit_from_menu() {
    local status=0 deadline=$((SECONDS + 5))
    window_area || fail "xdotool could not tell the window's size"
    click 560 9
    while kill -0 "$game" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "$1: the click on \"Quitter\" of a ${WIDTH} x ${HEIGHT} window did not end the game"
        sleep 0.05
    done
    wait "$game" || status=$?
    game=
    [ "$status" -eq 0 ] || fail "$1: the game ended with status $status"
}
conf_value() { sed -n "s/^$1=//p" "$conf"; }

# size_becomes SIZE: waits up to five seconds for the window to take that size.
size_becomes() {
    local deadline=$((SECONDS + 5))
    until window_area && [ "${WIDTH}x${HEIGHT}" = "$1" ]; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}
to_menu() {
    xdotool key space
    sleep 0.3
    click 320 175
    sleep 0.3
}

if [ "$manager" = openbox ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm=$!
    trap 'kill "$wm" 2>/dev/null || true; cleanup' EXIT
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        ((tries++ < 100)) || fail "openbox did not start: $(cat "$work/openbox.log")"
        sleep 0.1
    done
    start_game
    first_size="${WIDTH}x${HEIGHT}"
    to_menu
    xdotool key alt+Return
    size_becomes 1600x1200 || fail "Alt+Enter under openbox left the window at ${WIDTH} x ${HEIGHT}"
    quit_from_menu "full screen under openbox"
    [ "$(conf_value fullscreen)" = true ] || fail "full screen was not remembered: $(cat "$conf")"
    saved="$(conf_value width)x$(conf_value height)"
    [ "$saved" = x ] || [ "$saved" = "$first_size" ] ||
        fail "zantel.conf holds the size $saved, which the window never had as a window ($first_size)"
    step "under openbox Alt+Enter fills the screen, \"Quitter\" ends the game, and no screen size is saved"

    start_game
    [ "${WIDTH}x${HEIGHT}" = 1600x1200 ] || fail "the next start opened a ${WIDTH} x ${HEIGHT} window, not full screen"
    to_menu
    xdotool key alt+Return
    size_becomes "$first_size" || fail "Alt+Enter back left the window at ${WIDTH} x ${HEIGHT}, not $first_size"
    quit_from_menu "back from full screen under openbox"
    [ "$(conf_value fullscreen)" != true ] || fail "full screen is still remembered after leaving it"
    step "the next start is full screen, and Alt+Enter brings the window back to $first_size"
    exit 0
fi

start_game
first_size="${WIDTH}x${HEIGHT}"
xdotool key space
sleep 0.3
click 320 175
sleep 0.3
xdotool key alt+Return
# Time for a window manager to answer, were there one.
sleep 1
window_area || fail "xdotool could not tell the window's size"
case "${WIDTH}x${HEIGHT}" in
"$first_size" | 1600x1200) ;;
*) fail "Alt+Enter left the window at ${WIDTH} x ${HEIGHT}, neither its size nor the screen's" ;;
esac
after_size="${WIDTH}x${HEIGHT}"
quit_from_menu "after Alt+Enter"
step "after Alt+Enter the window is $after_size (was $first_size), and \"Quitter\" ends the game"

if [ -f "$conf" ]; then
    saved="$(conf_value width)x$(conf_value height)"
    [ "$saved" = "x" ] || [ "$saved" = "$first_size" ] ||
        fail "zantel.conf holds the size $saved, which the window never had as a window ($first_size)"
    if [ "$(conf_value fullscreen)" = true ] && [ "$after_size" != 1600x1200 ]; then
        fail "zantel.conf says full screen, yet the window stayed $after_size"
    fi
fi
start_game
[ "${WIDTH}x${HEIGHT}" = "$first_size" ] ||
    fail "the next start opened a ${WIDTH} x ${HEIGHT} window, not $first_size"
xdotool key space
sleep 0.3
click 320 175
sleep 0.3
quit_from_menu "the next start"
step "zantel.conf holds no size the window never had; the next start opens it at $first_size"

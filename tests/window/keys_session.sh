#!/usr/bin/env bash
# Keys in a real window under Xvfb, sent with xdotool:
# - a key pressed the moment the window first shows is never lost: it ends the notice
#   (five starts);
# - Escape on the title, its press and release arriving together, ends the program at once,
#   with nothing more typed or moved;
# - left alone, the notice ends when its ten seconds are over, not a poll later.
# The moments the window is made and each picture shown are noted by zantel-picture-probe,
# preloaded into the game, which changes nothing of what it does.
#
#   keys_session.sh ZANTEL ZANTEL-REPLAY ZANTEL-SHOT-PROBE PICTURE-PROBE DATA-DIRECTORY
set -euo pipefail

if [ $# -ne 5 ]; then
    echo "usage: $0 ZANTEL ZANTEL-REPLAY ZANTEL-SHOT-PROBE PICTURE-PROBE DATA-DIRECTORY" >&2
    exit 2
fi
zantel=$(realpath -- "$1")
replay=$(realpath -- "$2")
probe=$(realpath -- "$3")
picture_probe=$(realpath -- "$4")
data=$(realpath -- "$5")
# shellcheck source=test_setup.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/test_setup.sh"

printf 'key 32\nmove 0 0\nshot title.png\n' >"$work/reference/session.txt"
(cd "$work/reference" && "$replay" session.txt >/dev/null) || fail "zantel-replay could not draw the title"
start_xvfb "$work" || fail "no X server"
cd "$work/game"

# start_game: the game started, and window set as soon as its window is on show.
start_game() {
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
        LD_PRELOAD="$picture_probe${LD_PRELOAD:+:$LD_PRELOAD}" \
        ZANTEL_PROBE_LOG="$work/probe.log" "$zantel" >game.out 2>game.err &
    game=$!
    await_window "$game" || fail "$why"
}
# F12 and the screenshot it writes, in shot.
take_shot() {
    f12_shot game.out "$game" || fail "$why"
}
# ends_within SECONDS: the game ends by itself within that time, with status 0.
ends_within() {
    local status=0 deadline
    deadline=$(($(date +%s%N) + $1 * 1000000000))
    while kill -0 "$game" 2>/dev/null; do
        (($(date +%s%N) < deadline)) || return 1
        sleep 0.02
    done
    wait "$game" || status=$?
    game=
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
}

# ---- A key pressed as the window first shows ------------------------------------------
for try in 1 2 3 4 5; do
    rm -f zantel-*.png game.out
    start_game
    xdotool key space
    # The notice's ten seconds are far off: only the key can have ended it.
    sleep 1
    take_shot
    "$probe" same "$shot" "$work/reference/title.png" 2>"$work/probe.err" ||
        fail "start $try: the key pressed as the window showed was lost: $(cat "$work/probe.err")"
    # ---- Escape on the title, press and release together --------------------------------
    # Before, the game then waited for any other event, for ever. Its exit itself may take a
    # while on a busy machine (and in the sanitizers' build, which checks for leaks at exit).
    sent=$(date +%s%N)
    xdotool key --delay 0 Escape
    ends_within 5 || fail "start $try: Escape on the title left the game waiting for more input"
    step "start $try: the key pressed as the window showed ended the notice; Escape on the title ended" \
        "the game in $((($(date +%s%N) - sent) / 1000000)) ms"
done

# ---- The notice's ten seconds ---------------------------------------------------------
rm -f "$work/probe.log"
start_game
sleep 10.5
deadline=$((SECONDS + 20))
# The title: the first picture more than five seconds after the window was made (the notice
# is shown at once, and again as the window settles).
title_after() {
    awk '$1 == "window" && !made { made = $2 } $1 == "picture" && made && $2 > made + 5 { print $2 - made; exit }' \
        "$work/probe.log"
}
until [ -n "$(title_after)" ]; do
    ((SECONDS < deadline)) || fail "the notice did not give way to the title"
    sleep 0.1
done
# The ten seconds start a moment after the window is made: counted from the window, the
# lateness is if anything too large. A display frame, the title's own drawing and room for a
# busy machine are allowed; a look at the keyboard every half second, as before, ended it
# half a second late.
late=$(awk -v after="$(title_after)" 'BEGIN { printf "%.3f", after - 10 }')
awk -v late="$late" 'BEGIN { exit !(late < 0.2) }' ||
    fail "the notice ended $late s after its ten seconds"
step "left alone, the notice ended ${late} s after its ten seconds"
stop_process "$game"
game=
echo "window.keys_session: every check held"

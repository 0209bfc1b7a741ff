#!/usr/bin/env bash
# Idle processor use of the real game in a window under Xvfb, screen by screen, and its peak
# memory after a short session.
#
#   idle-cpu.sh ZANTEL DATA-DIRECTORY [SECONDS]
#
# The game is driven as a player would with xdotool: the notice is left alone for as long as
# it stays (it ends by itself after ten seconds), then a key opens the title screen, a click
# the menu, "Jeu" a game. On each screen, once an F12 screenshot shows it, nothing happens
# for SECONDS (30 by default) while the game's user + system time is read from
# /proc/PID/stat (in clock ticks) and from the threads' schedstat (in nanoseconds). Then a
# few drags, a pause, the rules and the best scores, and the peak resident size (VmHWM) is
# read from /proc/PID/status before "Quitter" ends the game, which must exit with status 0.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 ZANTEL DATA-DIRECTORY [SECONDS]" >&2
    exit 2
fi
zantel=$(realpath "$1")
data=$(realpath "$2")
seconds=${3:-30}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || perf_fail "$tool is not installed"
done

perf_begin

start_xvfb "$work" || perf_fail "no X server"
perf_game_directory "$work/game" "$data"
cd "$work/game"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$zantel" >game.out 2>game.err &
game=$!
perf_find_window "$game"
opened=$SECONDS
window_area || perf_fail "xdotool could not tell the size of window $window"

echo "$(basename "$zantel") ($zantel), window $window on display $DISPLAY, screen at" \
    "($area_x, $area_y) ${area_w} x ${area_h}"
# The notice ends ten seconds after it starts: what is left of them, less a second to settle
# and a second to spare.
notice=$((seconds < 7 ? seconds : 7))
sleep 1
perf_idle "$game" "$notice" notice "$xserver"
((SECONDS - opened < 10)) || perf_fail "the notice may have ended during its measurement"
perf_shot game.out "$game"
cp "$shot" notice.png

xdotool key space
perf_await_change game.out "$game" notice.png "a key on the notice"
cp "$shot" title.png
sleep 1
perf_idle "$game" "$seconds" title "$xserver"

click 320 175
perf_await_change game.out "$game" title.png "a click on the title"
cp "$shot" menu.png
sleep 1
perf_idle "$game" "$seconds" menu "$xserver"

click 80 9
perf_await_change game.out "$game" menu.png "\"Jeu\" on the menu"
cp "$shot" play.png
sleep 1
perf_idle "$game" "$seconds" play "$xserver"
perf_shot game.out "$game"
cmp -s "$shot" play.png || perf_fail "the play screen changed while nothing happened"

# A short session before the peak memory is read: drops, pause, rules, best scores.
for cell in 0 1 2 3 4; do
    drag 410 160 $((32 + 40 * cell)) 60
    sleep 0.2
done
click 440 9 && sleep 0.3 && click 440 9 && sleep 0.3
click 320 9 && sleep 0.3 && click 165 246 && sleep 0.3 && click 85 246 && sleep 0.3
click 200 9 && sleep 0.3 && click 85 246 && sleep 0.3
perf_shot game.out "$game"
grep -E '^Vm(HWM|RSS)' "/proc/$game/status" | tr -s ' \t' ' '
echo "largest resident mappings:"
awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 == "" ? "(anonymous)" : $6 }
     /^Rss:/ { rss[name] += $2 }
     END { for (n in rss) printf "%8d kB %s\n", rss[n], n }' "/proc/$game/smaps" | sort -rn | head -n 6

click 560 9
status=0
wait "$game" || status=$?
game=
[ "$status" -eq 0 ] || perf_fail "the game ended with status $status: $(cat game.err)"
echo "\"Quitter\" ended the game with status 0"

#!/usr/bin/env bash
# Input to picture shown, during a drag in the real game's window under Xvfb.
#
#   input-latency.sh ZANTEL DATA-DIRECTORY [MOVES [RATE]]
#
# The game runs with startup_probe.so preloaded, which notes the moment each picture is shown
# (the window's pixels handed to the X server); input_latency.c sends a drag through XTEST
# (the next piece held and carried over the board and back, MOVES moves at RATE a second,
# 200 and 100 by default) and notes the moment each move was sent. For each move the
# latency is the time to the first picture after it. Then the same with 16 busy processes
# (`yes > /dev/null`) on the machine. Reports the median and worst latency, the moves that
# got no picture of their own before the next one came, and pictures a second during the
# drag; and the game's processor time over the drag.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

if [ $# -lt 2 ] || [ $# -gt 4 ]; then
    echo "usage: $0 ZANTEL DATA-DIRECTORY [MOVES [RATE]]" >&2
    exit 2
fi
zantel=$(realpath "$1")
data=$(realpath "$2")
moves=${3:-200}
rate=${4:-100}

perf_begin

cc -shared -fPIC -O2 "$here/startup_probe.c" -o "$work/startup_probe.so" $(pkg-config --cflags sdl2) -ldl
cc -O2 "$here/input_latency.c" -o "$work/input_latency" $(pkg-config --cflags --libs x11) -ldl
start_xvfb "$work" || perf_fail "no X server"
perf_game_directory "$work/game" "$data"
cd "$work/game"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LD_PRELOAD="$work/startup_probe.so" \
    ZANTEL_PERF_PICTURES="$work/pictures.log" "$zantel" >game.out 2>game.err &
game=$!
perf_find_window "$game"
window_area || perf_fail "xdotool could not tell the size of window $window"
xdotool key space
sleep 0.5
perf_shot game.out "$game"
cp "$shot" title.png
click 320 175
perf_await_change game.out "$game" title.png "a click on the title"
cp "$shot" menu.png
click 80 9
perf_await_change game.out "$game" menu.png "\"Jeu\" on the menu"
sleep 0.5
echo "window ${WIDTH} x ${HEIGHT}, the screen at ($area_x, $area_y) ${area_w} x ${area_h}; $moves moves at $rate a second"

# window_x X, window_y Y: the window pixel in the middle of screen pixel X (Y).
window_x() { echo $((area_x + (2 * $1 + 1) * area_w / 1280)); }
window_y() { echo $((area_y + (2 * $1 + 1) * area_h / 700)); }

# drag LABEL: one drag from the next-piece box over the board and back, and its figures.
drag_round() {
    local label=$1 c0 c1
    : >"$work/pictures.log"
    c0=$(perf_cpu_ns "$game")
    "$work/input_latency" "$window" "$(window_x 410)" "$(window_y 160)" "$(window_x 40)" "$(window_y 300)" \
        "$moves" "$rate" >"$work/moves.log" || perf_fail "input_latency failed"
    sleep 0.3
    c1=$(perf_cpu_ns "$game")
    sort -k2,2n "$work/moves.log" "$work/pictures.log" | awk -v label="$label" -v cpu=$((c1 - c0)) '
        $1 == "move" { if (pending) missed++; pending = 1; sent = $2; if (!first) first = $2; last = $2; moves++ }
        $1 == "picture" && first && $2 <= last + 0.05 { pictures++ }
        $1 == "picture" && pending { lat[++n] = ($2 - sent) * 1000; pending = 0 }
        END {
            for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (lat[j] < lat[i]) { t = lat[i]; lat[i] = lat[j]; lat[j] = t }
            median = n % 2 ? lat[(n + 1) / 2] : (lat[n / 2] + lat[n / 2 + 1]) / 2
            printf "%-22s moves %d, pictures %d (%.0f a second), latency median %.2f ms, 90th %.2f ms, worst %.2f ms; moves with no picture before the next: %d; game processor %.1f ms (%.2f ms a picture)\n",
                label, moves, pictures, pictures / (last - first + 0.01), median, lat[int(n * 0.9)], lat[n], missed + 0, cpu / 1e6, cpu / 1e6 / (pictures ? pictures : 1)
        }'
}

drag_round "quiet machine:"
drag_round "quiet machine, again:"
for ((i = 0; i < 16; i++)); do
    yes >/dev/null &
    busy+=($!)
done
sleep 1
drag_round "16 busy processes:"
drag_round "16 busy, again:"
for pid in "${busy[@]}"; do stop_process "$pid"; done
busy=()

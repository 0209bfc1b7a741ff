#!/usr/bin/env bash
# Start-up time of the real game under Xvfb: from the exec to the first picture of the title
# screen, with the notice skipped by a key that is already waiting.
#
#   startup-time.sh ZANTEL DATA-DIRECTORY [RUNS]
#
# The game runs RUNS times (10 by default) with startup_probe.so preloaded (built here from
# startup_probe.c). The probe changes nothing in the game: it notes when the window is made,
# when the first picture is shown, when the picture file is opened and when the first picture
# after that (the title screen) is shown, and it puts an Enter key into the window's queue
# the moment the window exists. The exec time is bash's $EPOCHREALTIME just before the exec.
# Then the same with the key sent by xdotool as soon as this script sees the window, which
# adds the time the script and the X server take to pass it on. Side by side with the floor:
# sdl_floor.c, which opens the same window the same way and shows one picture, no game. The
# three kinds of start take turns, round after round, so that the machine's ups and downs
# fall on all of them alike.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 ZANTEL DATA-DIRECTORY [RUNS]" >&2
    exit 2
fi
zantel=$(realpath "$1")
data=$(realpath "$2")
runs=${3:-10}

perf_begin

cc -shared -fPIC -O2 "$here/startup_probe.c" -o "$work/startup_probe.so" $(pkg-config --cflags sdl2) -ldl
cc -O2 "$here/sdl_floor.c" -o "$work/sdl_floor" $(pkg-config --cflags --libs sdl2)
start_xvfb "$work" || perf_fail "no X server"
perf_game_directory "$work/game" "$data"
cd "$work/game"

# run LOG KEY-BY-PROBE: one start, up to the title's first picture; the game is then closed.
run() {
    local log=$1 key=$2 deadline
    rm -f "$log" scorzant.dta
    (
        export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LD_PRELOAD="$work/startup_probe.so"
        export ZANTEL_PERF_LOG="$log" ZANTEL_PERF_KEY="$key" ZANTEL_PERF_T0=$EPOCHREALTIME
        exec "$zantel" >/dev/null 2>game.err
    ) &
    game=$!
    if [ "$key" = 0 ]; then
        perf_find_window "$game"
        xdotool key --window "$window" Return
    fi
    deadline=$((SECONDS + 30))
    until grep -q '^title ' "$log" 2>/dev/null; do
        kill -0 "$game" 2>/dev/null || perf_fail "the game ended before the title: $(cat game.err)"
        ((SECONDS < deadline)) || perf_fail "no title within 30 s"
        sleep 0.01
    done
    stop_process "$game"  # closing the window ends the game as "Quitter" does
    game=
}

# summary LABEL LOGS...: the median, lowest and highest of each noted moment.
summary() {
    local label=$1
    shift
    echo "$label ($# runs): milliseconds from exec, median [lowest, highest]"
    for what in $(awk '{ print $1 }' "$1"); do
        cat "$@" | awk -v what="$what" '$1 == what { print $2 }' | sort -n | awk -v what="$what" '
            { v[NR] = $1 }
            END { if (NR) printf "  %-14s %8.1f [%.1f, %.1f]\n", what, (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'
    done
}

for ((i = 1; i <= runs; i++)); do
    (
        export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ZANTEL_PERF_LOG="$work/floor-$i.log"
        export ZANTEL_PERF_T0=$EPOCHREALTIME
        exec "$work/sdl_floor"
    ) || perf_fail "the SDL floor program failed"
    run "$work/probe-$i.log" 1
    run "$work/xdotool-$i.log" 0
done
summary "the floor: SDL's video, a window, one picture, no game" "$work"/floor-*.log
renderer=$(awk '$1 == "renderer" { print $3; exit }' "$work/probe-1.log")
[ -n "$renderer" ] || renderer="none, the game draws into the window surface"
echo "renderer: $renderer"
summary "key waiting in the queue when the window opens" "$work"/probe-*.log
summary "key sent by xdotool when the window is seen" "$work"/xdotool-*.log
floor=$(awk '$1 == "first-picture" { print $2 }' "$work"/floor-*.log | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')
title=$(awk '$1 == "title" { print $2 }' "$work"/probe-*.log | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')
awk -v t="$title" -v f="$floor" 'BEGIN { printf "title on screen over the floor, medians: %.1f / %.1f ms = %.2f\n", t, f, t / f }'

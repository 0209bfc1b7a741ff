#!/usr/bin/env bash
# The window's look, one build against another: both show the title screen under Xvfb at the
# same window sizes, 4:3 and with square pixels (F11), and the window's pixels, read from the X
# server, are compared. The pictures stay in OUT-DIRECTORY (PPM) to be looked at.
#
#   compare-look.sh ZANTEL-BEFORE ZANTEL-AFTER DATA-DIRECTORY OUT-DIRECTORY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

if [ $# -ne 4 ]; then
    echo "usage: $0 ZANTEL-BEFORE ZANTEL-AFTER DATA-DIRECTORY OUT-DIRECTORY" >&2
    exit 2
fi
before=$(realpath "$1")
after=$(realpath "$2")
data=$(realpath "$3")
mkdir -p "$4"
out=$(realpath "$4")
sizes=(1280x960 1000x700 777x555 1920x1080 640x480 1500x1200)
square_sizes=(1920x1080 1000x700)

perf_begin

cc -O2 "$here/window_grab.c" -o "$work/window_grab" $(pkg-config --cflags --libs x11)
# A screen larger than the largest window.
start_xvfb "$work" 2000x1300x24 || perf_fail "no X server"

# shots NAME ZANTEL: the title screen at every size, into OUT/NAME-SIZE.ppm.
shots() {
    local name=$1 zantel=$2 size
    perf_game_directory "$work/$name" "$data"
    (cd "$work/$name" && exec env SDL_VIDEODRIVER=x11 XDG_CONFIG_HOME="$work/$name" "$zantel" >/dev/null 2>&1) &
    game=$!
    perf_find_window "$game"
    xdotool key space
    xdotool mousemove 1999 1299  # the pointer out of the window
    sleep 1
    for size in "${sizes[@]}"; do
        xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" "${size%x*}" "${size#*x}"
        sleep 0.7
        "$work/window_grab" "$window" "$out/$name-$size.ppm" || perf_fail "no picture of the window"
    done
    xdotool key F11
    for size in "${square_sizes[@]}"; do
        xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" "${size%x*}" "${size#*x}"
        sleep 0.7
        "$work/window_grab" "$window" "$out/$name-square-$size.ppm" || perf_fail "no picture of the window"
    done
    stop_process "$game"
    game=
}
shots before "$before"
shots after "$after"

for picture in "$out"/before-*.ppm; do
    other=$out/after-${picture##*/before-}
    label=${picture##*/before-}
    if ! cmp -s <(head -c 20 "$picture" | head -n 2) <(head -c 20 "$other" | head -n 2); then
        echo "${label%.ppm}: the windows differ in size"
        continue
    fi
    # cmp -l: every differing byte, with both values in octal; three bytes a pixel.
    { cmp -l "$picture" "$other" || true; } | awk -v label="${label%.ppm}" -v size="$(stat -c %s "$picture")" \
        -v header="$(head -n 3 "$picture" | wc -c)" '
        function octal(text,    value, i) { for (i = 1; i <= length(text); i++) value = value * 8 + substr(text, i, 1); return value }
        { d = octal($2) - octal($3); if (d < 0) d = -d; if (d > worst) worst = d
          p = int(($1 - 1 - header) / 3); if (!(p in seen)) { seen[p] = 1; n++ } }
        END { printf "%-18s %8d pixels differ (%.3f %%), by at most %d\n", label ":", n, 100 * n / ((size - header) / 3), worst }'
done
echo "pictures in $out"

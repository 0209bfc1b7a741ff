# shellcheck shell=bash
# An X server of our own, and the real game's window found, driven with xdotool at positions
# of the 640 x 350 screen and shot with F12; sourced by the window test and the performance
# scripts. await_window sets `window` (the window id) that the rest drives.
#
# The window shows the screen 4:3, centred with black bars; a screen pixel is reached at the
# middle of the window pixels that show it.

# shellcheck source=xvfb.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/xvfb.sh"

# stop_process PID: asks a process this script started to end, makes it end if it will not
# within five seconds, and waits for it.
stop_process() {
    local tries=0
    kill "$1" 2>/dev/null || return 0
    while kill -0 "$1" 2>/dev/null && ((tries++ < 50)); do sleep 0.1; done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# await_window PID: waits for the game's window on show (SDL may make short-lived windows of
# its own before it) and sets window. Fails, with the reason in why, when the game ends first
# or shows no window within 30 seconds.
await_window() {
    local pid=$1 deadline=$((SECONDS + 30))
    window=
    until window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Zantel$' 2>/dev/null | head -n 1) &&
        [ -n "$window" ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            why="the game ended before it showed a window"
            return 1
        fi
        if ((SECONDS >= deadline)); then
            why="the game showed no window"
            return 1
        fi
        sleep 0.01
    done
    # Without a window manager windowactivate fails; SDL focuses its window, this makes sure.
    timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# f12_shot OUT PID: F12, then waits until the game names on OUT (its standard output) the
# screenshot it wrote; sets shot to that name, as the game gave it (in its own working
# directory). Fails, with the reason in why, when the game ends first or writes none within
# ten seconds.
f12_shot() {
    local out=$1 pid=$2 announced deadline
    announced=$(grep -c 'zantel-[0-9]*\.png' "$out" || true)
    xdotool key F12
    deadline=$((SECONDS + 10))
    while [ "$(grep -c 'zantel-[0-9]*\.png' "$out" || true)" -le "$announced" ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            why="the game ended while a screenshot was asked for"
            return 1
        fi
        if ((SECONDS >= deadline)); then
            why="F12 wrote no screenshot"
            return 1
        fi
        sleep 0.02
    done
    shot=$(grep -o 'zantel-[0-9]*\.png' "$out" | tail -n 1)
}

# window_area: where the window shows the screen; sets WIDTH, HEIGHT, area_x, area_y,
# area_w, area_h. Fails when xdotool cannot tell the window's size within ten seconds.
window_area() {
    WIDTH=
    HEIGHT=
    local deadline=$((SECONDS + 10))
    until [ -n "$WIDTH" ] && [ -n "$HEIGHT" ]; do
        ((SECONDS < deadline)) || return 1
        eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=[0-9]+$' || true)"
        [ -n "$WIDTH" ] || sleep 0.1
    done
    if ((WIDTH * 3 >= HEIGHT * 4)); then
        area_h=$HEIGHT
        area_w=$(((HEIGHT * 4 + 1) / 3))
        ((area_w > WIDTH)) && area_w=$WIDTH
    else
        area_w=$WIDTH
        area_h=$(((WIDTH * 3 + 2) / 4))
        ((area_h > HEIGHT)) && area_h=$HEIGHT
    fi
    area_x=$(((WIDTH - area_w) / 2))
    area_y=$(((HEIGHT - area_h) / 2))
}

point_at() {
    xdotool mousemove --window "$window" $((area_x + (2 * $1 + 1) * area_w / 1280)) \
        $((area_y + (2 * $2 + 1) * area_h / 700))
}
click() {
    point_at "$1" "$2"
    sleep 0.05
    xdotool click 1
}
# From (X1, Y1) to (X2, Y2) in four steps, with the button as it is.
glide() {
    local k
    for k in 1 2 3 4; do
        sleep 0.04
        point_at $(($1 + ($3 - $1) * k / 4)) $(($2 + ($4 - $2) * k / 4))
    done
}
# Press at (X1, Y1), move to (X2, Y2) with the button held, release.
drag() {
    point_at "$1" "$2"
    sleep 0.05
    xdotool mousedown 1
    glide "$@"
    sleep 0.04
    xdotool mouseup 1
}

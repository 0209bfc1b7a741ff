# shellcheck shell=bash
# An X server of our own, and the real game's window driven with xdotool at positions of the
# 640 x 350 screen; sourced by the window test and the performance scripts. The caller sets
# `window` (the window id) before driving it.
#
# The window shows the screen 4:3, centred with black bars; a screen pixel is reached at the
# middle of the window pixels that show it.

# start_xvfb WORK: an Xvfb on a display it picks itself (no race with another run); sets
# xserver (its process) and exports DISPLAY. Fails, saying why, when it does not come up.
start_xvfb() {
    local work=$1 deadline=$((SECONDS + 20))
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xserver=$!
    until [ -s "$work/display" ]; do
        if ! kill -0 "$xserver" 2>/dev/null; then
            echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
            return 1
        fi
        if ((SECONDS >= deadline)); then
            echo "Xvfb gave no display number" >&2
            return 1
        fi
        sleep 0.05
    done
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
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

# shellcheck shell=sh
# An X server of our own for the scripts that show the real window: the window tests, the
# installed game's test and the measuring scripts. Sourced (POSIX sh, so bash and sh alike).

# start_xvfb WORK [SCREEN]: an Xvfb with one screen of SCREEN (WIDTHxHEIGHTxDEPTH, by default
# 1280x1024x24) on a display it picks itself, so that runs side by side never race for one;
# its log goes to WORK/xvfb.log. Sets xserver (its process) and exports DISPLAY. Fails,
# saying why, when the server does not come up within 20 seconds. The server never resets
# when its last client leaves: a game started while it resets can be turned away.
start_xvfb() {
    : >"$1/display" # a number left by an earlier server is not taken for this one's
    Xvfb -displayfd 3 -screen 0 "${2:-1280x1024x24}" -nolisten tcp -noreset 3>"$1/display" 2>"$1/xvfb.log" &
    xserver=$!
    xvfb_waits=0
    until [ -s "$1/display" ]; do
        if ! kill -0 "$xserver" 2>/dev/null; then
            echo "Xvfb did not start: $(cat "$1/xvfb.log")" >&2
            return 1
        fi
        xvfb_waits=$((xvfb_waits + 1))
        if [ "$xvfb_waits" -gt 400 ]; then
            echo "Xvfb gave no display number" >&2
            return 1
        fi
        sleep 0.05
    done
    DISPLAY=":$(cat "$1/display")"
    export DISPLAY
}

#!/usr/bin/env bash
# With no display to show a window on, the game stops at once with a run-time error that
# says so, rather than running unseen for ever in one of SDL's drivers that show nothing.
#
#   no_display.sh ZANTEL
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 ZANTEL" >&2
    exit 2
fi
zantel=$(realpath -- "$1")
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd "$work"

failed=0
# expect WHAT VARIABLE=VALUE...: the game started with only these set among the display's
# variables must end with status 1 and say there is no screen.
expect() {
    local what=$1 status=0
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_CONFIG_HOME="$work/config" "$@" \
        timeout 20 "$zantel" </dev/null >out.txt 2>err.txt || status=$?
    if [ "$status" -ne 1 ] || ! grep -q "zantel: erreur d'exécution : fenêtre : aucun écran" err.txt; then
        echo "FAIL: $what: status $status, standard error: $(cat err.txt)" >&2
        failed=1
    else
        echo "ok: $what: $(cat err.txt)"
    fi
}
expect "neither DISPLAY nor WAYLAND_DISPLAY"
expect "empty DISPLAY" DISPLAY=
for driver in offscreen dummy; do
    expect "SDL's $driver driver" SDL_VIDEODRIVER=$driver
done
exit $failed

# shellcheck shell=bash
# What the window tests share: their arguments read, the window driver, a work directory with
# a folder for the game and one for the screens drawn headless, both holding the data files,
# and the end of the run. When a check fails (fail), the work directory, with every
# screenshot, is kept and named. Sourced first thing as
#
#   source test_setup.sh VARIABLE:NAME... [VARIABLE:WORD] -- "$@"
#
# Each VARIABLE:NAME is a path the test takes, NAME as its usage line shows it, made absolute
# into VARIABLE since the test works in folders of its own; one of them is data, the data
# directory. A last [VARIABLE:WORD] is that word or nothing. A wrong count or word prints the
# usage line and ends the test with status 2.

test_arguments() {
    local -a wanted=()
    while [ "$1" != -- ]; do
        wanted+=("$1")
        shift
    done
    shift
    local argument usage="usage: $0" count=0 optional=
    for argument in "${wanted[@]}"; do
        if [[ $argument == \[*\] ]]; then
            optional=${argument:1:-1}
            usage+=" [${optional#*:}]"
        else
            usage+=" ${argument#*:}"
            count=$((count + 1))
        fi
    done
    if [ $# -ne "$count" ] && { [ -z "$optional" ] || [ $# -ne $((count + 1)) ] || [ "${!#}" != "${optional#*:}" ]; }; then
        echo "$usage" >&2
        exit 2
    fi
    local at=1
    for argument in "${wanted[@]}"; do
        [[ $argument == \[*\] ]] && continue
        printf -v "${argument%%:*}" '%s' "$(realpath -- "${!at}")"
        at=$((at + 1))
    done
    if [ -n "$optional" ]; then printf -v "${optional%%:*}" '%s' "${!at:-}"; fi
}
test_arguments "$@"

# shellcheck source=../../scripts/window-driver.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../../scripts/window-driver.sh"

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "FAIL: $tool is not installed (the build scripts install it)" >&2
        exit 1
    }
done

work=$(mktemp -d)
xserver=
game=
keep=false # set when a check fails: the work directory is then kept for a look
cleanup() {
    [ -z "$game" ] || stop_process "$game"
    [ -z "$xserver" ] || stop_process "$xserver"
    if $keep; then
        echo "The screenshots and logs of this run are kept in $work" >&2
    else
        rm -rf -- "$work"
    fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE

fail() {
    keep=true
    echo "FAIL: $*" >&2
    if [ -s "$work/game/game.err" ]; then
        echo "--- the game's standard error (last lines):" >&2
        tail -n 20 "$work/game/game.err" >&2
    fi
    exit 1
}
step() { echo "ok: $*"; }

: "${data:?the test sets data to the data directory first}"
mkdir -p "$work/game" "$work/reference"
for dir in "$work/game" "$work/reference"; do cp -- "$data/zantel.vmx" "$data/reglzant.dta" "$data/rulezant.dta" "$dir/"; done

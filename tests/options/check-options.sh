#!/bin/sh
# The game's own answers to its options, run as a player would, with no display to open a
# window on: --help and --version print and end at once, a mistake ends with status 2, and none
# of them writes anything in the player's home.
#   check-options.sh ZANTEL VERSION
set -eu
# shellcheck source=../../scripts/checks.sh
. "$(dirname "$0")/../../scripts/checks.sh"

zantel=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT

contains() { grep -qF -- "$2" "$1"; }

# run LANG ARGUMENT...: the game's status in $status, its output in out and err. Without a
# display a window could not open; a timeout stops a game that waits for one anyway.
run() {
    language=$1
    shift
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_MESSAGES -u XDG_CONFIG_HOME LANG="$language" \
        HOME="$scratch/home" SDL_VIDEODRIVER=x11 timeout 10 "$zantel" "$@" \
        >"$scratch/out" 2>"$scratch/err" || status=$?
}
mkdir -p -- "$scratch/home"

run C.UTF-8 --version
check "--version ends with 0 (got $status)" [ "$status" -eq 0 ]
check "--version prints the version" [ "$(cat "$scratch/out")" = "zantel $version" ]
check "--version prints no error" [ ! -s "$scratch/err" ]

run C.UTF-8 --help
check "--help ends with 0 (got $status)" [ "$status" -eq 0 ]
for option in --fullscreen --square-pixels --version; do
    check "--help names $option" contains "$scratch/out" "$option"
done
run fr_FR.UTF-8 -h
check "-h ends with 0 (got $status)" [ "$status" -eq 0 ]
check "-h in French speaks French" contains "$scratch/out" "Utilisation : zantel"

run en_US.UTF-8 --fullscreen --bogus
check "an unknown option ends with 2 (got $status)" [ "$status" -eq 2 ]
check "... naming it" contains "$scratch/err" "unknown option: --bogus"
check "... and pointing to the help" contains "$scratch/err" "zantel --help"
check "... printing nothing on the standard output" [ ! -s "$scratch/out" ]
run fr_FR.UTF-8 scores.dta
check "an unexpected argument ends with 2 (got $status)" [ "$status" -eq 2 ]
check "... saying so in French" contains "$scratch/err" "argument inattendu : scores.dta"
run en_US.UTF-8 -- --help
check "-- --help ends with 2 (got $status)" [ "$status" -eq 2 ]
check "... --help being an argument there, not an option" contains "$scratch/err" "unexpected argument: --help"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch/home" "$zantel" --version >/dev/full 2>/dev/null || status=$?
check "--version on a full output fails (got $status)" [ "$status" -ne 0 ]

check "nothing was written in the home directory" [ -z "$(ls -A -- "$scratch/home")" ]

checks_done "options: every check held"

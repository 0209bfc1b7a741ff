#!/bin/sh
# ./play as a player runs it, with the building stood in for: its options reach the game,
# which starts in build/run/, and only the game and its data are built, never the tests.
#   play-script.sh SOURCE-DIRECTORY
set -eu
# shellcheck source=../../scripts/checks.sh
. "$(dirname "$0")/../../scripts/checks.sh"

source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT

# A copy of ./play beside stand-ins: the building notes what it is asked for, and the game
# notes where it runs and with what.
mkdir -p "$scratch/tree/scripts" "$scratch/tree/build/data"
cp -- "$source_dir/play" "$scratch/tree/play"
cat >"$scratch/tree/scripts/common.sh" <<'STUB'
ZANTEL_BUILD_PACKAGES=()
say() { :; }
install_missing_packages() { :; }
configure_zantel() { :; }
build_zantel() { echo "$*" >>"$(dirname "$0")/built"; }
STUB
cat >"$scratch/tree/build/zantel" <<'STUB'
#!/bin/sh
{ basename "$PWD"; for argument in "$@"; do echo "[$argument]"; done; } >"$(dirname "$0")/ran"
STUB
chmod +x "$scratch/tree/build/zantel"
: >"$scratch/tree/build/data/zantel.vmx"

for options in "--fullscreen" "--help" "--square-pixels --fullscreen" "" "--version"; do
    rm -f "$scratch/tree/built" "$scratch/tree/build/ran"
    # shellcheck disable=SC2086 # the options are split on purpose
    (cd "$scratch/tree" && ./play $options) || check "./play $options ends with 0" false
    expected=run
    for option in $options; do expected="$expected
[$option]"; done
    check "./play $options starts the game in build/run/ with its options" \
        [ "$(cat "$scratch/tree/build/ran" 2>/dev/null)" = "$expected" ]
    check "./play $options builds only the game and its data (built: $(cat "$scratch/tree/built"))" \
        [ "$(cat "$scratch/tree/built")" = "zantel zantel-data" ]
done
checks_done "play-script: the options reach the game, and only the game is built"

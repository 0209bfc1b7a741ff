#!/usr/bin/env bash
# Builds, outside the repository, a copy of zantel whose idle wait is changed, to compare
# with the real one. Nothing of it is ever committed.
#
#   patched-build.sh VARIANT DIRECTORY
#
#   busy-poll        the wait for the next event becomes a look that returns at once, so the
#                    game polls without pause as it did on the PC: the cost the wait saves
#
# The working tree as it is (committed or not) is copied to DIRECTORY/src, patched there and
# built in DIRECTORY/build-perf; the path of the patched zantel is printed last.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 busy-poll DIRECTORY" >&2
    exit 2
fi
variant=$1
out=$(mkdir -p "$2" && cd "$2" && pwd)
repo=$(cd "$(dirname "$0")/../.." && pwd)
source=$out/src
input=src/backends/sdl/sdl_input.cpp

rm -rf "$source"
mkdir -p "$source"
(cd "$repo" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$source")

# Each substitution must find its text, or the source has moved on and this script with it.
substitute() {  # substitute PERL-EXPRESSION WHAT
    perl -0pi -e "$1 or die qq{not found: $2\n}" "$source/$input"
}
# The wait's time limit, whatever it is: SDL_WaitEventTimeout(&event, LIMIT).
wait_call='SDL_WaitEventTimeout\(&event, ((?:[^()]|\([^()]*\))*)\)'
case $variant in
busy-poll)
    substitute "s/$wait_call/SDL_PollEvent(&event)/" "the idle wait in Poll"
    ;;
*)
    echo "unknown variant $variant" >&2
    exit 2
    ;;
esac

# The patch may leave a variable unused: warnings go to the log with the rest.
log=$out/build.log
{
    cmake -S "$source" -B "$out/build-perf" -DCMAKE_BUILD_TYPE=Release -DZANTEL_TESTS=OFF &&
        cmake --build "$out/build-perf" -j 4 --target zantel zantel-data
} >"$log" 2>&1 || {
    tail -n 30 "$log" >&2
    exit 1
}
echo "$out/build-perf/zantel"

#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer in build-asan/ and runs it; any report fails the run.
# Usage, from anywhere: scripts/sanitize-tests.sh [extra ctest arguments]
cd "$(dirname "$0")/.." || exit 1
source scripts/common.sh

build="build-asan"
jobs=$(job_count)
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DZANTEL_WERROR=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DCMAKE_CXX_FLAGS="$sanitizers" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
cmake --build "$build" -j "$jobs"

# Stop at the first report of any kind, with the whole stack, and make the exit status say so
# even in programs that catch signals or swallow errors.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=99:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=99"
# Two things about the real window's libraries, not about Zantel:
# - SDL unloads the X11 and GL libraries it opened when the game quits, before LeakSanitizer
#   looks; what those libraries still pointed to would then read as leaked (the sanitizers'
#   known blind spot with dlclose). Keeping every library loaded to the end lets it see.
# - SDL starts D-Bus for the desktop's services and, by its own default, leaves it set up at
#   exit; what D-Bus holds then is not ours to free.
# (Both files go to a scratch directory: LD_PRELOAD and LSAN_OPTIONS cannot quote a path.)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
keeploaded="$scratch/keep-libraries-loaded.so"
echo 'extern "C" int dlclose(void*) { return 0; }' | ${CXX:-c++} -shared -fPIC -x c++ -o "$keeploaded" -
export LD_PRELOAD="$keeploaded${LD_PRELOAD:+:$LD_PRELOAD}"
export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
suppressions="$scratch/leak-suppressions.txt"
echo "leak:libdbus-1.so" >"$suppressions"
export LSAN_OPTIONS="exitcode=99:suppressions=$suppressions:print_suppressions=0"
log="$build/Testing/Temporary/LastTest.log"
set +e
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@"
status=$?
set -e
# A report from a program whose exit status its test does not look at still counts.
if [ -f "$log" ] && grep -E -q "ERROR: (Address|Leak|UndefinedBehavior)Sanitizer|runtime error:" "$log"; then
    echo "sanitize-tests: a sanitizer reported a fault (see $log)" >&2
    exit 1
fi
exit "$status"

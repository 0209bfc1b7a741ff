#!/usr/bin/env bash
# Every figure of docs/performance.md, in the order the report gives them: the machine, the
# benchmarks, the start-up time beside a bare SDL program's, the idle processor use and peak
# memory of the real game, input to picture during a drag (quiet and with 16 busy processes),
# and the idle use with the wait replaced by busy polling. Takes about ten minutes with the
# default 30 seconds per screen.
#
#   scripts/perf/measure-all.sh [BUILD-DIRECTORY [SECONDS]]
#
# BUILD-DIRECTORY (default build) is configured as a Release build and built first; the
# patched copies are built in a temporary directory and removed afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${1:-build}
seconds=${2:-30}
cd "$repo"

echo "## Machine"
lscpu | grep -E '^(Model name|CPU\(s\)|Thread\(s\) per core|Hypervisor vendor|Virtualization type):' || true
grep MemTotal /proc/meminfo
echo "kernel $(uname -r); $(c++ --version | head -n 1)"
dpkg-query -W -f='${Package} ${Version}\n' xvfb libsdl2-2.0-0 libgl1-mesa-dri 2>/dev/null || true
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

echo
echo "## Build ($build, Release)"
# Only what is measured: the game, its data files and the benchmarks.
targets=(zantel zantel-data)
for source in bench/*.cpp; do targets+=("bench-$(basename "$source" .cpp)"); done
mkdir -p "$build"
{
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release && cmake --build "$build" -j 4 --target "${targets[@]}"
} >"$build/perf-build.log" 2>&1 || {
    tail -n 30 "$build/perf-build.log" >&2
    exit 1
}
echo "built ${targets[*]}"

echo
echo "## Benchmarks"
"$here/benchmarks.sh" "$build"

echo
echo "## Start-up, beside the floor, 15 rounds"
"$here/startup-time.sh" "$build/zantel" "$build/data" 15

echo
echo "## Idle processor use and peak memory"
"$here/idle-cpu.sh" "$build/zantel" "$build/data" "$seconds"

echo
echo "## Input to picture during a drag"
"$here/input-latency.sh" "$build/zantel" "$build/data"

patched=$(mktemp -d)
trap 'rm -rf -- "$patched"' EXIT
for variant in busy-poll; do
    echo
    echo "## Idle processor use, $variant (patched copy, not committed)"
    binary=$("$here/patched-build.sh" "$variant" "$patched/$variant" | tail -n 1)
    "$here/idle-cpu.sh" "$binary" "$build/data" "$seconds"
done
echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# Runs every benchmark of a build (bench-* in BUILD-DIRECTORY, which should be a Release
# build) five times each and prints the medians.
#
#   benchmarks.sh BUILD-DIRECTORY
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD-DIRECTORY" >&2
    exit 2
fi
build=$1
grep -q '^CMAKE_BUILD_TYPE:STRING=\(Release\|\)$' "$build/CMakeCache.txt" ||
    echo "note: $build is not a Release build; its figures are not the game's" >&2
found=false
for bench in "$build"/bench-*; do
    [ -x "$bench" ] || continue
    found=true
    echo "== $(basename "$bench")"
    "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_display_aggregates_only=true 2>&1 | grep -E '^(Benchmark|-|[A-Za-z].*_median)'
done
$found || { echo "no bench-* programs in $build" >&2; exit 1; }

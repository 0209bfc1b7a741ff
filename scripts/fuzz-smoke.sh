#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ with clang and runs each for a few seconds on
# its seeds in fuzz/corpus/<target>/. Fails when a target crashes, leaks or trips a check.
# Usage, from anywhere: scripts/fuzz-smoke.sh [seconds per target, default 10]
# Longer runs: build-fuzz/fuzz-<target> -max_total_time=600 <new-corpus-dir> fuzz/corpus/<target>
cd "$(dirname "$0")/.." || exit 1
source scripts/common.sh

seconds=${1:-10}
build="build-fuzz"
jobs=$(job_count)
targets=(score_file rules pictures recording)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DZANTEL_FUZZ=ON -DZANTEL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz-targets

# New inputs go to a scratch corpus so the seeds in the repository stay as they are.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pids=()
for name in "${targets[@]}"; do
    mkdir -p "$scratch/$name" "$build/artifacts/$name"
    "$build/fuzz-${name//_/-}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name/" "$scratch/$name" "fuzz/corpus/$name" \
        >"$scratch/$name.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    name=${targets[$i]}
    if wait "${pids[$i]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$name.log" | grep -o '[0-9]*$' || true)
        echo "fuzz-smoke: $name passed (${runs:-?} inputs in ${seconds} s)"
    else
        failed=1
        echo "fuzz-smoke: $name FAILED; its log follows, the input is in $build/artifacts/$name/" >&2
        tail -n 60 "$scratch/$name.log" >&2
    fi
done
exit "$failed"

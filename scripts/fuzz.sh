#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Fails when any target finds an input that crashes it or breaks one of its
# properties; the input is kept in build-fuzz/findings/<target>/.
# Usage: scripts/fuzz.sh [seconds per target]   (default 60, or SERIE_FUZZ_SECONDS)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

seconds=${1:-${SERIE_FUZZ_SECONDS:-60}}
build=build-fuzz
scripts/deps.sh test

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSERIE_BUILD_GUI=OFF -DSERIE_BUILD_TESTS=OFF -DSERIE_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs"

# Each target is one process on one processor: up to $jobs of them run at
# once, so that the stage takes the time of one target on as many processors.
fuzz() {
    local target=$1
    # The working corpus grows from run to run; the seeds stay in the repository.
    local corpus=$build/corpus/$target findings=$build/findings/$target
    mkdir -p "$corpus" "$findings"
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=8192 -timeout=30 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" "fuzz/corpus/$target" 2>"$findings.log"
}

targets=(real_text integer_text two_decimals series)
pids=()
for i in "${!targets[@]}"; do
    if [ "${#pids[@]}" -ge "$jobs" ]; then
        wait "${pids[$((i - jobs))]}" && codes[$((i - jobs))]=0 || codes[$((i - jobs))]=$?
    fi
    echo "fuzz_${targets[$i]}: ${seconds}s"
    fuzz "${targets[$i]}" &
    pids+=($!)
done
for i in "${!targets[@]}"; do
    [ -n "${codes[$i]:-}" ] || { wait "${pids[$i]}" && codes[$i]=0 || codes[$i]=$?; }
done

status=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    findings=$build/findings/$target
    if [ "${codes[$i]}" -ne 0 ]; then
        echo "fuzz_$target found a failure (input in $findings/):" >&2
        grep -E 'disagree|ERROR|SUMMARY|Test unit written' "$findings.log" >&2 \
            || tail -n 20 "$findings.log" >&2
        status=1
    fi
    echo "fuzz_$target:"
    grep -E '^stat::number_of_executed_units|^Done' "$findings.log" || true
done
exit $status

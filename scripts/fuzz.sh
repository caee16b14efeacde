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

status=0
for target in real_text integer_text two_decimals series; do
    # The working corpus grows from run to run; the seeds stay in the repository.
    corpus=$build/corpus/$target
    findings=$build/findings/$target
    log=$build/findings/$target.log
    mkdir -p "$corpus" "$findings"
    echo "fuzz_$target: ${seconds}s"
    if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=8192 -timeout=30 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" "fuzz/corpus/$target" 2>"$log"; then
        echo "fuzz_$target found a failure (input in $findings/):" >&2
        grep -E 'disagree|ERROR|SUMMARY|Test unit written' "$log" >&2 || tail -n 20 "$log" >&2
        status=1
    fi
    grep -E '^stat::number_of_executed_units|^Done' "$log" || true
done
exit $status

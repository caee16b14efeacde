#!/usr/bin/env bash
# The cost of the portable extended type on x86-64: builds the benchmark
# twice, with long double (build-bench-x87) and with the portable type forced
# (build-bench-portable), runs both and prints the times and their ratio,
# then the sum alone in both (serie-bench-sum-pace), for X whose every
# step is taken and X whose terms cancel.
#
#   scripts/bench-extended.sh [extra benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

scripts/deps.sh bench

for kind in x87 portable; do
    portable=OFF
    [ "$kind" = portable ] && portable=ON
    cmake -S . -B "build-bench-$kind" -DCMAKE_BUILD_TYPE=Release -DSERIE_BUILD_GUI=OFF \
        -DSERIE_BUILD_TESTS=OFF -DSERIE_BUILD_BENCHMARKS=ON -DSERIE_PORTABLE_EXTENDED=$portable >/dev/null
    cmake --build "build-bench-$kind" -j "$jobs" --target serie-bench-extended serie-bench-sum-pace
done

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
# Only the x87 build runs SumOfPowers: it has both types in it already.
build-bench-x87/bench/serie-bench-extended --benchmark_format=csv "$@" >"$results/x87.csv"
build-bench-portable/bench/serie-bench-extended --benchmark_format=csv \
    --benchmark_filter=EvaluateSeries "$@" >"$results/portable.csv"

# name,iterations,real_time,cpu_time,time_unit,...: CPU time in ms, which
# other programs on the machine disturb less than real time. Rows are
# printed in the benchmark's own order (plain awk: no sorting).
awk -F, '
    FNR == 1 { next }
    { gsub(/"/, "", $1) }
    FILENAME ~ /x87/ && $1 ~ /^EvaluateSeries/ { evalOrder[++evalCount] = $1; evalX87[$1] = $4 }
    FILENAME ~ /portable/ && $1 ~ /^EvaluateSeries/ { evalSoft[$1] = $4 }
    $1 ~ /^SumOfPowers<long double>/ {
        key = $1; sub(/^SumOfPowers<long double>/, "", key); sumOrder[++sumCount] = key; sumX87[key] = $4
    }
    $1 ~ /^SumOfPowers<serie::SoftExtended>/ {
        key = $1; sub(/^SumOfPowers<serie::SoftExtended>/, "", key); sumSoft[key] = $4
    }
    END {
        printf "%-36s %14s %14s %7s\n", "whole evaluation (X halves / n)", "long double ms", "portable ms", "ratio"
        for (i = 1; i <= evalCount; ++i) {
            k = evalOrder[i]
            printf "%-36s %14.2f %14.2f %7.2f\n", k, evalX87[k], evalSoft[k], evalSoft[k] / evalX87[k]
        }
        printf "\n%-36s %14s %14s %7s\n", "powers and sum only", "long double ms", "portable ms", "ratio"
        for (i = 1; i <= sumCount; ++i) {
            k = sumOrder[i]
            printf "%-36s %14.2f %14.2f %7.2f\n", "SumOfPowers" k, sumX87[k], sumSoft[k], sumSoft[k] / sumX87[k]
        }
    }' "$results/x87.csv" "$results/portable.csv"

for kind in x87 portable; do
    printf '\nthe sum alone, %s (serie-bench-sum-pace)\n' "$kind"
    "build-bench-$kind/bench/serie-bench-sum-pace" 1000000 10000000
done

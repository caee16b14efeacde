#!/usr/bin/env bash
# Builds an optimised tree and prints the large-n figures: the evaluation
# next to the memory's own limit, and the peak memory of serie-eval next to
# the size of the text it prints.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

scripts/deps.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSERIE_BUILD_GUI=ON -DSERIE_BUILD_TESTS=OFF \
    -DSERIE_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build-bench -j "$jobs" >/dev/null

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)," \
    "$(free -g | awk '/Mem:/ {print $2}') GiB, huge pages: $(cat /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null || echo unknown)"
echo
echo "-- evaluation against filling a fresh block of the same size (medians)"
build-bench/bench/serie-bench-large-n "$@"

echo
echo "-- peak memory of serie-eval X 10000000 > /dev/null"
printf '%-5s %14s %14s %14s\n' X "text bytes" "peak bytes" "peak - text"
for x in 1 0.5 -1; do
    text=$(build-bench/src/eval/serie-eval "$x" 10000000 | head -n 1 | wc -c)
    text=$((text - 1))
    peak_kib=$(/usr/bin/time -f '%M' build-bench/src/eval/serie-eval "$x" 10000000 2>&1 >/dev/null | tail -n 1)
    peak=$((peak_kib * 1024))
    printf '%-5s %14d %14d %11.1f MiB\n' "$x" "$text" "$peak" "$(echo "($peak - $text) / 1048576" | bc -l)"
done

echo
echo "-- X = 1, n = 2147483647 (about 37.5 GB of text)"
start=$(date +%s.%N)
build-bench/src/eval/serie-eval 1 2147483647 || true
echo "answered in $(echo "$(date +%s.%N) - $start" | bc -l | cut -c1-5) s"

echo
echo "-- the window: click on Calcular to both labels painted, X = 1, n = 10000000"
scripts/with-display.sh build-bench/bench/serie-bench-window 10000000 2>/dev/null

#!/usr/bin/env bash
# Builds an optimised tree and prints the large-n figures: the evaluation
# next to the memory's own limit, whole processes timed the same way, the
# sum's own pace beside the chain of its additions, serie-eval's stream
# (first bytes, peak memory, a long run to /dev/null, a certain overflow),
# the first run on a machine whose memory is full of page cache, the window,
# and the chart of the partial sums against the Calcular alone.
#
#   scripts/bench.sh [serie-bench-large-n options]
#   SERIE_BENCH_TREE="DIR..." scripts/bench.sh   times existing build trees
#                                  instead, one after the other in one run
#                                  (another commit's next to this one's)
# SERIE_BENCH_FILL_CACHE=0 leaves out the page-cache run, which writes a
# file as large as the memory available (under /var/tmp) and removes it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

trees=${SERIE_BENCH_TREE:-}
if [ -z "$trees" ]; then
    scripts/deps.sh bench
    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSERIE_BUILD_GUI=ON -DSERIE_BUILD_TESTS=OFF \
        -DSERIE_BUILD_BENCHMARKS=ON >/dev/null
    cmake --build build-bench -j "$jobs" >/dev/null
    trees=build-bench
fi

# Milliseconds that a command takes, its output thrown away.
time_ms() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    echo "($EPOCHREALTIME - $start) * 1000" | bc -l
}
min_of() { printf '%s\n' "$@" | sort -g | head -n 1; }
# A whole text in memory costs at most this much address space here, so that
# a build of the whole text for n = 10^9 (17 GB) answers at once instead of
# taking a shared machine's memory.
limit_kib=$((4 << 20))

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)," \
    "$(free -g | awk '/Mem:/ {print $2}') GiB, huge pages: $(cat /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null || echo unknown)"

# Every figure for the build tree $1; the rest of the arguments go to
# serie-bench-large-n.
figures() {
    local tree=$1
    shift
    local source commit
    source=$(sed -n "s/^CMAKE_HOME_DIRECTORY:INTERNAL=//p" "$tree/CMakeCache.txt" 2>/dev/null || true)
    commit=$(git -C "${source:-.}" describe --always --dirty 2>/dev/null || echo unknown)
    echo
    echo "######## $tree (source $commit)"
    eval_bin=$tree/src/eval/serie-eval
    once=$tree/bench/serie-bench-text-once
    echo
    echo "-- evaluation against filling a fresh block of the same size (medians)"
    "$tree/bench/serie-bench-large-n" "$@"

    echo
    echo "-- peak memory of serie-eval X 10000000 > /dev/null"
    printf '%-5s %14s %14s\n' X "text bytes" "peak bytes"
    for x in 1 0.5 -1; do
        text=$( ("$eval_bin" "$x" 10000000 || true) | head -n 1 | wc -c)
        text=$((text - 1))
        peak_kib=$(/usr/bin/time -f '%M' "$eval_bin" "$x" 10000000 2>&1 >/dev/null | tail -n 1)
        printf '%-5s %14d %14d\n' "$x" "$text" "$((peak_kib * 1024))"
    done

    echo
    echo "-- whole processes: the text in memory (the window's way) against filling a fresh block"
    echo "   of its size (2 MiB aligned, advised for huge pages); min of alternating runs. X = 1 is"
    echo "   the measure; X = 1.0000001, whose every step must be taken, shows the sum's own pace,"
    echo "   X = -0.9999999 that of terms that cancel against the sum, X = 0.5 a sum over early"
    printf '%-10s %-11s %5s %12s %10s %10s %7s\n' X n runs "text bytes" "eval ms" "fill ms" ratio
    for row in "1 10000000 9" "1 100000000 5" "1.0000001 10000000 9" "1.0000001 100000000 5" \
        "-0.9999999 10000000 9" "-0.9999999 100000000 5" "0.5 10000000 9" "0.5 100000000 5"; do
        read -r x n runs <<<"$row"
        bytes=$("$once" eval "$x" "$n")
        evals=() fills=()
        for _ in $(seq 1 "$runs"); do
            evals+=("$(time_ms "$once" eval "$x" "$n")")
            fills+=("$(time_ms "$once" fill "$bytes")")
        done
        e=$(min_of "${evals[@]}") f=$(min_of "${fills[@]}")
        printf '%-10s %-11s %5s %12s %10.1f %10.1f %7.2f\n' "$x" "$n" "$runs" "$bytes" "$e" "$f" \
            "$(echo "$e / $f" | bc -l)"
    done

    echo
    echo "-- the same process's own start and end (a fill of 1 byte), and the failures the text in"
    echo "   memory must answer at once, under a $((limit_kib >> 20)) GiB address-space limit (min of 5 runs)"
    for what in "fill 1" "eval 1 2147483647" "eval 1.0001 2147483647"; do
        times=()
        for _ in 1 2 3 4 5; do
            # shellcheck disable=SC2086
            times+=("$(time_ms bash -c 'ulimit -v "$1" && exec "${@:2}"' _ "$limit_kib" "$once" $what)")
        done
        # shellcheck disable=SC2086
        printf '%-24s %8.1f ms: %s\n' "$what" "$(min_of "${times[@]}")" \
            "$( (ulimit -v "$limit_kib" && "$once" $what) || true)"
    done

    echo
    echo "-- the sum alone, ns a term (serie-bench-sum-pace), beside what bounds it: the chain of"
    echo "   the running sum's double additions alone, and the exact step's chain alone"
    if [ -x "$tree/bench/serie-bench-sum-pace" ]; then
        "$tree/bench/serie-bench-sum-pace" 10000000 100000000
    else
        echo "not in this tree"
    fi

    echo
    echo "-- serie-eval X 1000000000 | head -c 100 (X beyond 1: is the sum told from X and n before"
    echo "   the first byte?), and a certain overflow, X = 1.0001, n = 2147483647 (min of 3 runs)"
    for x in 1.0000001 -1.0000001; do
        times=()
        for _ in 1 2 3; do
            start=$EPOCHREALTIME
            ("$eval_bin" -- "$x" 1000000000 || true) | head -c 100 >/dev/null
            times+=("$(echo "($EPOCHREALTIME - $start) * 1000" | bc -l)")
        done
        printf 'X = %-11s first 100 bytes after %8.1f ms\n' "$x" "$(min_of "${times[@]}")"
    done
    times=()
    for _ in 1 2 3; do
        start=$EPOCHREALTIME
        printed=$( ("$eval_bin" 1.0001 2147483647 2>/dev/null || true) | wc -c)
        times+=("$(echo "($EPOCHREALTIME - $start) * 1000" | bc -l)")
    done
    printf 'X = 1.0001, n = 2147483647: answered after %.1f ms, %d bytes on standard output, "%s"\n' \
        "$(min_of "${times[@]}")" "$printed" "$("$eval_bin" 1.0001 2147483647 2>&1 >/dev/null || true)"

    echo
    echo "-- serie-eval to /dev/null, X = 1, n = 100000000, against writing as many bytes from one"
    echo "   256 KiB buffer (serie-bench-text-once write); min of 3 alternating runs"
    bytes=$("$once" eval 1 100000000)
    evals=() writes=()
    for _ in 1 2 3; do
        evals+=("$(time_ms "$eval_bin" 1 100000000)")
        writes+=("$(time_ms "$once" write "$bytes")")
    done
    e=$(min_of "${evals[@]}") w=$(min_of "${writes[@]}")
    printf '%.1f ms against %.1f ms: %.2f\n' "$e" "$w" "$(echo "$e / $w" | bc -l)"

    echo
    echo "-- serie-eval 1 1000000000 (about 17 GB of text), under a $((limit_kib >> 20)) GiB address-space limit,"
    echo "   against serie-eval 1 1, the command's own start and end (min of 3 runs)"
    # Milliseconds to the first byte of "serie-eval 1 N", or nothing.
    first_byte_ms() {
        local first err start
        first=$(mktemp) err=$(mktemp)
        start=$EPOCHREALTIME
        (ulimit -v "$limit_kib" && exec "$eval_bin" 1 "$1" 2>"$err") |
            { head -c 1 >/dev/null && echo "$EPOCHREALTIME" >"$first"; } || true
        if [ -s "$first" ] && [ ! -s "$err" ]; then
            echo "($(cat "$first") - $start) * 1000" | bc -l
        else
            echo "no first byte: $(cat "$err")" >&2
            echo nan
        fi
        rm -f "$first" "$err"
    }
    firsts=() ones=()
    for _ in 1 2 3; do
        firsts+=("$(first_byte_ms 1000000000)")
        ones+=("$(first_byte_ms 1)")
    done
    printf 'first byte after %.1f ms, against %.1f ms\n' "$(min_of "${firsts[@]}")" "$(min_of "${ones[@]}")"
    printf '%-11s %14s\n' n "peak bytes"
    for n in 1 10000000 1000000000; do
        peak_kib=$( (ulimit -v "$limit_kib" && /usr/bin/time -f '%M' "$eval_bin" 1 "$n" 2>&1 >/dev/null || true) | tail -n 1)
        printf '%-11s %14d\n' "$n" "$((peak_kib * 1024))"
    done

    if [ "${SERIE_BENCH_FILL_CACHE:-1}" != 0 ]; then
        echo
        echo "-- memory full of page cache: a file as large as the memory available written under"
        echo "   /var/tmp (and read back before each run), then the first run of each, X = 1, n = 100000000"
        cache_file=$(mktemp /var/tmp/serie-bench-cache.XXXXXX)
        trap 'rm -f "$cache_file"' EXIT
        available_mib=$(awk '/MemAvailable/ {print int($2 / 1024)}' /proc/meminfo)
        free_mib=$(df -m --output=avail /var/tmp | tail -n 1)
        if [ "$free_mib" -gt $((available_mib + 4096)) ]; then
            dd if=/dev/zero of="$cache_file" bs=1M count="$available_mib" status=none
            bytes=$("$once" eval 1 100000000)
            for way in "eval 1 100000000" "fill $bytes huge" "fill $bytes plain"; do
                cat "$cache_file" >/dev/null
                printf 'cached %6d MiB, free %6d MiB; ' "$(awk '/^Cached/ {print int($2 / 1024)}' /proc/meminfo)" \
                    "$(awk '/MemFree/ {print int($2 / 1024)}' /proc/meminfo)"
                # shellcheck disable=SC2086
                /usr/bin/time -f "%e s wall, %S s system: $way" "$once" $way 2>&1 >/dev/null | tail -n 1
            done
        else
            echo "skipped: $free_mib MiB free under /var/tmp, $available_mib MiB of memory available"
        fi
        rm -f "$cache_file"
    fi

    echo
    echo "-- X = 1, n = 2147483647 (about 37.5 GB of text), the first 100 bytes"
    start=$(date +%s.%N)
    ("$eval_bin" 1 2147483647 || true) | head -c 100
    echo
    echo "answered in $(echo "$(date +%s.%N) - $start" | bc -l | cut -c1-5) s"

    echo
    echo "-- the window: click on Calcular to both labels painted, X = 1, n = 10000000"
    scripts/with-display.sh "$tree/bench/serie-bench-window" 10000000 2>/dev/null

    echo
    echo "-- the chart: Calcular, then the chart of its partial sums opened and drawn; each"
    echo "   row a process of its own, so that the peak memory compares against Calcular alone"
    printf '%-10s %-5s %10s %12s %12s %12s
' X what n "Calcular ms" "chart ms" "peak KiB"
    for n in 10000000 100000000; do
        for what in calc chart; do
            scripts/with-display.sh "$tree/bench/serie-bench-chart" "$what" 1.0000001 "$n" 2>/dev/null
        done
    done
}

for tree in $trees; do
    figures "$tree" "$@"
done

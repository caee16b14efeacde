#!/usr/bin/env bash
# Prints the window's start-up time, from main() to its first paint, in the
# real frame, for sessions of no desktop, GNOME and KDE (each desktop's
# Formats setting is read at start-up), with a private session bus and
# configuration folders, and GNOME with a session bus that never answers (a
# dbus-daemon stopped); and from exec to the process's end, which adds the
# loading of its libraries and the shutdown. Runs are interleaved; figures
# are medians with the lower and upper quartile, in milliseconds.
# Usage: scripts/bench-startup.sh [RUNS [PROGRAM...]]
#   PROGRAM defaults to build-bench/bench/serie-bench-startup, built here;
#   give two (say, a build before and after a change) to compare them.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

runs=${1:-30}
shift || true
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
    scripts/deps.sh bench
    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSERIE_BUILD_GUI=ON -DSERIE_BUILD_TESTS=OFF \
        -DSERIE_BUILD_BENCHMARKS=ON >/dev/null
    cmake --build build-bench -j "$jobs" --target serie-bench-startup >/dev/null
    programs=(build-bench/bench/serie-bench-startup)
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec scripts/with-display.sh "$0" "$runs" "${programs[@]}"
fi

world=$(mktemp -d)
mkdir -m 700 "$world/run"
mkdir "$world/config"
bus_address=$(XDG_RUNTIME_DIR=$world/run dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$world/bus.pid")
# A second bus, stopped with SIGSTOP: it takes connections and never answers.
mute_address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$world/mute.pid")
kill -STOP "$(cat "$world/mute.pid")"
trap 'kill "$(cat "$world/bus.pid")" 2>/dev/null || true
      kill -CONT "$(cat "$world/mute.pid")" 2>/dev/null || true
      kill "$(cat "$world/mute.pid")" 2>/dev/null || true; rm -rf "$world"' EXIT
export DBUS_SESSION_BUS_ADDRESS=$bus_address XDG_CONFIG_HOME=$world/config XDG_RUNTIME_DIR=$world/run
export LANG=en_US.UTF-8
unset LC_ALL LC_NUMERIC
# A real setting to read on either desktop.
gsettings set org.gnome.system.locale region de_DE.UTF-8
kwriteconfig5 --file plasma-localerc --group Formats --key LC_NUMERIC de_DE.UTF-8

# mute-bus: GNOME with the stopped bus as the session bus. SERIE_BENCH_DESKTOPS
# chooses others (a build that waits on a mute bus for good cannot take it).
read -r -a desktops <<<"${SERIE_BENCH_DESKTOPS:-none GNOME KDE mute-bus}"
for ((run = 0; run < runs; run++)); do
    for p in "${!programs[@]}"; do
        for desktop in "${desktops[@]}"; do
            started=$(date +%s%N)
            if [ "$desktop" = none ]; then
                ms=$(env -u XDG_CURRENT_DESKTOP "${programs[$p]}" 2>/dev/null)
            elif [ "$desktop" = mute-bus ]; then
                ms=$(XDG_CURRENT_DESKTOP=GNOME DBUS_SESSION_BUS_ADDRESS=$mute_address \
                    "${programs[$p]}" 2>/dev/null)
            else
                ms=$(XDG_CURRENT_DESKTOP=$desktop "${programs[$p]}" 2>/dev/null)
            fi
            echo "$ms" >>"$world/$p-$desktop"
            echo "$((($(date +%s%N) - started) / 1000))" | awk '{ print $1 / 1000 }' >>"$world/$p-$desktop-whole"
        done
    done
done

quartiles() {
    sort -n "$1" | awk '{ v[NR] = $1 }
        END { printf "%8.1f %8.1f %8.1f", v[int((NR + 1) / 2)], v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
}
echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $runs runs each (ms)"
printf '%-46s %-8s %26s   %26s\n' "" "" "main() to first paint" "exec to exit"
printf '%-46s %-8s %8s %8s %8s   %8s %8s %8s\n' program desktop median q1 q3 median q1 q3
for p in "${!programs[@]}"; do
    for desktop in "${desktops[@]}"; do
        printf '%-46s %-8s %s   %s\n' "${programs[$p]}" "$desktop" \
            "$(quartiles "$world/$p-$desktop")" "$(quartiles "$world/$p-$desktop-whole")"
    done
done

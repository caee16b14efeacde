#!/usr/bin/env bash
# Prints the window's start-up time, from main() to its first paint, in the
# real frame, for sessions of no desktop, GNOME and KDE (each desktop's
# Formats setting and colours are read at start-up), with a private session
# bus and configuration folders, and GNOME with a session bus that never
# answers (a dbus-daemon stopped); and from exec to the process's end, which
# adds the loading of its libraries and the shutdown. The first PROGRAM's
# bare Qt window (--bare: a QApplication and an empty window of the same
# size) and that window with one label (--bare-label, which adds the fonts'
# first use) are timed the same way, and each median is also given as a
# multiple of theirs (/bare, /label); a bare window waits on a mute bus for
# good, so the mute bus's row is measured against the bare windows without
# a desktop. Runs are interleaved; figures are medians with the lower and
# upper quartile, in milliseconds.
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
# Real settings to read on either desktop.
gsettings set org.gnome.system.locale region de_DE.UTF-8
gsettings set org.gnome.desktop.interface color-scheme prefer-dark
kwriteconfig5 --file plasma-localerc --group Formats --key LC_NUMERIC de_DE.UTF-8
for group in Window View Button Selection Tooltip; do
    kwriteconfig5 --file kdeglobals --group "Colors:$group" --key BackgroundNormal 32,35,38
    kwriteconfig5 --file kdeglobals --group "Colors:$group" --key ForegroundNormal 252,252,252
done

# The bare windows come last, as two more programs.
names=("${programs[@]}" "bare Qt 6 window" "bare Qt 6 window with a label")
commands=("${programs[@]}" "${programs[0]} --bare" "${programs[0]} --bare-label")
bare=$((${#commands[@]} - 2)) label=$((${#commands[@]} - 1))

# mute-bus: GNOME with the stopped bus as the session bus. SERIE_BENCH_DESKTOPS
# chooses others (a build that waits on a mute bus for good cannot take it).
read -r -a desktops <<<"${SERIE_BENCH_DESKTOPS:-none GNOME KDE mute-bus}"
for ((run = 0; run < runs; run++)); do
    for p in "${!commands[@]}"; do
        for desktop in "${desktops[@]}"; do
            started=$(date +%s%N)
            # shellcheck disable=SC2086 # the bare window's command has an option
            if [ "$desktop" = none ]; then
                ms=$(env -u XDG_CURRENT_DESKTOP ${commands[$p]} 2>/dev/null)
            elif [ "$desktop" = mute-bus ]; then
                [ "$p" -ge "$bare" ] && continue
                ms=$(XDG_CURRENT_DESKTOP=GNOME DBUS_SESSION_BUS_ADDRESS=$mute_address \
                    ${commands[$p]} 2>/dev/null)
            else
                ms=$(XDG_CURRENT_DESKTOP=$desktop ${commands[$p]} 2>/dev/null)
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
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk "BEGIN { print $(median "$1") / $(median "$2") }"; }
printf '%-46s %-8s %40s   %40s\n' "" "" "main() to first paint" "exec to exit"
printf '%-46s %-8s %8s %8s %8s %6s %6s   %8s %8s %8s %6s %6s\n' program desktop \
    median q1 q3 /bare /label median q1 q3 /bare /label
for p in "${!commands[@]}"; do
    for desktop in "${desktops[@]}"; do
        first=$world/$p-$desktop whole=$world/$p-$desktop-whole
        [ -s "$first" ] || continue
        against=$desktop
        [ "$desktop" = mute-bus ] && against=none
        [ -s "$world/$bare-$against" ] || continue
        printf '%-46s %-8s %s %6.2f %6.2f   %s %6.2f %6.2f\n' "${names[$p]}" "$desktop" \
            "$(quartiles "$first")" "$(ratio "$first" "$world/$bare-$against")" \
            "$(ratio "$first" "$world/$label-$against")" \
            "$(quartiles "$whole")" "$(ratio "$whole" "$world/$bare-$against-whole")" \
            "$(ratio "$whole" "$world/$label-$against-whole")"
    done
done

#!/usr/bin/env bash
# Starts the calculator under a private X server and saves a picture of its
# window, frame and title bar included, as a PNG.
# Usage: scripts/screenshot.sh [--wayland [--scale=N]] [--calculate=X,N [--chart]] [--dark] [OUTPUT.png]
#   (default: /tmp/form1.png)
#   --calculate=X,N  types X and N and presses Calcular first (X11 only);
#                    docs/serie.png is made with --calculate=2.5,3
#   --chart          then opens the chart of the partial sums from the result's
#                    menu and saves that window instead; docs/chart.png is made
#                    with --calculate=-0.9,50 --chart
#   --dark       in a GNOME session set to the dark style, with a private
#                session bus (X11 only); docs/serie-dark.png is made with
#                --calculate=2.5,3 --dark
#   --wayland    under a private Wayland compositor instead (with-wayland.sh),
#                the title bar drawn by Qt; --scale=N at an output scale of N
# SERIE_BUILD_DIR chooses the build directory (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

if [ "${1:-}" = "--inside-wayland" ]; then
    program=$2 out=$3 scale=$4
    "$program" &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
    # The compositor focuses the window once it is mapped; then the seat can
    # tell where it is. The pointer goes to a corner, away from the window.
    place=
    for _ in $(seq 1 60); do
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || { echo "the program ended early" >&2; exit 1; }
        echo where >"$SERIE_WAYLAND_INPUT"
        place=$(grep -o 'toplevel at [0-9]*,[0-9]* size [0-9]*x[0-9]*' "$SERIE_WAYLAND_LOG" | tail -n 1 || true)
        [ -n "$place" ] && break
    done
    [ -n "$place" ] || { echo "no window of the program" >&2; exit 1; }
    echo "motion 1279 799" >"$SERIE_WAYLAND_INPUT"
    sleep 1
    (cd "$XDG_RUNTIME_DIR" && weston-screenshooter)
    shot=$(ls "$XDG_RUNTIME_DIR"/wayland-screenshot-*.png | head -n 1)
    read -r x y w h <<<"$(echo "$place" | tr -c '0-9\n' ' ')"
    # The picture has scale times as many pixels as the logical layout.
    convert "$shot" -crop "$((w * scale))x$((h * scale))+$((x * scale))+$((y * scale))" +repage "$out"
    echo "saved $out ($(identify -format '%wx%h' "$out"), output scale $scale)"
    exit 0
fi

if [ "${1:-}" = "--inside-display" ]; then
    program=$2 out=$3 calculate=$4 chart=$5 dark=$6
    if [ -n "$dark" ]; then
        start_private_session
        export XDG_CURRENT_DESKTOP=GNOME
        gsettings set org.gnome.desktop.interface color-scheme prefer-dark
    fi
    # with-display.sh started the window manager and waited for it.
    "$program" &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
        [ -n "$dark" ] && end_private_session' EXIT
    shot=$(mktemp --suffix=.png)
    # The screen is black until the window is mapped and painted; wait until
    # the non-black part is the size of a window, then once more for paint.
    for _ in $(seq 1 60); do
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || { echo "the program ended early" >&2; exit 1; }
        import -window root "$shot"
        width=$(convert "$shot" -trim -format '%w' info: 2>/dev/null)
        [ "$width" -ge 600 ] && break
    done
    if [ -n "$calculate" ]; then
        # X's box has the focus and its text selected: typing replaces it.
        xdotool type --delay 20 -- "${calculate%%,*}"
        xdotool key Tab ctrl+a
        xdotool type --delay 20 -- "${calculate#*,}"
        xdotool key alt+a
    fi
    if [ -n "$chart" ]; then
        # A right click on the result (Label4 sits at 264,48 in the form),
        # then the menu's second entry.
        sleep 1
        xdotool mousemove --window "$(xdotool getactivewindow)" 270 52 click 3
        sleep 0.5
        xdotool key Down Down Return
        chart_window=
        for _ in $(seq 1 60); do
            sleep 0.5
            chart_window=$(xdotool search --name '^Sumas parciales' | head -n 1 || true)
            [ -n "$chart_window" ] && break
        done
        [ -n "$chart_window" ] || { echo "no chart window" >&2; exit 1; }
        xdotool mousemove 0 0
        sleep 1.5
        import -frame -window "$chart_window" "$out"
        rm -f "$shot"
        echo "saved $out ($(identify -format '%wx%h' "$out"))"
        exit 0
    fi
    sleep 1
    import -window root "$shot"
    convert "$shot" -trim +repage "$out"
    rm -f "$shot"
    echo "saved $out ($(identify -format '%wx%h' "$out"))"
    exit 0
fi

wayland= scale=1 calculate= chart= dark=
while [ $# -gt 0 ]; do
    case "$1" in
    --wayland) wayland=1 ;;
    --dark) dark=1 ;;
    --scale=*) scale=${1#--scale=} ;;
    --calculate=*,*) calculate=${1#--calculate=} ;;
    --chart) chart=1 ;;
    *) break ;;
    esac
    shift
done
[ -z "$wayland" ] && [ "$scale" != 1 ] && { echo "--scale needs --wayland" >&2; exit 2; }
[ -n "$wayland" ] && [ -n "$calculate" ] && { echo "--calculate is for X11 only" >&2; exit 2; }
[ -n "$chart" ] && [ -z "$calculate" ] && { echo "--chart needs --calculate" >&2; exit 2; }
[ -n "$wayland" ] && [ -n "$dark" ] && { echo "--dark is for X11 only" >&2; exit 2; }
out=$(realpath -m "${1:-/tmp/form1.png}")
build=${SERIE_BUILD_DIR:-build}
scripts/deps.sh screenshot
cmake -S . -B "$build" >/dev/null
if cmake --build "$build" -j "$jobs" --target serie >/dev/null 2>&1; then
    program="$build/src/frame/serie"
else
    # The window alone, while the program itself does not build.
    cmake --build "$build" -j "$jobs" --target form1_demo >/dev/null
    program="$build/tests/window/form1_demo"
fi
if [ -n "$wayland" ]; then
    exec scripts/with-wayland.sh --scale="$scale" --screenshots "$0" --inside-wayland "$program" "$out" "$scale"
fi
exec scripts/with-display.sh "$0" --inside-display "$program" "$out" "$calculate" "$chart" "$dark"

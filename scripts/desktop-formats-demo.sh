#!/usr/bin/env bash
# Shows the calculator following the desktop's number format while it runs:
# a real window under a private X server and a private session bus, the
# format changed with GNOME's and KDE's own writers (gsettings, kwriteconfig5),
# a calculation typed after each change, and a picture of the window saved
# after each calculation.
# Usage: scripts/desktop-formats-demo.sh [OUTPUT-PREFIX]   (default /tmp/formats)
# SERIE_BUILD_DIR chooses the build directory (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

if [ "${1:-}" != "--inside" ]; then
    scripts/deps.sh test
    scripts/deps.sh screenshot
    exec scripts/with-display.sh "$0" --inside "$PWD/${SERIE_BUILD_DIR:-build}/src/frame/serie" \
        "${1:-/tmp/formats}"
fi
serie=$2 out=$3

start_private_session
export LANG=en_US.UTF-8
unset LC_ALL LC_NUMERIC
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; end_private_session' EXIT

shot=0
first=1
calculate() { # X n
    xdotool windowactivate --sync "$window"
    # The focus starts in Edit1 and stays in Edit2 after a calculation.
    [ "$first" = 1 ] || xdotool key --window "$window" shift+Tab
    first=0
    xdotool key --window "$window" ctrl+a
    xdotool type --window "$window" "$1"
    xdotool key --window "$window" Tab ctrl+a
    xdotool type --window "$window" "$2"
    xdotool key --window "$window" alt+a
    sleep 0.7
    shot=$((shot + 1))
    import -window "$window" "$out-$shot.png"
    echo "  X=$1, n=$2, Calcular: $out-$shot.png"
}
change() {
    echo "\$ $*"
    "$@"
    sleep 1
}
start() {
    echo "\$ XDG_CURRENT_DESKTOP=$1 serie &"
    [ -n "$pid" ] && { kill "$pid"; wait "$pid" || true; }
    XDG_CURRENT_DESKTOP=$1 "$serie" &
    pid=$!
    window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
    first=1
    sleep 0.5
}

start GNOME
calculate 1.5 2
change gsettings set org.gnome.system.locale region de_DE.UTF-8
calculate 1,5 2
change gsettings set org.gnome.system.locale region ''
calculate 2.5 2
change kwriteconfig5 --file plasma-localerc --group Formats --key LC_NUMERIC de_DE.UTF-8
calculate 2.5 3
start KDE
calculate 2,5 3
change kwriteconfig5 --file plasma-localerc --group Formats --key LC_NUMERIC en_US.UTF-8
calculate 2.5 3
change gsettings set org.gnome.system.locale region de_DE.UTF-8
calculate 1.5 2

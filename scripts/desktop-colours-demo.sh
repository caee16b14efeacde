#!/usr/bin/env bash
# Shows the window following the desktop's colours while it runs: a real
# window under a private X server and a private session bus, the colours
# changed with GNOME's and KDE's own writers (gsettings, kwriteconfig5). After
# each change it saves a picture of the window as soon as the picture shows
# the change, and prints how long that took (the picture's own time
# included), the mean relative luminance of the window (0 black, 1 white)
# and that of the caption "Valor de X" and of its background, with their
# contrast ratio (WCAG: 1 none, 21 black on white).
# Usage: scripts/desktop-colours-demo.sh [OUTPUT-PREFIX]   (default /tmp/colours)
# SERIE_BUILD_DIR chooses the build directory (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

if [ "${1:-}" != "--inside" ]; then
    scripts/deps.sh test
    scripts/deps.sh screenshot
    exec scripts/with-display.sh "$0" --inside "$PWD/${SERIE_BUILD_DIR:-build}/src/frame/serie" \
        "${1:-/tmp/colours}"
fi
serie=$2 out=$3

start_private_session
export LANG=en_US.UTF-8
unset LC_ALL LC_NUMERIC
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; end_private_session' EXIT

# The mean relative luminance of a picture.
mean() {
    convert "$1" -colorspace RGB -grayscale Rec709Luminance -format '%[fx:mean]' info:
}

# The caption "Valor de X" (at 64,22 in the window): its background is its
# commonest luminance, its text the luminance farthest from that.
caption() {
    convert "$1" -crop 60x13+64+22 +repage -colorspace RGB -grayscale Rec709Luminance txt:- |
        awk -F'[(,)]' 'NR == 1 { split($0, header, ","); top = header[3] }
            NR > 1 { l = sprintf("%.4f", $3 / top); n[l]++ }
            END {
                for (l in n) if (n[l] > best) { best = n[l]; bg = l }
                for (l in n) { d = l > bg ? l - bg : bg - l; if (d >= far) { far = d; text = l } }
                hi = text > bg ? text : bg; lo = text > bg ? bg : text
                printf "caption %.3f on %.3f, contrast %.1f", text, bg, (hi + 0.05) / (lo + 0.05)
            }'
}

shot=0
# Saves a picture once its mean luminance is on the side of 0.5 the change
# asks for (dark or light), at most three seconds after `since`.
picture() { # dark|light SINCE-NS LABEL
    local file now l
    shot=$((shot + 1))
    file=$out-$shot.png
    while :; do
        import -window "$window" "$file"
        now=$(date +%s%N)
        l=$(mean "$file")
        if [ "$1" = dark ]; then awk "BEGIN { exit !($l < 0.5) }" && break
        else awk "BEGIN { exit !($l >= 0.5) }" && break; fi
        [ $((now - $2)) -gt 3000000000 ] && break
        sleep 0.05
    done
    printf '  %-40s %5d ms  window %.3f  %s  %s\n' "$3" $(((now - $2) / 1000000)) "$l" \
        "$(caption "$file")" "$file"
}
start() { # DESKTOP
    echo "\$ XDG_CURRENT_DESKTOP=$1 serie &"
    [ -n "$pid" ] && { kill "$pid"; wait "$pid" || true; }
    XDG_CURRENT_DESKTOP=$1 "$serie" &
    pid=$!
    window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
    sleep 0.5
    xdotool windowactivate --sync "$window"
    # X's box has the focus and its text selected: typing replaces it.
    xdotool type --window "$window" 2.5
    xdotool key --window "$window" Tab ctrl+a
    xdotool type --window "$window" 3
    xdotool key --window "$window" alt+a shift+Tab
    sleep 0.5
}
change() { # dark|light COMMAND...
    local look=$1 since
    shift
    echo "\$ $*"
    since=$(date +%s%N)
    "$@"
    picture "$look" "$since" "after it"
}
kde_scheme() { # WINDOW VIEW BUTTON SELECTION TOOLTIP, each BACKGROUND/FOREGROUND
    local group pair
    for group in Window View Button Selection Tooltip; do
        pair=$1
        shift
        kwriteconfig5 --file kdeglobals --group "Colors:$group" --key BackgroundNormal "${pair%/*}"
        kwriteconfig5 --file kdeglobals --group "Colors:$group" --key ForegroundNormal "${pair#*/}"
    done
}
breeze_dark() {
    kde_scheme 32,35,38/252,252,252 20,22,24/252,252,252 41,44,48/252,252,252 \
        61,174,233/252,252,252 41,44,48/252,252,252
}
breeze() {
    kde_scheme 239,240,241/35,38,39 252,252,252/35,38,39 239,240,241/35,38,39 \
        61,174,233/252,252,252 247,247,247/35,38,39
}

echo "GNOME, default at start-up:"
start GNOME
picture light "$(date +%s%N)" "at start-up"
change dark gsettings set org.gnome.desktop.interface color-scheme prefer-dark
change light gsettings set org.gnome.desktop.interface color-scheme prefer-light
change light gsettings set org.gnome.desktop.interface color-scheme default
gsettings set org.gnome.desktop.interface color-scheme prefer-dark
echo "GNOME, prefer-dark at start-up:"
start GNOME
picture dark "$(date +%s%N)" "at start-up"
change light gsettings set org.gnome.desktop.interface color-scheme default
gsettings reset org.gnome.desktop.interface color-scheme

echo "KDE Plasma, no kdeglobals at start-up:"
start KDE
picture light "$(date +%s%N)" "at start-up"
change dark breeze_dark
change light breeze
breeze_dark
echo "KDE Plasma, Breeze Dark at start-up:"
start KDE
picture dark "$(date +%s%N)" "at start-up"
change light breeze

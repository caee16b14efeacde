#!/usr/bin/env bash
# Runs a command inside a private X server with a window manager, so that GUI
# tests see real focus, activation and window decorations.
# Usage: scripts/with-display.sh COMMAND [ARGS...]
set -euo pipefail
. "$(dirname "$0")/common.sh"

if [ -n "${SERIE_KEEP_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi

# Xvfb picks a free display number itself and writes it to a descriptor once
# it listens: two scripts started at once can never share one server, and the
# command never runs on a display whose server failed to start.
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -f "$ready"
}
trap cleanup EXIT

for _ in $(seq 1 200); do
    [ -s "$ready" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
done
number=$(tr -dc 0-9 <"$ready")
if [ -z "$number" ]; then
    echo "with-display: Xvfb did not start" >&2
    exit 1
fi
display=":$number"
export DISPLAY="$display"
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    wait_for_window_manager || echo "with-display: openbox did not announce itself" >&2
fi
export QT_QPA_PLATFORM=xcb
"$@"

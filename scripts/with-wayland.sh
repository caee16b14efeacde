#!/usr/bin/env bash
# Runs a command as a client of a private Wayland compositor: weston with its
# headless backend, one seat with a keyboard and a pointer (the test fixture
# tests/fixtures/wayland-seat.c), X11 out of reach, so that a toolkit cannot fall back to it unseen.
# Usage: scripts/with-wayland.sh [--scale=N] [--screenshots] COMMAND [ARGS...]
#   --scale=N      the output's scale factor (an integer, as weston takes it)
#   --screenshots  let clients take pictures of the output (weston-screenshooter)
# The command sees WAYLAND_DISPLAY, XDG_RUNTIME_DIR, QT_QPA_PLATFORM=wayland,
# no DISPLAY, and SERIE_WAYLAND_INPUT (the seat's FIFO, see wayland-seat.c),
# SERIE_WAYLAND_PID (the compositor), SERIE_WAYLAND_LOG (its log) and
# SERIE_WAYLAND_SCALE. SERIE_WAYLAND_SCOPES adds weston log scopes, such as
# "log,proto" for every protocol message.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

scale=1 debug=()
while [ $# -gt 0 ]; do
    case "$1" in
    --scale=*) scale=${1#--scale=} ;;
    --screenshots) debug=(--debug) ;;
    --) shift; break ;;
    *) break ;;
    esac
    shift
done
[ $# -gt 0 ] || { echo "usage: $0 [--scale=N] [--screenshots] COMMAND [ARGS...]" >&2; exit 2; }

# Clients find the compositor's socket in XDG_RUNTIME_DIR, which must belong
# to the user and be closed to others; a private one also keeps the socket
# name free of clashes with any other compositor.
runtime=$(mktemp -d /tmp/serie-wayland.XXXXXX)
chmod 700 "$runtime"
weston_pid=
cleanup() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

cc -std=gnu11 -Wall -Wextra -shared -fPIC -o "$runtime/wayland-seat.so" \
    "$here/../tests/fixtures/wayland-seat.c" \
    $(pkg-config --cflags --libs libweston-10 libweston-desktop-10)
mkfifo "$runtime/input"
# A plain black desktop without a panel, so that a picture of the output can
# be cut to the window; never idle, never locked.
cat >"$runtime/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
background-color=0xff000000
panel-position=none
locking=false
animation=none
startup-animation=none
close-animation=none
focus-animation=none
EOF

socket=wayland-serie
# The size is in logical pixels; the output has scale times as many.
XDG_RUNTIME_DIR=$runtime SERIE_WAYLAND_INPUT=$runtime/input \
    weston --backend=headless-backend.so --use-pixman --socket="$socket" \
    --width=1280 --height=800 --scale="$scale" \
    --config="$runtime/weston.ini" --modules="$runtime/wayland-seat.so" \
    --log="$runtime/weston.log" ${SERIE_WAYLAND_SCOPES:+--logger-scopes="$SERIE_WAYLAND_SCOPES"} "${debug[@]}" </dev/null >/dev/null 2>&1 &
weston_pid=$!

# The socket appears once weston listens; the shell's own client starts a
# moment later and has to be running before windows get placed and focused.
for _ in $(seq 1 200); do
    kill -0 "$weston_pid" 2>/dev/null || { cat "$runtime/weston.log" >&2; exit 1; }
    [ -S "$runtime/$socket" ] && grep -q 'launching.*weston-desktop-shell' "$runtime/weston.log" \
        && break
    sleep 0.05
done
[ -S "$runtime/$socket" ] || { echo "weston did not start" >&2; exit 1; }

unset DISPLAY
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
export SERIE_WAYLAND_INPUT=$runtime/input SERIE_WAYLAND_PID=$weston_pid
export SERIE_WAYLAND_LOG=$runtime/weston.log SERIE_WAYLAND_SCALE=$scale
status=0
"$@" || status=$?
exit "$status"

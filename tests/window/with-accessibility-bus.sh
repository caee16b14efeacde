#!/usr/bin/env bash
# Runs a command as a screen reader's desktop would see it: a session bus of
# its own with the accessibility bus running on it, so that Qt's AT-SPI
# bridge is on and tells the accessible objects of every change.
# Usage: tests/window/with-accessibility-bus.sh COMMAND [ARGS...]
set -euo pipefail
if [ -z "${SERIE_IN_SESSION_BUS:-}" ]; then
    SERIE_IN_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
trap 'kill "$launcher" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
# The bridge looks for the bus's name on the session bus when it starts.
for _ in $(seq 1 200); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'true' && break
    sleep 0.05
done
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"

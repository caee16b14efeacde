#!/usr/bin/env bash
# Installs what is missing, builds, and starts the calculator, all as the
# user who runs it: only the installing is done as root, through sudo when
# the user is not root (scripts/deps.sh names the packages first).
# SERIE_BUILD_DIR chooses the build directory (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

# Without a display there is nothing to show the window on: say what works
# instead rather than build a program that cannot start. A platform chosen by
# QT_QPA_PLATFORM that needs no display (offscreen, vnc) is left alone.
case "${QT_QPA_PLATFORM:-xcb}" in
xcb* | wayland*)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        cat >&2 <<'EOF'
run.sh: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Instead:
  scripts/screenshot.sh [OUT.png]           see the window: a picture of it, from a private X server
  scripts/with-display.sh scripts/run.sh    run it under a private X server (Xvfb), unseen
  build/src/eval/serie-eval X N             calculate on the command line
                                            (cmake --build build --target serie-eval)
EOF
        exit 1
    fi
    ;;
esac

# Through sudo the window would run as root, with root's settings (and on
# Wayland without the user's display): it still does, as on a machine where
# root is the one user, but says what to do instead.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    echo "run.sh: started through sudo, so the window runs as root with root's settings;" \
        "run it as $SUDO_USER instead: it asks sudo itself for what only root can install" >&2
fi
build=${SERIE_BUILD_DIR:-build}
# An earlier run as root leaves a build folder that the user cannot write.
if [ -e "$build" ] && ! [ -w "$build" ]; then
    echo "run.sh: $build belongs to $(stat -c %U "$build"), not to you (an earlier run as root?):" \
        "remove it (sudo rm -rf $build) or choose another with SERIE_BUILD_DIR" >&2
    exit 1
fi
scripts/deps.sh run
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSERIE_BUILD_GUI=ON >/dev/null
cmake --build "$build" -j "$jobs" --target serie
exec "$build/src/frame/serie" "$@"

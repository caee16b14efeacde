#!/usr/bin/env bash
# The window manager's per-application rules decide how the program's window
# first appears, and the program does not undo them: each row starts the
# program on an X server of its own whose openbox has one rule for the window
# class "serie", reads the window's state, restores it when it came up
# minimised, and ends the program as a session would (exit code 0).
# Usage: show_state_test.sh SERIE-PROGRAM
set -uo pipefail
serie=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# rule for the class  |  what _NET_WM_STATE must hold  |  what it must not
cases=(
    "|-|_NET_WM_STATE_MAXIMIZED_HORZ"
    "<maximized>yes</maximized>|_NET_WM_STATE_MAXIMIZED_VERT, _NET_WM_STATE_MAXIMIZED_HORZ|_NET_WM_STATE_HIDDEN"
    "<iconic>yes</iconic>|_NET_WM_STATE_HIDDEN|_NET_WM_STATE_MAXIMIZED_HORZ"
)

free_display() {
    for n in $(seq 141 199); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo ":$n"; return; }
    done
    return 1
}

wait_for() { # command...: retries for up to 20 s
    for _ in $(seq 1 200); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}

state_of() { xprop -id "$1" _NET_WM_STATE; }

# A private X server with openbox and the rule in $work/rc.xml; sets xvfb, wm
# and DISPLAY. Tries again on a fresh display when either does not come up,
# which happens now and then on a busy machine.
start_display() {
    local attempt display
    for attempt in 1 2 3; do
        display=$(free_display) || return 1
        Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb=$!
        export DISPLAY=$display
        if wait_for xprop -root; then
            openbox --config-file "$work/rc.xml" >/dev/null 2>&1 &
            wm=$!
            wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' && return 0
            kill "$wm" 2>/dev/null
        fi
        echo "note: attempt $attempt to start X and openbox on $display failed"
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    done
    return 1
}

failures=0
for row in "${cases[@]}"; do
    IFS='|' read -r rule want unwanted <<<"$row"
    cat >"$work/rc.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application class="serie" type="normal">$rule</application>
  </applications>
</openbox_config>
XML
    label="rule '${rule:-none}'"
    start_display || { echo "FAIL $label: no X server with openbox came up"; exit 1; }

    "$serie" >/dev/null 2>&1 &
    pid=$!
    wait_for sh -c "xdotool search --pid $pid --name '^Form1\$'" \
        || { echo "FAIL $label: no window"; exit 1; }
    window=$(xdotool search --pid "$pid" --name '^Form1$' | head -1)
    if [ "$want" != "-" ] && ! wait_for sh -c "xprop -id $window _NET_WM_STATE | grep -q -- '$want'"; then
        echo "FAIL $label: state is '$(state_of "$window")', wanted $want"
        failures=$((failures + 1))
    fi
    if state_of "$window" | grep -q -- "$unwanted"; then
        echo "FAIL $label: state is '$(state_of "$window")', must not hold $unwanted"
        failures=$((failures + 1))
    fi
    if [ "$want" = "_NET_WM_STATE_HIDDEN" ]; then
        # Restored, as from its taskbar button.
        xdotool windowactivate "$window" >/dev/null 2>&1 || true
        if ! wait_for sh -c "! xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN"; then
            echo "FAIL $label: not restored: '$(state_of "$window")'"
            failures=$((failures + 1))
        fi
    fi
    final=$(state_of "$window")
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL $label: exit code $status after SIGTERM"
        failures=$((failures + 1))
    fi
    echo "done $label: $final"
    kill "$wm" "$xvfb" 2>/dev/null || true
    wait "$wm" "$xvfb" 2>/dev/null || true
done
exit $((failures > 0))

#!/usr/bin/env bash
# scripts/run.sh on a machine without a display says what to do instead, and
# ends with 1 instead of starting a program that has nothing to show on. Each
# row is an environment (the variables to set; DISPLAY, WAYLAND_DISPLAY and
# QT_QPA_PLATFORM are unset first).
# Usage: run_without_display_test.sh RUN-SCRIPT
set -uo pipefail
run=$1
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
rows=(
    ""
    "DISPLAY="
    "WAYLAND_DISPLAY="
    "QT_QPA_PLATFORM=xcb"
    "QT_QPA_PLATFORM=wayland"
)
wanted=(DISPLAY WAYLAND_DISPLAY scripts/screenshot.sh scripts/with-display.sh serie-eval)

failed=0
for row in "${rows[@]}"; do
    # shellcheck disable=SC2086 # a row is a list of assignments
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $row "$run" 2>"$errors" </dev/null)
    code=$?
    err=$(cat "$errors")
    problem=""
    [ "$code" -eq 1 ] || problem="exit code $code, not 1"
    [ -z "$out" ] || problem="$problem; standard output not empty"
    for word in "${wanted[@]}"; do
        grep -qF -- "$word" <<<"$err" || problem="$problem; no mention of $word"
    done
    if [ -n "$problem" ]; then
        echo "FAIL [${row:-nothing set}]: $problem"
        echo "$err"
        failed=1
    else
        echo "PASS [${row:-nothing set}]"
    fi
done
exit "$failed"

#!/usr/bin/env bash
# Builds everything, the window and the frame included, with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs every test (the GUI ones under a
# private X server).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

build=build-asan
scripts/deps.sh test

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSERIE_BUILD_GUI=ON -DSERIE_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# What Debian's Qt and its libraries, built without sanitizers, still hold at exit.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan-qt.supp:print_suppressions=0}
# The logout test's own session manager misses the program's exit now and then
# when both run under the sanitizers; the default build runs it.
# The Wayland-only tests run in the default build's Wayland stage.
scripts/with-display.sh ctest --test-dir "$build" --output-on-failure -j "$jobs" -E '^session_end_test$' \
    -LE wayland-only

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   1. the sources' format checked; the default build: core, serie-eval, the
#      window, the user's settings and the frame (under a private X server)
#   2. the window's, the settings' and the frame's tests labelled wayland
#      again, from the same build, under a private Wayland compositor, with
#      the Wayland-only tests
#   3. the core with the portable extended type forced on x86-64
#   4. everything again under AddressSanitizer and UndefinedBehaviorSanitizer
#   5. each fuzzer for a bounded time (SERIE_FUZZ_SECONDS, default 60)
#   6. the cross builds for aarch64, armhf, s390x and i386, their tests run
#      under qemu-user (core and serie-eval only, each built once)
#   7. the Debian packages: built and linted, then installed into this
#      machine, checked and purged again
# `scripts/test.sh --quick` runs only the first. Each stage's time, on the
# clock and of the processors (the stage's programs together), is printed at
# the end, and the total.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

scripts/deps.sh test

# The processor seconds of every program this script has run and waited for
# so far, from the shell's own `times` (its second line: the children's user
# and system time). Run in this shell, not a subshell, whose children would
# be its own.
times_file=$(mktemp)
processor_seconds() {
    times >"$times_file"
    processor=$(awk 'NR == 2 {
        split($1, u, "m"); split($2, s, "m")
        printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$times_file")
}
stage_name=
timings=()
end_stage() {
    [ -n "$stage_name" ] || return 0
    processor_seconds
    timings+=("$(printf '%-32s %6d s %8d s' "$stage_name" $((SECONDS - stage_wall)) \
        $((processor - stage_processor)))")
    stage_name=
}
stage() {
    end_stage
    stage_name=$*
    stage_wall=$SECONDS
    processor_seconds
    stage_processor=$processor
    printf '\n=== %s\n' "$*"
}
print_timings() {
    end_stage
    processor_seconds
    printf '\n=== times\n%-32s %8s %10s\n' stage clock processors
    printf '%s\n' "${timings[@]}"
    printf '%-32s %6d s %8d s\n' total "$SECONDS" "$processor"
    rm -f "$times_file"
}
trap print_timings EXIT

stage "format"
scripts/format-check.sh

stage "default build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSERIE_BUILD_GUI=ON >/dev/null
cmake --build build -j "$jobs"
scripts/with-display.sh ctest --test-dir build --output-on-failure -j "$jobs" -LE wayland-only
[ "${1:-}" = "--quick" ] && exit 0

stage "window and frame under Wayland"
# Qt 6.4's Wayland client can destroy a window's frame callback on the main
# thread while its frame-event thread dispatches the same callback, and then
# aborts in libwayland ("wl_proxy_unref: Assertion `proxy->refcount > 0'");
# later Qt releases guard that callback. The window tests make and destroy a
# window for many of their rows, so they meet it now and then: a test that
# fails here runs once more, and only a second failure fails the stage.
scripts/with-wayland.sh ctest --test-dir build --output-on-failure -j "$jobs" -L wayland \
    --repeat until-pass:2

stage "portable extended type"
cmake -S . -B build-portable -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSERIE_BUILD_GUI=OFF \
    -DSERIE_PORTABLE_EXTENDED=ON >/dev/null
cmake --build build-portable -j "$jobs"
ctest --test-dir build-portable --output-on-failure -j "$jobs"

stage "sanitizers"
scripts/sanitize.sh

stage "fuzzing"
scripts/fuzz.sh "${SERIE_FUZZ_SECONDS:-60}"

for arch in aarch64 armhf s390x i386; do
    stage "$arch under qemu"
    scripts/cross.sh "$arch"
done

stage "Debian packages"
DEB_BUILD_OPTIONS="terse parallel=$jobs" scripts/package.sh
scripts/package-install-check.sh

#!/usr/bin/env bash
# Cross-builds the numeric core, serie-eval and their tests for aarch64 Linux,
# and runs them under qemu-user: the portable extended type must give the
# same texts there as the x87 unit gives on x86-64.
#
# Installs what is missing (Debian packages only), builds GoogleTest for the
# target from Debian's sources, configures build-aarch64 without the window,
# builds, runs ctest under qemu, then serie-eval's own test and a few
# documented examples. Exit 0 only when all of it passed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-aarch64
toolchain=$PWD/cmake/toolchains/aarch64-linux-gnu.cmake
target_root=/usr/aarch64-linux-gnu
jobs=${SERIE_JOBS:-2}

scripts/deps.sh cross

# GoogleTest for the target, from the sources Debian ships, installed into
# the build tree: no target packages from another architecture needed.
gtest_prefix=$PWD/$build/googletest
if [ ! -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$build/googletest-build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -DBUILD_GMOCK=OFF >/dev/null
    cmake --build "$build/googletest-build" -j "$jobs"
    cmake --install "$build/googletest-build" >/dev/null
fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSERIE_BUILD_GUI=OFF -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" >/dev/null
cmake --build "$build" -j "$jobs"

# serie_eval_command starts the program itself, not through the emulator;
# it runs below through a wrapper instead.
ctest --test-dir "$build" --output-on-failure -j "$jobs" -E '^serie_eval_command$'

wrapper=$PWD/$build/serie-eval-qemu
cat >"$wrapper" <<WRAPPER
#!/bin/sh
exec qemu-aarch64 -L $target_root $PWD/$build/src/eval/serie-eval "\$@"
WRAPPER
chmod +x "$wrapper"
bash tests/eval/serie_eval_test.sh "$wrapper"

# A few documented results, among them a term beyond the double range
# (X = -2, n = 1024) and the overflow one step later.
failed=0
example() {
    local want_code=$1 want=$2
    shift 2
    local got code=0
    got=$("$wrapper" --decimal-separator=. -- "$@" 2>&1 | tail -n 1) || code=$?
    if [ "$code" = "$want_code" ] && [ "$got" = "$want" ]; then
        printf 'aarch64 serie-eval %s -> %s\n' "$*" "$got"
    else
        printf 'FAIL aarch64 serie-eval %s -> exit %s, [%s]; want exit %s, [%s]\n' "$*" "$code" "$got" "$want_code" "$want"
        failed=1
    fi
}
example 0 "F(X) = 24.38" 2.5 3
example 0 "F(X) = -0.38" -0.5 3
example 0 "F(X) = 2.99" 0.999 3
example 0 "F(X) = 2.02" 1.005 2
example 0 "F(X) = 1.001001001001E18" 1000 6
example 0 "F(X) = 1.19846208990821E308" -2 1024
example 1 "Floating point overflow." -2 1025
[ "$failed" -eq 0 ]
echo "aarch64: every test passed under qemu"

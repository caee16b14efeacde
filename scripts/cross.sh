#!/usr/bin/env bash
# Cross-builds the numeric core, serie-eval and their tests for one of
# Debian's architectures with Debian's cross compiler, and runs them under
# qemu-user: the texts there must be the ones x86-64 gives, to the last digit.
#
#   scripts/cross.sh aarch64|armhf|s390x|i386
#
# Installs what is missing (Debian packages only), builds GoogleTest for the
# target from Debian's sources, configures build-ARCH without the window,
# builds, runs each test program once under qemu, then serie-eval's own test
# and a few documented examples. Exit 0 only when all of it passed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

arch=${1:-}
case "$arch" in
aarch64) triple=aarch64-linux-gnu qemu=qemu-aarch64 ;;
armhf) triple=arm-linux-gnueabihf qemu=qemu-arm ;;
s390x) triple=s390x-linux-gnu qemu=qemu-s390x ;;
i386) triple=i686-linux-gnu qemu=qemu-i386 ;;
*)
    echo "usage: $0 aarch64|armhf|s390x|i386" >&2
    exit 2
    ;;
esac
build=build-$arch
toolchain=$PWD/cmake/toolchains/$triple.cmake
target_root=/usr/$triple
# The target's libraries, not the host's 32-bit ones that the host's loader
# cache names (see cmake/toolchains/debian-cross.cmake).
emulator=("$qemu" -L "$target_root" -E "LD_LIBRARY_PATH=$target_root/lib")

scripts/deps.sh cross

# A big-endian C library cannot read the host's locale archive, which is in
# the host's byte order: the locales that the tests name are made for it.
if [ "$arch" = s390x ]; then
    locales=$PWD/$build/locales
    mkdir -p "$locales"
    for name in de_DE en_US ps_AF; do
        [ -d "$locales/$name.UTF-8" ] || localedef --big-endian -c -i "$name" -f UTF-8 "$locales/$name.UTF-8"
    done
    emulator+=(-E "LOCPATH=$locales")
fi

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

# Each test program runs once, whole (under the emulator, starting a process
# per test case, as ctest does, costs more than the tests themselves), and
# the two side by side, each with its own log.
programs=("$build"/tests/core/core_tests "$build"/tests/extended/extended_tests)
pids=()
for program in "${programs[@]}"; do
    "${emulator[@]}" "$program" --gtest_brief=1 >"$program.log" 2>&1 &
    pids+=($!)
done
tests_failed=0
for i in "${!programs[@]}"; do
    wait "${pids[$i]}" || tests_failed=1
    echo "$arch: ${programs[$i]##*/}"
    cat "${programs[$i]}.log"
done
[ "$tests_failed" -eq 0 ]

wrapper=$PWD/$build/serie-eval-qemu
cat >"$wrapper" <<WRAPPER
#!/bin/sh
exec ${emulator[*]} $PWD/$build/src/eval/serie-eval "\$@"
WRAPPER
chmod +x "$wrapper"
echo "$arch: serie_eval_test.sh"
SERIE_EVAL_UNDER_EMULATOR=1 bash tests/eval/serie_eval_test.sh "$wrapper"

# A few documented results, among them a term beyond the double range
# (X = -2, n = 1024) and the overflow one step later.
failed=0
example() {
    local want_code=$1 want=$2
    shift 2
    local got code=0
    got=$("$wrapper" --decimal-separator=. -- "$@" 2>&1 | tail -n 1) || code=$?
    if [ "$code" = "$want_code" ] && [ "$got" = "$want" ]; then
        printf '%s serie-eval %s -> %s\n' "$arch" "$*" "$got"
    else
        printf 'FAIL %s serie-eval %s -> exit %s, [%s]; want exit %s, [%s]\n' \
            "$arch" "$*" "$code" "$got" "$want_code" "$want"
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
echo "$arch: every test passed under qemu"

#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the program, its tests
# and benchmarks, from the default build's compile commands. Exit 0 only when
# it finds nothing. Usage: scripts/tidy.sh [FILE-REGEX...]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh
root=$PWD

scripts/deps.sh tidy
[ -f build/compile_commands.json ] \
    || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSERIE_BUILD_GUI=ON >/dev/null
# The generated sources (moc, uic) must exist before they can be read.
cmake --build build -j "$jobs" >/dev/null

if [ $# -eq 0 ]; then
    set -- "$root/src/" "$root/tests/" "$root/bench/"
fi
# Headers of our own only: the generated ones under build/ are Qt's.
run-clang-tidy -quiet -p build -j "$jobs" -header-filter="^$root/(src|tests|bench|reference)/" "$@"

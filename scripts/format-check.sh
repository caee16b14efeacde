#!/usr/bin/env bash
# Checks that every tracked C++ source is as clang-format with the project's
# .clang-format writes it; names each file that is not, and exits 1. Fix one
# with `clang-format -i FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
else
    find bench fuzz reference src tests \( -name '*.cpp' -o -name '*.h' \) -print0 \
        | xargs -0 clang-format --dry-run -Werror
fi
echo "format: every source as clang-format writes it"

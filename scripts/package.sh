#!/usr/bin/env bash
# Builds the Debian packages serie and serie-eval (and their debug symbols)
# in a copy of the checkout, puts them into OUTDIR (default dist/) and runs
# lintian on them: any error or warning fails.
# The copy holds what the checkout holds, committed or not, less what git
# ignores (build folders, dist/); from a clean clone that is HEAD. The build
# needs nothing of the checkout's own build folders and leaves nothing in it
# but OUTDIR.
# DEB_BUILD_OPTIONS is passed on (nocheck, parallel=N); without parallel=N
# the build uses every processor.
# Usage: scripts/package.sh [OUTDIR]
set -euo pipefail

out=$(realpath -m "${1:-$(dirname "$0")/../dist}")
cd "$(dirname "$0")/.."
. scripts/common.sh

scripts/deps.sh package

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(dpkg-parsechangelog -S Version)
source_dir=$work/serie-$version
mkdir "$source_dir"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # A file deleted in the checkout but not yet in git is left out.
    git ls-files -z --cached --others --exclude-standard \
        | while IFS= read -r -d '' file; do
            [ -e "$file" ] && printf '%s\0' "$file"
        done \
        | tar --null --files-from=- -cf - | tar -xf - -C "$source_dir"
else
    tar --exclude='./build*' --exclude=./dist -cf - . | tar -xf - -C "$source_dir"
fi

scripts/deps.sh build-dep "$source_dir"
cd "$source_dir"

case " ${DEB_BUILD_OPTIONS:-} " in
*" parallel="*) ;;
*) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$jobs" ;;
esac
dpkg-buildpackage -us -uc -b

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
mkdir -p "$out"
# Files of an earlier build of any version would be mistaken for this one's.
rm -f "$out"/serie_*.deb "$out"/serie-eval_*.deb "$out"/serie-dbgsym_*.deb \
    "$out"/serie-eval-dbgsym_*.deb "$out"/serie_*.buildinfo "$out"/serie_*.changes
cp "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes "$out"/

changes=$out/serie_${version}_${arch}.changes
echo "lintian $changes"
lintian --fail-on error,warning "$changes"
echo "lintian: no error, no warning"
ls -l "$out"

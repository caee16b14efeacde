#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing.
# Usage: scripts/deps.sh run|test|bench|screenshot|cross
set -euo pipefail

common=(cmake make g++ pkg-config)
gui=(qt6-base-dev libgl-dev libxkbcommon-dev)
case "${1:-test}" in
run) want=("${common[@]}" "${gui[@]}" locales-all) ;;
test)
    want=("${common[@]}" "${gui[@]}" libgtest-dev locales-all xvfb xauth openbox x11-utils
        libmpfr-dev libgmp-dev desktop-file-utils appstream clang libclang-rt-14-dev xdotool)
    ;;
bench) want=("${common[@]}" "${gui[@]}" libbenchmark-dev locales-all xvfb xauth openbox x11-utils time bc) ;;
cross)
    # Debian's cross compilers for the architectures scripts/cross.sh knows,
    # and qemu-user to run what they build.
    want=(cmake make g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-s390x-linux-gnu
        g++-i686-linux-gnu qemu-user googletest locales)
    ;;
screenshot) want=("${common[@]}" "${gui[@]}" locales-all xvfb xauth openbox x11-utils x11-apps imagemagick) ;;
*)
    echo "usage: $0 run|test|bench|screenshot|cross" >&2
    exit 2
    ;;
esac

missing=()
for pkg in "${want[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (run as root, or install them first)" >&2
    exit 1
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another install may hold the package lock (a second script, unattended
# upgrades): wait for it rather than fail.
apt=(apt-get -o DPkg::Lock::Timeout=900)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" </dev/null

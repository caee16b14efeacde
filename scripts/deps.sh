#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing:
# as root directly, as another user through sudo, after naming them.
# Usage: scripts/deps.sh run|test|bench|screenshot|cross|tidy|package|package-check
#        scripts/deps.sh build-dep SOURCE-DIR   (what its debian/control asks to build)
set -euo pipefail

usage="usage: $0 run|test|bench|screenshot|cross|tidy|package|package-check|build-dep DIR"

# Says which packages are about to be installed, before sudo asks for the
# user's password, so that the user knows what for; fails when only root
# could install them and there is no sudo.
announce() {
    if [ "$(id -u)" -eq 0 ]; then
        echo "installing: $*" >&2
    elif command -v sudo >/dev/null; then
        echo "installing with sudo: $*" >&2
    else
        echo "missing packages: $* (sudo is not installed: run this as root, or install them first)" >&2
        exit 1
    fi
}

# Runs a command as root: itself when root, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Another install may hold the package lock (a second script, unattended
# upgrades): wait for it rather than fail.
apt_get() {
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@" </dev/null
}

apt_update_once() {
    if [ -z "${SERIE_APT_UPDATED:-}" ]; then
        apt_get update -qq
        export SERIE_APT_UPDATED=1
    fi
}

if [ "${1:-}" = build-dep ]; then
    source_dir=${2:?$usage}
    cd "$source_dir"
    dpkg-checkbuilddeps 2>/dev/null && exit 0
    announce "$(dpkg-checkbuilddeps 2>&1 | sed -n 's/.*Unmet build dependencies: //p')"
    apt_update_once
    # Marked as installed automatically, so that `apt autoremove` takes
    # them away again once nothing needs them; packages that were installed
    # before keep their mark.
    apt_get -o APT::Get::Build-Dep-Automatic=true build-dep -y -qq --no-install-recommends ./
    exit 0
fi

common=(cmake make g++ pkg-config)
# Qt Charts' CMake package asks for Qt's OpenGL one, which qt6-charts-dev
# does not pull in on Debian 12.
gui=(qt6-base-dev libgl-dev libxkbcommon-dev libglib2.0-dev libdbus-1-dev libice-dev libfontconfig-dev
    qt6-charts-dev libqt6opengl6-dev qt6-svg-dev)
case "${1:-test}" in
run) want=("${common[@]}" "${gui[@]}" qt6-wayland locales-all) ;;
test)
    want=("${common[@]}" "${gui[@]}" libgtest-dev locales locales-all xvfb xauth openbox x11-utils
        libmpfr-dev libgmp-dev desktop-file-utils appstream clang xdotool groff-base
        qt6-wayland weston libweston-10-dev dbus-daemon dbus-bin at-spi2-core python3-pyatspi
        dconf-service dconf-gsettings-backend gsettings-desktop-schemas libglib2.0-bin
        libkf5config-bin clang-format)
    # The sanitizers' and fuzzers' run-time belongs to the clang installed.
    then=clang-runtime
    ;;
clang-runtime)
    major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
    want=("libclang-rt-${major:?no clang installed}-dev")
    ;;
bench) want=("${common[@]}" "${gui[@]}" libbenchmark-dev locales-all xvfb xauth openbox x11-utils time bc) ;;
cross)
    # Debian's cross compilers for the architectures scripts/cross.sh knows,
    # and qemu-user to run what they build.
    want=(cmake make g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-s390x-linux-gnu
        g++-i686-linux-gnu qemu-user googletest locales groff-base)
    ;;
tidy) want=("${common[@]}" "${gui[@]}" libgtest-dev libmpfr-dev libgmp-dev clang-tidy) ;;
screenshot)
    want=("${common[@]}" "${gui[@]}" locales-all xvfb xauth openbox x11-utils x11-apps imagemagick
        xdotool qt6-wayland weston libweston-10-dev)
    ;;
# The package's own build dependencies come from debian/control (package.sh).
package) want=(dpkg-dev debhelper lintian) ;;
package-check) want=(man-db desktop-file-utils appstream xvfb xauth openbox x11-utils xdotool) ;;
*)
    echo "$usage" >&2
    exit 2
    ;;
esac

missing=()
for pkg in "${want[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    announce "${missing[@]}"
    apt_update_once
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

# What can only be named once the first packages are in.
if [ -n "${then:-}" ]; then
    exec "$0" "$then"
fi

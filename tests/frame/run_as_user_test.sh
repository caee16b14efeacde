#!/usr/bin/env bash
# scripts/run.sh as a desktop user: the missing packages are named, then
# installed through sudo, and only that runs as root; the build and the
# window run as the user. As root it installs them itself. Each row runs a
# copy of the scripts with stand-ins on PATH for sudo, apt-get, dpkg-query,
# cmake and the program, each of which writes to one transcript who ran it
# (uid) and with what, in order.
# Rows as another user need root to switch to it (setpriv); run as a user,
# the test takes that user and leaves out the rows as root.
# Usage: run_as_user_test.sh SCRIPTS-DIR
set -uo pipefail
scripts=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# The stand-ins.
fakes=$work/fakes
mkdir "$fakes"
cat >"$fakes/sudo" <<'EOS'
#!/bin/sh
echo "sudo uid=$(id -u): $*" >&2
# Runs the command as the caller: the transcript shows that it went through sudo.
exec "$@"
EOS
cat >"$fakes/apt-get" <<'EOS'
#!/bin/sh
echo "apt-get uid=$(id -u) frontend=${DEBIAN_FRONTEND:-}: $*" >&2
EOS
cat >"$fakes/dpkg-query" <<'EOS'
#!/bin/sh
# The last argument is the package; FAKE_MISSING lists the missing ones.
for pkg; do :; done
case " ${FAKE_MISSING:-} " in
*" $pkg "*) exit 1 ;;
esac
printf 'install ok installed'
EOS
cat >"$fakes/cmake" <<'EOS'
#!/bin/sh
echo "cmake uid=$(id -u): $*" >&2
if [ "$1" = --build ]; then
    mkdir -p "$2/src/frame"
    printf '#!/bin/sh\necho "serie uid=$(id -u): $*" >&2\n' >"$2/src/frame/serie"
    chmod 755 "$2/src/frame/serie"
fi
EOS
chmod 755 "$fakes"/*
mkdir -p "$work/checkout/scripts"
cp "$scripts/run.sh" "$scripts/deps.sh" "$scripts/common.sh" "$work/checkout/scripts/"
chmod -R a+rX "$work/checkout"

if [ "$(id -u)" -eq 0 ]; then
    user_uid=65534 user_gid=65534
    as_user=(setpriv --reuid="$user_uid" --regid="$user_gid" --clear-groups)
else
    user_uid=$(id -u)
    as_user=()
fi

# The same stand-ins but sudo, for a machine that has none.
no_sudo=$work/no-sudo
mkdir "$no_sudo"
cp -p "$fakes/apt-get" "$fakes/dpkg-query" "$fakes/cmake" "$no_sudo/"

failed=0
# row NAME WHO(user|root) STAND-INS MISSING-PACKAGES EXIT WANTED-TRANSCRIPT
# ROW_ROOT_BUILD=1 makes the build folder beforehand, as root; ROW_ENV adds
# variables to the environment.
row() {
    local name=$1 who=$2 stand_ins=$3 missing=$4 want_code=$5 wanted=$6
    local dir=$work/$name
    mkdir -m 777 "$dir"
    local run_as=()
    if [ "$who" = user ]; then
        run_as=("${as_user[@]}")
    elif [ "$(id -u)" -ne 0 ]; then
        echo "SKIP [$name]: needs root"
        return
    fi
    if [ -n "${ROW_ROOT_BUILD:-}" ]; then
        [ "$(id -u)" -eq 0 ] || { echo "SKIP [$name]: needs root"; return; }
        mkdir -m 755 "$dir/build"
    fi
    local code
    # shellcheck disable=SC2086 # ROW_ENV is a list of assignments
    "${run_as[@]}" env -i PATH="$stand_ins:$PATH" HOME="$dir" DISPLAY=:99 FAKE_MISSING="$missing" \
        SERIE_BUILD_DIR="$dir/build" SERIE_JOBS=1 ${ROW_ENV:-} \
        "$work/checkout/scripts/run.sh" --an-argument >/dev/null 2>"$dir/transcript" </dev/null
    code=$?
    # The uids as roles, the build folder by its role.
    local got
    got=$(sed -e "s/uid=$user_uid\([: ]\)/uid=USER\1/; s/uid=0\([: ]\)/uid=ROOT\1/" \
        -e "s|$dir/build|BUILD|g" "$dir/transcript")
    if [ "$code" -eq "$want_code" ] && [ "$got" = "$wanted" ]; then
        echo "PASS [$name]"
    else
        echo "FAIL [$name]: exit $code (want $want_code); transcript, wanted then got:"
        diff <(echo "$wanted") <(echo "$got")
        failed=1
    fi
}

lock="-o DPkg::Lock::Timeout=900"
built_by() {
    echo "cmake uid=$1: -S . -B BUILD -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSERIE_BUILD_GUI=ON
cmake uid=$1: --build BUILD -j 1 --target serie
serie uid=$1: --an-argument"
}

row user-installs-with-sudo user "$fakes" "qt6-wayland locales-all" 0 "installing with sudo: qt6-wayland locales-all
sudo uid=USER: env DEBIAN_FRONTEND=noninteractive apt-get $lock update -qq
apt-get uid=USER frontend=noninteractive: $lock update -qq
sudo uid=USER: env DEBIAN_FRONTEND=noninteractive apt-get $lock install -y -qq --no-install-recommends qt6-wayland locales-all
apt-get uid=USER frontend=noninteractive: $lock install -y -qq --no-install-recommends qt6-wayland locales-all
$(built_by USER)"

row user-nothing-missing user "$fakes" "" 0 "$(built_by USER)"

if PATH="$no_sudo:$PATH" command -v sudo >/dev/null; then
    echo "SKIP [user-without-sudo]: this machine has sudo"
else
    row user-without-sudo user "$no_sudo" "qt6-wayland" 1 \
        "missing packages: qt6-wayland (sudo is not installed: run this as root, or install them first)"
fi

row root-installs-itself root "$fakes" "qt6-wayland" 0 "installing: qt6-wayland
apt-get uid=ROOT frontend=noninteractive: $lock update -qq
apt-get uid=ROOT frontend=noninteractive: $lock install -y -qq --no-install-recommends qt6-wayland
$(built_by ROOT)"

ROW_ENV="SUDO_USER=alice" row root-through-sudo root "$fakes" "" 0 "run.sh: started through sudo, so the window runs as root with root's settings; run it as alice instead: it asks sudo itself for what only root can install
$(built_by ROOT)"

ROW_ROOT_BUILD=1 row user-after-root-build user "$fakes" "" 1 \
    "run.sh: BUILD belongs to root, not to you (an earlier run as root?): remove it (sudo rm -rf BUILD) or choose another with SERIE_BUILD_DIR"

exit "$failed"

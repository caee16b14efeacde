#!/usr/bin/env bash
# Installs the packages that scripts/package.sh made into the machine it runs
# on (as root, through sudo when run as a user), checks them as a user meets
# them, and purges them again:
#   - apt-get install ./serie-eval_*.deb ./serie_*.deb (with what they pull in)
#   - serie-eval calculates; both programs print their version and usage
#   - each package has its own README for its users: serie's about the window,
#     serie-eval's about the command, neither about building the packages
#   - man serie and man serie-eval render
#   - desktop-file-validate and appstreamcli accept the installed files
#   - serie starts under a private X server, stays up, and ends with 0 on SIGTERM
#   - apt-get purge removes every file the packages installed, and the
#     packages the install pulled in
# It refuses to run when serie or serie-eval is installed already, so that it
# never removes what it did not install.
# Usage: scripts/package-install-check.sh [DIR]   (DIR holds the .deb files; default dist/)
set -euo pipefail

dir=$(realpath "${1:-$(dirname "$0")/../dist}")
cd "$(dirname "$0")/.."
scripts/deps.sh package-check

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { printf '\n--- %s\n' "$*"; }

arch=$(dpkg --print-architecture)
debs=()
for name in serie-eval serie; do
    found=("$dir/${name}_"*"_$arch.deb")
    if [ ${#found[@]} -ne 1 ] || [ ! -f "${found[0]}" ]; then
        fail "want one ${name}_*_$arch.deb in $dir"
    fi
    debs+=("${found[0]}")
    state=$(dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null || true)
    [ -z "$state" ] || [ "$state" = not-installed ] || fail "$name is on this machine already ($state)"
done

# Everything of ours outside the packages' lists, to compare after the purge.
ours() { find /usr /etc /opt /var/lib/dpkg/info -name '*serie*' 2>/dev/null | sort; }
before=$(ours)

# Some images tell dpkg not to install manual pages (path-exclude in
# /etc/dpkg/dpkg.cfg.d); the packages' own files are let in again, since
# they are what is checked.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -q)
if [ "$(id -u)" -ne 0 ]; then
    echo "installing the packages into this machine to check them, through sudo"
    apt=(sudo "${apt[@]}")
fi
mapfile -t excludes < <(sed -n 's/^path-exclude[= ]*//p' /etc/dpkg/dpkg.cfg.d/* 2>/dev/null)
for deb in "${debs[@]}"; do
    while read -r path; do
        for pattern in "${excludes[@]}"; do
            # shellcheck disable=SC2053
            if [[ $path == $pattern ]]; then
                echo "dpkg excludes $path here ($pattern); let in for this check"
                apt+=(-o "DPkg::Options::=--path-include=$path")
                break
            fi
        done
    done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./|/|; /[^/]$/p')
done

step "apt-get install ${debs[*]}"
# New packages only: an upgrade of one already here is no "Inst name (".
mapfile -t pulled < <("${apt[@]}" -s install "${debs[@]}" \
    | sed -n 's/^Inst \([^ []*\) (.*/\1/p' | grep -vxE 'serie|serie-eval' || true)
installed=1
purge() {
    [ -n "${installed:-}" ] || return 0
    installed=
    # What the install pulled in goes too, unless something else asked for
    # it meanwhile: apt then marks it as installed by hand, or its removal
    # would take another package along.
    local auto targets=(serie serie-eval) plan
    auto=$(apt-mark showauto)
    for pkg in "${pulled[@]}"; do
        grep -qx "$pkg" <<<"$auto" && targets+=("$pkg")
    done
    plan=$("${apt[@]}" -s purge "${targets[@]}" | sed -n 's/^\(Inst\|Purg\|Remv\) \([^ ]*\).*/\1 \2/p' | sort)
    if [ "$plan" != "$(printf 'Purg %s\n' "${targets[@]}" | sort)" ]; then
        echo "the packages the install pulled in stay: removing them would touch others"
        targets=(serie serie-eval)
    fi
    "${apt[@]}" purge "${targets[@]}" </dev/null
}
trap purge EXIT
"${apt[@]}" install "${debs[@]}" </dev/null
echo "pulled in: ${pulled[*]:-nothing}"
mapfile -t files < <(dpkg -L serie serie-eval | grep -vx "/." | sort -u)
dirs=()
for path in "${files[@]}"; do
    [ -d "$path" ] && [ ! -L "$path" ] && dirs+=("$path")
done

step "serie-eval 2.5 3"
got=$(env -u LC_ALL -u LC_NUMERIC -u LANG /usr/bin/serie-eval 2.5 3)
echo "$got"
[ "$got" = $'2.50^1 + 2.50^2 + 2.50^3\nF(X) = 24.38' ] || fail "serie-eval 2.5 3"
/usr/bin/serie-eval --version
env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/serie --version
[ "$(/usr/bin/serie --version)" = "$(/usr/bin/serie-eval --version | sed 's/^serie-eval /serie /')" ] \
    || fail "serie and serie-eval disagree on the version"

step "serie --help and serie-eval -h, without a display"
env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/serie --help | head -n 1 | grep -qx 'Usage: serie \[options\]' \
    || fail "serie --help"
/usr/bin/serie-eval -h | head -n 1 | grep -q '^usage: serie-eval ' || fail "serie-eval -h"

# Each package's README is for the user who installed it: serie's about the
# window, its keys, the number format and the manual pages; serie-eval's
# about the command. Neither tells how to build the packages, nor links into
# the source tree's docs/.
# readme_has FILE PRESENT... -- ABSENT...
readme_has() {
    local readme=$1 line
    shift
    [ -f "$readme" ] || fail "no $readme"
    local text
    text=$(zcat "$readme")
    head -n 1 <<<"$text"
    local absent=
    for line in "$@"; do
        if [ "$line" = -- ]; then
            absent=1
        elif [ -z "$absent" ]; then
            grep -qF -- "$line" <<<"$text" || fail "$readme lacks \"$line\""
        else
            ! grep -qF -- "$line" <<<"$text" || fail "$readme has \"$line\""
        fi
    done
}
step "README of serie"
readme_has /usr/share/doc/serie/README.md.gz "# Serie" "### The window" "(Alt+A)" \
    "Enter in a box does not calculate" "Alt+L" "Esc" "Tab" "**Copiar**" "### The number format" \
    "man serie" "man serie-eval" -- "## Install" "scripts/" "## Developing" "](docs/" "![" \
    "[--decimal-separator=C]"
step "README of serie-eval"
readme_has /usr/share/doc/serie-eval/README.md.gz "# serie-eval" "$ serie-eval 2.5 3" \
    "F(X) = 24.38" "unknown option" "man serie-eval" -- "## Install" "scripts/" "### The window" \
    "Calcular" "](docs/"

for page in serie serie-eval; do
    step "man $page"
    text=$(MANWIDTH=80 man -P cat "$page" 2>&1) || fail "man $page: $text"
    head -n 8 <<<"$text"
    if ! grep -q "^NAME" <<<"$text" || ! grep -q "^EXIT STATUS" <<<"$text"; then
        fail "man $page"
    fi
done

step "desktop-file-validate and appstreamcli validate --no-net"
desktop-file-validate /usr/share/applications/io.github.serie.Serie.desktop
appstreamcli validate --no-net /usr/share/metainfo/io.github.serie.Serie.metainfo.xml

step "serie under a private X server"
start_serie() {
    /usr/bin/serie &
    local pid=$! window=
    for _ in $(seq 1 300); do
        window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || { echo "serie ended before showing its window" >&2; return 1; }
        sleep 0.1
    done
    [ -n "$window" ] || { echo "no window of serie" >&2; kill -KILL "$pid"; return 1; }
    echo "window \"$(xdotool getwindowname "$window")\" of process $pid"
    sleep 2
    kill -0 "$pid" 2>/dev/null || { echo "serie did not stay up" >&2; return 1; }
    kill -TERM "$pid"
    for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && { echo "serie did not end on SIGTERM" >&2; kill -KILL "$pid"; }
    local code=0
    wait "$pid" || code=$?
    echo "exit code after SIGTERM: $code"
    [ "$code" -eq 0 ]
}
export -f start_serie
scripts/with-display.sh bash -c start_serie || fail "serie under the display"

step "apt-get purge"
purge
for name in serie serie-eval; do
    state=$(dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null || true)
    [ -z "$state" ] || [ "$state" = not-installed ] || fail "$name is still $state"
done
left=0
for path in "${files[@]}"; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    if printf '%s\n' "${dirs[@]}" | grep -qxF "$path"; then
        dpkg -S "$path" >/dev/null 2>&1 && continue # a folder that other packages share
    fi
    echo "left behind: $path"
    left=1
done
after=$(ours)
if [ "$before" != "$after" ]; then
    diff <(echo "$before") <(echo "$after") || true
    left=1
fi
[ $left -eq 0 ] || fail "the purge left files behind"
echo "purged: none of the ${#files[@]} paths of the two packages is left but the folders others share"
echo "install check passed"

#!/bin/sh
# Runs a command as the unprivileged user "nobody" when started as root, whom
# permissions do not stop: rows about unreadable folders then test something.
# Ends with 77 (skipped) when not root, or when setpriv is missing.
# Usage: as_another_user.sh COMMAND [ARGUMENT...]
set -u
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
    echo "as_another_user.sh: needs root and setpriv; the plain run covers this user" >&2
    exit 77
fi
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/ "$@"; }
as_nobody test -x "$1" || {
    echo "as_another_user.sh: nobody cannot run $1 where it lies" >&2
    exit 77
}
as_nobody "$@"

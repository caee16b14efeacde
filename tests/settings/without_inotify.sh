#!/bin/sh
# Runs a command where the system gives no inotify watches (or no inotify
# instances) at all, as when the user's other programs have taken every one:
# in a user namespace of its own whose limit is set to 0, so that nothing
# outside it is touched. Ends with 77 (skipped) where user namespaces are not
# allowed.
# Usage: without_inotify.sh watches|instances COMMAND [ARGUMENT...]
set -u
kind=$1
shift
unshare --user --map-root-user true 2>/dev/null || {
    echo "without_inotify.sh: user namespaces are not allowed here" >&2
    exit 77
}
exec unshare --user --map-root-user sh -c '
    limit=/proc/sys/user/max_inotify_$0
    echo 0 2>/dev/null >"$limit" || {
        echo "without_inotify.sh: cannot lower $limit" >&2
        exit 77
    }
    exec "$@"' "$kind" "$@"

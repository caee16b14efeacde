# What the scripts share; sourced, not run.

# Compile and test jobs: SERIE_JOBS, else one per processor.
jobs=${SERIE_JOBS:-$(nproc)}

# A window mapped before the window manager runs is never framed or
# activated: wait until the manager on $DISPLAY announces itself on the root
# window (at most ten seconds).
wait_for_window_manager() {
    for _ in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    return 1
}

# A session of the program's own: runtime and configuration folders in a
# fresh folder $world, and a session bus; end_private_session ends it.
start_private_session() {
    world=$(mktemp -d)
    mkdir -m 700 "$world/run"
    mkdir "$world/config"
    export XDG_RUNTIME_DIR=$world/run XDG_CONFIG_HOME=$world/config
    DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$world/bus.pid")
    export DBUS_SESSION_BUS_ADDRESS
}
end_private_session() {
    kill "$(cat "$world/bus.pid")" 2>/dev/null || true
    rm -rf "$world"
}

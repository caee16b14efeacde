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

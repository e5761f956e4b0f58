# Sourced by the scripts that drive a window on a virtual display (xdotool).

# The visible top-level windows whose title matches, one id a line. xdotool dies of an X error
# when a window goes while it looks (wine makes and drops windows as a program starts and
# ends), so such a look finds nothing, and the callers look again.
windows_named() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null || true
}

# window_named TITLE [SECONDS]: waits for a visible top-level window whose title matches and
# prints its id, or nothing when none came in time (a minute by default: a program under wine
# on a loaded machine can take 20 s).
window_named() {
    local deadline=$((SECONDS + ${2:-60})) found
    while [ "$SECONDS" -lt "$deadline" ]; do
        found="$(windows_named "$1" | head -n 1)"
        if [ -n "$found" ]; then
            echo "$found"
            return
        fi
        sleep 0.2
    done
}

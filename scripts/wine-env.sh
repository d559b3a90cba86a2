# Sourced: the Wine environment of one build directory ($1, default build/win64).
# The prefix lives in the build directory; the display and the persistent wineserver
# are started by wine-harness and recorded there.
_dir=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../build/win64}" && pwd)
export WINEPREFIX="$_dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEARCH=win64
export QUORVEL_HARNESS="$_dir/harness"
if [ -f "$QUORVEL_HARNESS/display" ]; then export DISPLAY=":$(cat "$QUORVEL_HARNESS/display")"; fi
WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINE WINESERVER
unset _dir

# Starts Xvfb on a free display, recorded in $QUORVEL_HARNESS (display, xvfb.pid), and
# exports DISPLAY.
start_xvfb() {
    local h=$QUORVEL_HARNESS
    mkdir -p "$h"
    exec 3> "$h/display.tmp"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp > "$h/xvfb.log" 2>&1 &
    echo $! > "$h/xvfb.pid"
    for _ in $(seq 100); do [ -s "$h/display.tmp" ] && break; sleep 0.1; done
    exec 3>&-
    # Xvfb writes its display number once it serves it; no number, or no server, is a
    # start that failed.
    if [ ! -s "$h/display.tmp" ] || ! kill -0 "$(cat "$h/xvfb.pid")" 2> /dev/null; then
        echo "Xvfb did not come up:" >&2
        cat "$h/xvfb.log" >&2
        return 1
    fi
    tr -d '\n' < "$h/display.tmp" > "$h/display"
    export DISPLAY=":$(cat "$h/display")"
}

# Ends what start_xvfb and the Wine programs of this prefix started.
stop_wine_and_xvfb() {
    local h=$QUORVEL_HARNESS
    if [ -d "$WINEPREFIX" ]; then "$WINESERVER" -k 2> /dev/null || true; fi
    if [ -f "$h/xvfb.pid" ]; then kill "$(cat "$h/xvfb.pid")" 2> /dev/null || true; fi
    rm -f "$h/xvfb.pid" "$h/display" "$h/display.tmp"
}

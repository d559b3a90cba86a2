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

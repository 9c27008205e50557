#!/usr/bin/env bash
# The D3DX tests of the Windows build (d3dx_tests.exe, from tests/d3dx/) on Wine's own Direct3D 9,
# which draws with OpenGL on an Xvfb display of their own.
#   tests/wine/d3dx_tests.sh BUILD [GOOGLETEST-ARGUMENTS...]
#   BUILD  the folder scripts/build-windows.sh built (game/d3dx_tests.exe, and the Wine prefix
#          wineprefix/ that scripts/test-windows.sh makes)
# Every D3DX 9 DLL of Wine's is switched off, as for the game: the tests link our D3DX, and must
# not get Wine's by accident. They run from the repository root, where data/ is.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"

if (($# < 1)); then
    echo "usage: $0 BUILD [GOOGLETEST-ARGUMENTS...]" >&2
    exit 2
fi
build="$(cd "$1" && pwd)" || exit 2
shift
tests="$build/game/d3dx_tests.exe"
[[ -f "$tests" ]] || { echo "no $tests (scripts/build-windows.sh builds it)" >&2; exit 1; }
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
[[ -d "$WINEPREFIX/drive_c" ]] || { echo "no Wine prefix in $WINEPREFIX (scripts/test-windows.sh makes it)" >&2; exit 1; }
export WINEDLLOVERRIDES="winedbg.exe=d;$(seq -s, -f 'd3dx9_%g' 24 43)=d"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/d3dx-wine.XXXXXX")" || exit 1
xvfb_pid=""
cleanup() {
    timeout 20 wineserver -k 2>/dev/null
    timeout 20 wineserver -w 2>/dev/null
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts connections.
unset DISPLAY WAYLAND_DISPLAY
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
    [[ "$(head -n1 "$scratch/display" 2>/dev/null)" =~ ^[0-9]+$ ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[[ "$(head -n1 "$scratch/display" 2>/dev/null)" =~ ^[0-9]+$ ]] ||
    { cat "$scratch/xvfb.log" >&2; echo "Xvfb did not report a display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"

cd "$root" || exit 1
timeout --kill-after=10 600 wine "$tests" "$@" 2>&1 | tr -d '\r'

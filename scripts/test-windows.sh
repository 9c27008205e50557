#!/usr/bin/env bash
# The Windows build, tested on Linux (the "windows" step of scripts/test.sh):
#   1. the README's MinGW-w64 commands ("Building on Windows"), run as written from the root;
#   2. scripts/build-windows.sh: game.exe, the zip and the D3DX tests d3dx_tests.exe in
#      build-windows/ (GoogleTest built from Debian's googletest sources with MinGW-w64);
#   3. game.exe imports only Windows' own DLLs, d3d9.dll and winmm.dll: no D3DX DLL;
#   4. the D3DX tests (tests/d3dx/, the sources the Linux suite runs on the port's device) on
#      Wine's own Direct3D 9, on an Xvfb display, with every D3DX DLL of Wine's switched off
#      (tests/wine/d3dx_tests.sh);
#   5. the Wine cases (tests/wine/cases.sh), each from the unzipped package under Xvfb, with
#      every D3DX DLL of Wine's switched off;
#   6. the first frame of the level from the Linux build (build/game) and from game.exe under
#      Wine, compared pixel by pixel.
# Every part runs even when an earlier one failed (as far as it can); the exit status is
# non-zero if any failed. Failing Wine cases keep screenshots in build-windows/artifacts/.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-windows"
cd "$root" || exit 1

failed=()
part() {
    local name="$1"
    shift
    echo "---- $name"
    if ! "$@"; then
        echo "FAILED: $name" >&2
        failed+=("$name")
        return 1
    fi
}

# The first sh block after "MinGW-w64 on Linux" in the README's "Building on Windows" section.
readme_mingw_commands() {
    awk '
        /^## / { in_section = ($0 == "## Building on Windows") }
        in_section && /MinGW-w64 on Linux/ { found = 1 }
        found && !done && /^```/ { if (inside) { done = 1 } else { inside = 1 }; next }
        inside && !done { print }
    ' README.md
}

readme_commands_work() {
    local commands
    commands="$(readme_mingw_commands)"
    [[ -n "$commands" ]] || { echo "README.md: no MinGW-w64 commands under \"Building on Windows\"" >&2; return 1; }
    printf '    %s\n' "$commands"
    bash -euo pipefail -c "$commands" || return 1
    [[ -f "$build/game/game.exe" ]] ||
        { echo "the README's commands made no build-windows/game/game.exe" >&2; return 1; }
}

# Windows' own DLLs that game.exe may import, besides the two it must. D3DX is not one of them:
# Windows has never shipped it, so game.exe carries its own.
windows_dlls='kernel32|user32|gdi32|msvcrt|advapi32'
required_dlls=(d3d9.dll winmm.dll)

imports_are_windows_own() {
    local imports dll ok=0
    imports="$(x86_64-w64-mingw32-objdump -p "$build/game/game.exe" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]')"
    [[ -n "$imports" ]] || { echo "objdump lists no imports of game.exe" >&2; return 1; }
    echo "game.exe imports: $(tr '\n' ' ' <<<"$imports")"
    for dll in "${required_dlls[@]}"; do
        grep -qx "$dll" <<<"$imports" || { echo "game.exe does not import $dll" >&2; ok=1; }
    done
    while read -r dll; do
        [[ " ${required_dlls[*]} " == *" $dll "* ]] && continue
        [[ "$dll" =~ ^($windows_dlls)\.dll$ ]] ||
            { echo "game.exe imports $dll, which Windows does not have" >&2; ok=1; }
    done <<<"$imports"
    return "$ok"
}

# The prefix lives in the build folder; making it takes some 15 s the first time. Mono and
# Gecko are not needed and their installers would ask.
make_wine_prefix() {
    export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
    [[ -f "$WINEPREFIX/system.reg" ]] && return 0
    (unset DISPLAY; WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d" timeout 300 wineboot -i) \
        >"$build/wineboot.log" 2>&1
    local status=$?
    timeout 60 wineserver -k 2>/dev/null
    timeout 60 wineserver -w 2>/dev/null
    [[ $status -eq 0 && -f "$WINEPREFIX/system.reg" ]] ||
        { cat "$build/wineboot.log" >&2; echo "wineboot could not make $WINEPREFIX" >&2; return 1; }
}

wine_d3dx_tests() {
    bash "$root/tests/wine/d3dx_tests.sh" "$build"
}

wine_case() {
    E2E_ARTIFACTS_ROOT="$build/artifacts" E2E_TOTAL_SECONDS=150 \
        timeout --kill-after=10 200 bash "$root/tests/wine/cases.sh" "$build" "$1"
}

linux_game() {
    { [[ -f build/CMakeCache.txt ]] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug >/dev/null; } &&
        cmake --build build --target game --parallel "$(nproc)" >/dev/null
}

wine_cases=(title client_size_default client_size_from_settings escape_yes_quits close_request
    walk_to_end_tile missing_data_file fullscreen_focus_back)

if part "README's MinGW-w64 commands" readme_commands_work &&
    part "build-windows.sh" "$root/scripts/build-windows.sh" "$build"; then
    part "game.exe imports" imports_are_windows_own
    if part "Wine prefix" make_wine_prefix; then
        part "wine.d3dx_tests" wine_d3dx_tests
        for case in "${wine_cases[@]}"; do
            part "wine.$case" wine_case "$case"
        done
        if part "Linux game for the frame" linux_game; then
            export LINUX_GAME="$root/build/game"
            part "wine.same_frame_as_linux" wine_case same_frame_as_linux
        fi
    fi
fi

echo
if ((${#failed[@]})); then
    printf 'Windows build: FAILED %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "Windows build: built, packaged, and the D3DX tests, all Wine cases and the frame comparison passed on Wine"

#!/usr/bin/env bash
# Builds the game for 64-bit Windows with MinGW-w64 and packs it into a zip.
#   scripts/build-windows.sh [build-folder]      (default: build-windows/)
# 1. Lua 5.2 for Windows from Debian's lua5.2 source package (scripts/windows-lua.sh);
# 2. GoogleTest for Windows from Debian's googletest sources (scripts/windows-googletest.sh);
# 3. the game, the test helper window_info.exe and the D3DX tests d3dx_tests.exe with the
#    project's CMake Windows path and the toolchain file cmake/mingw-w64-x86_64.cmake, linked
#    statically with our own D3DX 9: game.exe imports only Windows' own DLLs, d3d9.dll and
#    winmm.dll;
# 4. BUILD/BraxGame-windows.zip: the folder BraxGame/ with game.exe, data/ and README.txt.
# Ends by printing the paths of game.exe, d3dx_tests.exe and the zip.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-windows}"
mkdir -p "$build"
build="$(cd "$build" && pwd)"

"$root/scripts/windows-lua.sh" "$build"
"$root/scripts/windows-googletest.sh" "$build"

cmake -S "$root" -B "$build/game" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DLUA_INCLUDE_DIR="$build/lua/include" -DLUA_LIBRARIES="$build/lua/lib/liblua5.2.a" \
    -DGTest_DIR="$build/googletest/lib/cmake/GTest" >/dev/null
cmake --build "$build/game" --parallel "$(nproc)"

# The package: unzipped anywhere, game.exe starts from its own folder, next to data/.
package="$build/package/BraxGame"
zip_file="$build/BraxGame-windows.zip"
rm -rf "$build/package" "$zip_file"
mkdir -p "$package"
cp "$build/game/game.exe" "$package/"
cp -r "$root/data" "$package/data"
sed 's/$/\r/' "$root/code/windows/package-readme.txt" >"$package/README.txt"
(cd "$build/package" && zip -q -r -X "$zip_file" BraxGame)

echo "game.exe: $build/game/game.exe"
echo "tests:    $build/game/d3dx_tests.exe"
echo "zip:      $zip_file"

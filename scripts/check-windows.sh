#!/usr/bin/env bash
# Windows compile check, with MinGW-w64 against the real Windows SDK headers (not
# our port), warnings as errors: every source of the engine and the game with our
# D3DX header (the default build) and with MinGW-w64's (GAME_MICROSOFT_D3DX=ON);
# our D3DX and d3dformats; and the resource script with windres.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cxx=x86_64-w64-mingw32-g++
windres=x86_64-w64-mingw32-windres
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Debian's Lua 5.2 headers: the -I folder that pkg-config names.
lua_include="$(pkg-config --cflags-only-I lua5.2 | sed -n 's/^ *-I\([^ ]*\).*/\1/p')"
[[ -f "$lua_include/lua.h" ]] || lua_include=/usr/include/lua5.2
# Only Lua's own headers may come from the Linux include folders.
mkdir -p "$out/lua"
cp "$lua_include"/lua.h "$lua_include"/luaconf.h "$lua_include"/lualib.h "$lua_include"/lauxlib.h "$out/lua/"
[[ -f "$lua_include/lua.hpp" ]] && cp "$lua_include/lua.hpp" "$out/lua/"

failed=0
count=0
compile() {
    count=$((count + 1))
    if ! "$cxx" -std=c++17 -Wall -Wextra -Werror -fsyntax-only "$@"; then
        echo "FAILED: ${*: -1}" >&2
        failed=1
    fi
}
ours=(-I"$root/code/d3dx9/include")
while IFS= read -r source; do
    compile -I"$root/code/game" -I"$out/lua" "${ours[@]}" "$source"
    compile -I"$root/code/game" -I"$out/lua" "$source"
done < <(find "$root/code/game" "$root/tests/windows" -name '*.cpp' 2>/dev/null | sort)
while IFS= read -r source; do
    compile "${ours[@]}" -I"$root/code/d3dformats" "$source"
done < <(find "$root/code/d3dx9" "$root/code/d3dformats" -name '*.cpp' ! -name '*_linux.cpp' ! -name '*_web.cpp' | sort)

if ! "$windres" -I"$root/data" "$root/code/windows/game.rc" -O coff -o "$out/game.res.o"; then
    echo "FAILED: code/windows/game.rc" >&2
    failed=1
fi

if ((failed)); then
    echo "Windows compile check failed" >&2
    exit 1
fi
echo "Windows compile check: $count compilations and the resource script with MinGW-w64"

#!/usr/bin/env bash
# Windows compile check: every source of the engine and the game compiled with
# MinGW-w64 against the real Windows SDK headers (not our port), warnings as
# errors, and the resource script compiled with windres.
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
while IFS= read -r source; do
    count=$((count + 1))
    if ! "$cxx" -std=c++17 -Wall -Wextra -Werror -fsyntax-only \
        -I"$root/code/game" -I"$out/lua" "$source"; then
        echo "FAILED: $source" >&2
        failed=1
    fi
done < <(find "$root/code/game" "$root/tests/windows" -name '*.cpp' 2>/dev/null | sort)

if ! "$windres" -I"$root/data" "$root/code/windows/game.rc" -O coff -o "$out/game.res.o"; then
    echo "FAILED: code/windows/game.rc" >&2
    failed=1
fi

if ((failed)); then
    echo "Windows compile check failed" >&2
    exit 1
fi
echo "Windows compile check: $count sources and the resource script compiled with MinGW-w64"

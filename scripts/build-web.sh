#!/bin/sh
# Builds the game for a web browser (WebAssembly and WebGL 2) into build-web/:
# index.html, game.js, game.wasm and game.data (data/ packed for the page).
#
# Everything comes from Debian: emscripten, and SDL2, Lua 5.2 and MojoShader
# from their Debian source packages, built once with emcc into
# build-web/deps/ (a second build starts at once). As root it installs what
# is missing (a deb-src entry beside Debian's own entry, emscripten, dpkg-dev).
#
#   scripts/build-web.sh [build-folder] [--tests]
#
# --tests also builds the unit tests that run under node (tests/web/unit).
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$ROOT/build-web"
WITH_TESTS=OFF
for argument in "$@"; do
    case "$argument" in
    --tests) WITH_TESTS=ON ;;
    -*) echo "build-web.sh: unknown option $argument" >&2; exit 2 ;;
    *) BUILD=$(mkdir -p "$argument" && cd "$argument" && pwd) ;;
    esac
done
DEPS="$BUILD/deps"
PREFIX="$DEPS/prefix"
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$JOBS" -gt 6 ] && JOBS=6

# The versions the game is built and tested with.
SDL_VERSION=2.26.5+dfsg-1
LUA_VERSION=5.2.4-3
MOJOSHADER_VERSION=0.0~hg1314+dfsg-1.1
GOOGLETEST_VERSION=1.12.1-0.2

# emcc's node does not search Debian's own modules.
export NODE_PATH=/usr/share/nodejs

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
        echo "build-web.sh: run as root, or install: $*" >&2; exit 1
    fi
}

# A deb-src entry for every deb entry of Debian's own sources, in a file of its own.
add_source_entries() {
    sources=/etc/apt/sources.list.d/debian.sources
    own=/etc/apt/sources.list.d/game-web-deb-src.sources
    if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src ' /etc/apt/sources.list; then
        return 1
    fi
    if [ -f "$sources" ]; then
        sed 's/^Types: deb$/Types: deb-src/' "$sources" | as_root tee "$own" >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            as_root tee /etc/apt/sources.list.d/game-web-deb-src.list >/dev/null
    fi
    return 0
}

install_tools() {
    missing=""
    command -v emcc >/dev/null || missing="$missing emscripten"
    command -v dpkg-source >/dev/null || missing="$missing dpkg-dev"
    command -v cmake >/dev/null || missing="$missing cmake"
    command -v python3 >/dev/null || missing="$missing python3"
    if add_source_entries || [ -n "$missing" ]; then
        as_root apt-get update
    fi
    if [ -n "$missing" ]; then
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
    fi
}

# Unpacks Debian's source package $1 at version $2 into $DEPS/src/$1 (once).
fetch_source() {
    package=$1
    version=$2
    target="$DEPS/src/$package"
    [ -f "$target/.unpacked-$version" ] && return 0
    rm -rf "$target" "$DEPS/download/$package"
    mkdir -p "$DEPS/download/$package" "$DEPS/src"
    (cd "$DEPS/download/$package" && apt-get source --download-only "$package=$version" >/dev/null)
    dsc=$(ls "$DEPS/download/$package"/*.dsc)
    dpkg-source --no-check -x "$dsc" "$target" >/dev/null
    touch "$target/.unpacked-$version"
}

build_sdl() {
    [ -f "$PREFIX/lib/libSDL2.a" ] && return 0
    fetch_source libsdl2 "$SDL_VERSION"
    emcmake cmake -S "$DEPS/src/libsdl2" -B "$DEPS/build/sdl2" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
        >"$DEPS/sdl2-configure.log"
    cmake --build "$DEPS/build/sdl2" --parallel "$JOBS" >"$DEPS/sdl2-build.log"
    cmake --install "$DEPS/build/sdl2" >/dev/null
}

build_lua() {
    [ -f "$PREFIX/lib/liblua5.2.a" ] && return 0
    fetch_source lua5.2 "$LUA_VERSION"
    src="$DEPS/src/lua5.2/src"
    out="$DEPS/build/lua"
    mkdir -p "$out" "$PREFIX/lib" "$PREFIX/include/lua5.2"
    # Debian's patch makes luaconf.h include a header of the multiarch package.
    printf '/* The web build loads no C modules: a name for the paths only. */\n#define DEB_HOST_MULTIARCH "wasm32-emscripten"\n' \
        >"$out/lua5.2-deb-multiarch.h"
    objects=""
    for file in "$src"/*.c; do
        name=$(basename "$file" .c)
        case "$name" in lua | luac) continue ;; esac
        emcc -std=gnu99 -O2 -DLUA_COMPAT_ALL -I"$out" -I"$src" -c "$file" -o "$out/$name.o"
        objects="$objects $out/$name.o"
    done
    emar rcs "$PREFIX/lib/liblua5.2.a" $objects
    cp "$src/lua.h" "$src/lualib.h" "$src/lauxlib.h" "$src/luaconf.h" "$src/lua.hpp" "$PREFIX/include/lua5.2/" 2>/dev/null ||
        cp "$src/lua.h" "$src/lualib.h" "$src/lauxlib.h" "$src/luaconf.h" "$PREFIX/include/lua5.2/"
    cp "$out/lua5.2-deb-multiarch.h" "$PREFIX/include/lua5.2/"
}

build_mojoshader() {
    [ -f "$PREFIX/lib/libmojoshader.a" ] && return 0
    fetch_source mojoshader "$MOJOSHADER_VERSION"
    emcmake cmake -S "$DEPS/src/mojoshader" -B "$DEPS/build/mojoshader" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=OFF -DCOMPILER_SUPPORT=OFF -DPROFILE_SPIRV=OFF -DPROFILE_GLSPIRV=OFF \
        -DPROFILE_METAL=OFF -DMOJOSHADER_VERSION=1314 -DMOJOSHADER_CHANGESET=hg-1314:3ddd9fca664f \
        >"$DEPS/mojoshader-configure.log"
    cmake --build "$DEPS/build/mojoshader" --parallel "$JOBS" --target mojoshader-static \
        >"$DEPS/mojoshader-build.log"
    # Included as <mojoshader/mojoshader.h>, as Debian installs it.
    mkdir -p "$PREFIX/lib" "$PREFIX/include/mojoshader"
    find "$DEPS/build/mojoshader" -name 'libmojoshader*.a' -exec cp {} "$PREFIX/lib/libmojoshader.a" \;
    cp "$DEPS/src/mojoshader"/mojoshader*.h "$PREFIX/include/mojoshader/"
}

build_googletest() {
    [ -f "$PREFIX/lib/libgtest.a" ] && return 0
    fetch_source googletest "$GOOGLETEST_VERSION"
    emcmake cmake -S "$DEPS/src/googletest" -B "$DEPS/build/googletest" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON \
        >"$DEPS/googletest-configure.log"
    cmake --build "$DEPS/build/googletest" --parallel "$JOBS" >"$DEPS/googletest-build.log"
    cmake --install "$DEPS/build/googletest" >/dev/null
}

install_tools
mkdir -p "$DEPS"
build_sdl
build_lua
build_mojoshader
[ "$WITH_TESTS" = ON ] && build_googletest

emcmake cmake -S "$ROOT" -B "$BUILD/game" -DCMAKE_BUILD_TYPE=Release -DGAME_WEB_DEPS="$PREFIX" \
    -DGAME_WEB_OUTPUT="$BUILD" -DGAME_BUILD_TESTS="$WITH_TESTS" >"$BUILD/configure.log" ||
    { cat "$BUILD/configure.log" >&2; exit 1; }
cmake --build "$BUILD/game" --parallel "$JOBS"
echo "build-web.sh: the page is $BUILD/index.html (serve the folder: scripts/play-web.sh)"

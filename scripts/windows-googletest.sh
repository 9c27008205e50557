#!/usr/bin/env bash
# GoogleTest for Windows: the sources of Debian's googletest package (/usr/src/googletest) built
# with MinGW-w64 into static libraries, for the D3DX tests that run on Wine's Direct3D 9.
#   scripts/windows-googletest.sh BUILD-FOLDER
# Leaves an installed GoogleTest in BUILD-FOLDER/googletest/ (include/, lib/libgtest.a,
# lib/libgtest_main.a); its CMake package is BUILD-FOLDER/googletest/lib/cmake/GTest, which the
# game's Windows build finds through GTest_DIR.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(mkdir -p "$1" && cd "$1" && pwd)"
install="$build/googletest"
source=/usr/src/googletest

fail() {
    echo "build-windows: $*" >&2
    exit 1
}

if [[ -f "$install/lib/libgtest.a" && -f "$install/lib/cmake/GTest/GTestConfig.cmake" ]]; then
    echo "GoogleTest for Windows: $install (already built)"
    exit 0
fi
[[ -f "$source/CMakeLists.txt" ]] ||
    fail "$source is missing: Debian's googletest package holds it (scripts/install-deps.sh installs it)"
command -v x86_64-w64-mingw32-g++ >/dev/null ||
    fail "x86_64-w64-mingw32-g++ is missing (scripts/install-deps.sh installs it)"

echo "Building GoogleTest $(dpkg-query -W -f='${Version}' googletest 2>/dev/null) for Windows with MinGW-w64"
# GoogleTest only, without GoogleMock, linked statically into the test executable like the C
# and C++ runtimes. Debian's MinGW-w64 compiler (the win32 thread model) has no std::mutex, of
# which GoogleTest's Notification is made: tests/windows/gtest_notification.h gives it one, and
# the tests that use this GoogleTest include it too (the root CMakeLists.txt).
notification="$root/tests/windows/gtest_notification.h"
rm -rf "$install"
mkdir -p "$install"
cmake -S "$source" -B "$install/build" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$install" \
    -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=ON \
    -DCMAKE_CXX_FLAGS="-include $notification" \
    >"$install/configure.log" 2>&1 || { cat "$install/configure.log" >&2; fail "cannot configure GoogleTest"; }
cmake --build "$install/build" --parallel "$(nproc)" >"$install/build.log" 2>&1 ||
    { cat "$install/build.log" >&2; fail "cannot build GoogleTest"; }
cmake --install "$install/build" >/dev/null
echo "GoogleTest for Windows: $install"

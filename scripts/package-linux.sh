#!/usr/bin/env bash
# Builds the game in Release with all of Debian's hardening flags and makes its Debian package from
# the install rules (cmake/LinuxPackage.cmake). Prints the package's path last.
#   scripts/package-linux.sh [build-folder]      (default: build-package/)
# Install it with: sudo apt install ./<the printed path>
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(realpath -m "${1:-$root/build-package}")"

export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
# Only what the package holds is built: CPack would otherwise build every target first.
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target game install_files
rm -f "$build_dir"/brax-zov1180_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
package="$(ls "$build_dir"/brax-zov1180_*.deb)"
echo "$package"

#!/usr/bin/env bash
# Configures and builds into the given folder (default: build/).
#   scripts/build.sh [build-folder] [extra cmake arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$root/build}"
shift || true
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"

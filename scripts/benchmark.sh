#!/usr/bin/env bash
# Builds the level benchmark in Release into build-release/ and runs the real
# level headless at 640 x 480 and at 1920 x 1080.
#   scripts/benchmark.sh [frames]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
frames="${1:-600}"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-release" --target level_benchmark -j2 >/dev/null
cd "$root"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
for size in "640 480" "1920 1080"; do
    set -- $size
    "$root/build-release/benchmarks/level_benchmark" --width "$1" --height "$2" --frames "$frames"
done

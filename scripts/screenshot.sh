#!/usr/bin/env bash
# Renders the level's first frames headless at 800 x 600 and writes the back
# buffer to docs/screenshot.png.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-release" --target level_benchmark -j2 >/dev/null
cd "$root"
mkdir -p docs
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$root/build-release/benchmarks/level_benchmark" --width 800 --height 600 --frames 30 \
    --screenshot docs/screenshot.png

#!/usr/bin/env bash
# The soak: builds the level soak with LeakSanitizer in build-soak/ (optimised,
# with debug information and assertions) and runs the real level headless for
# 100,000 frames at a small back-buffer size (160 x 120). Fails on a message from the game,
# on growth of its resident memory after the warm-up, or on a leak at exit.
#   scripts/soak.sh [extra level_soak options...]
#   SOAK_FRAMES=N scripts/soak.sh      # another number of frames
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$root/build-soak"
frames="${SOAK_FRAMES:-100000}"

# RelWithDebInfo without -DNDEBUG: the engine's assertions stay on.
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_BUILD_TESTS=OFF \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" \
    -DCMAKE_C_FLAGS="-fsanitize=leak -fno-omit-frame-pointer" \
    -DCMAKE_CXX_FLAGS="-fsanitize=leak -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=leak" >/dev/null
cmake --build "$build_dir" --target level_soak -j2 >/dev/null

# Mesa's driver stays loaded until the leak check, so its blocks are not
# reported as leaks of unknown origin; leaks inside system libraries that the
# game cannot free are suppressed by library name only.
export LD_PRELOAD="libEGL_mesa.so.0 /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so${LD_PRELOAD:+ $LD_PRELOAD}"
export LSAN_OPTIONS="suppressions=$root/tests/e2e/lsan.supp:print_suppressions=0:exitcode=23${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd "$root"
status=0
"$build_dir/soak/level_soak" --frames "$frames" "$@" || status=$?
if ((status == 23)); then
    echo "soak: FAILED: LeakSanitizer found leaks at exit (above)" >&2
elif ((status != 0)); then
    echo "soak: FAILED with status $status" >&2
fi
exit "$status"

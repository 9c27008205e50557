#!/usr/bin/env bash
# Installs what is missing, builds the game optimised (Release, -O3, in the folder the benchmark
# and screenshot scripts share: build-release/) and starts it from the repository root. A Debug
# build for the debugger: scripts/build.sh build, then build/game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-release" --target game --parallel "$(nproc)"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    cat >&2 <<'MSG'
There is no display to open the game's window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Run this command from a desktop session, or start a virtual display and a window manager first:
    Xvfb :99 -screen 0 1280x1024x24 & DISPLAY=:99 openbox & export DISPLAY=:99
and then run scripts/play.sh again (a screenshot tool or x11vnc shows what it draws).
MSG
    exit 1
fi

cd "$root"
exec "$root/build-release/game"

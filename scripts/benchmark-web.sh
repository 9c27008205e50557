#!/bin/sh
# The web game's benchmark (benchmarks/web/benchmark.mjs): builds the page
# (scripts/build-web.sh), installs the tests' browser driver (tests/web/) and
# measures it in headless Chromium.
#   scripts/benchmark-web.sh [runs]
# BENCH_CPUS (as taskset -c takes it, e.g. 0-1) keeps the browser on those CPUs;
# BENCH_SECONDS sets each phase (default 4 s).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/build-web.sh" >/dev/null
(cd "$ROOT/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
# What Asyncify costs in size: the same game linked without it (it cannot run
# so: its loop would never give the page a turn; the link's last step, the
# script's minifier, fails on the waits, after the .wasm is written).
NO_ASYNCIFY="$ROOT/build-web/no-asyncify"
emcmake cmake -S "$ROOT" -B "$NO_ASYNCIFY/game" -DCMAKE_BUILD_TYPE=Release -DGAME_WEB_DEPS="$ROOT/build-web/deps/prefix" \
    -DGAME_WEB_OUTPUT="$NO_ASYNCIFY" -DGAME_BUILD_TESTS=OFF -DGAME_WEB_ASYNCIFY=OFF >/dev/null
rm -f "$NO_ASYNCIFY/game.wasm"
cmake --build "$NO_ASYNCIFY/game" --parallel 6 --target game >/dev/null 2>&1 || true
if [ -f "$NO_ASYNCIFY/game.wasm" ]; then
    echo "game.wasm with Asyncify: $(wc -c <"$ROOT/build-web/game.wasm") bytes ($(gzip -9c "$ROOT/build-web/game.wasm" | wc -c) gzip);" \
        "without: $(wc -c <"$NO_ASYNCIFY/game.wasm") bytes ($(gzip -9c "$NO_ASYNCIFY/game.wasm" | wc -c) gzip)"
fi
if [ -n "${BENCH_CPUS:-}" ]; then
    exec taskset -c "$BENCH_CPUS" node "$ROOT/benchmarks/web/benchmark.mjs" "$@"
fi
exec node "$ROOT/benchmarks/web/benchmark.mjs" "$@"

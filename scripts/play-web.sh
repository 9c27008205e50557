#!/bin/sh
# Builds the web game (scripts/build-web.sh) and serves build-web/ on
# 127.0.0.1, printing the address to open in a browser. Ctrl+C stops it.
#   scripts/play-web.sh [port]
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
PORT=${1:-8080}
"$ROOT/scripts/build-web.sh"
echo "play-web.sh: open http://127.0.0.1:$PORT/ in a browser (Ctrl+C stops the server)"
cd "$ROOT/build-web"
exec python3 -m http.server "$PORT" --bind 127.0.0.1

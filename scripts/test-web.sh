#!/bin/sh
# The web game's tests: builds it with its node unit tests (scripts/build-web.sh
# --tests), runs those under node, then the page's cases in Debian's headless
# Chromium driven by playwright-core (tests/web/, the version pinned in its
# package-lock.json). Installs chromium and npm when they are missing.
#   scripts/test-web.sh
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
missing=""
command -v chromium >/dev/null || missing="$missing chromium"
command -v npm >/dev/null || missing="$missing npm"
if [ -n "$missing" ]; then
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi

"$ROOT/scripts/build-web.sh" --tests
status=0
echo "test-web.sh: the unit tests under node"
for test in "$ROOT"/build-web/unit/*.js; do
    [ -f "$test" ] || continue
    echo "== $(basename "$test" .js)"
    (cd "$ROOT" && node tests/web/unit/run.mjs "$test") || status=1
done

echo "test-web.sh: the page in headless Chromium"
cd "$ROOT/tests/web"
npm ci --no-audit --no-fund --loglevel=error
node --test --test-concurrency=1 cases.test.mjs || status=1
exit $status

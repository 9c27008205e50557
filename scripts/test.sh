#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   0. the house style of every C++ file (scripts/check-format.sh, clang-format 16);
#   1. the test suite (unit, rendering, data and end-to-end tests) in build/;
#   2. the same suite, and a short soak of the level, under AddressSanitizer,
#      LeakSanitizer and UndefinedBehaviorSanitizer in build-sanitize/;
#   3. a bounded libFuzzer run of every file reader in build-fuzz/;
#   4. the long soak of the level under LeakSanitizer in build-soak/;
#   5. the Windows build in build-windows/: game.exe built with MinGW-w64 and packed into a zip,
#      the D3DX tests run on Wine's Direct3D 9, the game run under Wine from the unzipped
#      package, its first frame compared with the Linux one;
#   6. the game in a web browser (scripts/test-web.sh): built with emscripten into build-web/, its
#      unit tests under node, the page in headless Chromium.
#
#   scripts/test.sh            everything (about half an hour on two cores)
#   scripts/test.sh --quick    only steps 0 and 1, without the Debian package's test
# Every step runs even when an earlier one failed; the summary at the end
# names the failed steps and the exit status is non-zero if any failed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

quick=0
case "${1:-}" in
    "") ;;
    --quick) quick=1 ;;
    *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh"

results=()
failed=0
step() {
    local name="$1"
    shift
    echo
    echo "==== $name"
    local started=$SECONDS
    if "$@"; then
        results+=("passed  $name ($((SECONDS - started)) s)")
    else
        results+=("FAILED  $name ($((SECONDS - started)) s)")
        failed=1
    fi
}

suite() {
    # The package's test builds the game again in Release: only the full run has it.
    local filter=()
    ((quick == 0)) || filter=(-LE package)
    "$root/scripts/build.sh" "$root/build" &&
        (cd "$root/build" && ctest --output-on-failure --timeout 300 -j "$(nproc)" "${filter[@]}")
}

step "format" "$root/scripts/check-format.sh"
step "test suite" suite
if ((quick == 0)); then
    step "sanitizers" "$root/scripts/sanitize.sh"
    step "fuzzing" "$root/scripts/fuzz.sh"
    step "soak" "$root/scripts/soak.sh"
    step "windows" "$root/scripts/test-windows.sh"
    step "web" "$root/scripts/test-web.sh"
fi

echo
echo "==== summary"
printf '%s\n' "${results[@]}"
exit "$failed"

#!/usr/bin/env bash
# Builds the whole project and its tests with AddressSanitizer, LeakSanitizer
# and UndefinedBehaviorSanitizer in build-sanitize/ and runs every test there,
# the end-to-end cases under Xvfb included. Fails when a test fails or when
# any process of the run (a test, a death test's child, the game, a tool)
# wrote a sanitizer report.
#   scripts/sanitize.sh [extra ctest arguments...]
#   SANITIZE_SOAK_FRAMES=N   frames of the level soak run after the tests
#
# Left out, each for its reason:
#   windows.compile_check  compiles with MinGW-w64 for Windows and runs nothing
#                          of ours; there is nothing to sanitize.
#   e2e.package            builds and runs the Release package, not this build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$root/build-sanitize"
reports="$build_dir/sanitizer-reports"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON >/dev/null
cmake --build "$build_dir" -j2

# Reports go to files of their own (one per process) as well as making the
# process fail: a death test's child or a tool run by a test could otherwise
# report into output nobody reads.
rm -rf "$reports"
mkdir -p "$reports"

# Mesa's driver is kept loaded until the leak check, so its blocks are not
# reported as leaks of unknown origin. With it preloaded, the ASan runtime is
# no longer first in the library list, which ASan then must be told to allow.
# Leaks inside system libraries that the game cannot free are suppressed by
# library name only (tests/e2e/lsan.supp); our own code is never suppressed.
export LD_PRELOAD="libEGL_mesa.so.0 /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so${LD_PRELOAD:+ $LD_PRELOAD}"
# A report ends the process with status 66, which no test expects (the game's
# own statuses are 0, 1 and 255), so it fails the test that made it too.
export ASAN_OPTIONS="exitcode=66:verify_asan_link_order=0:detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:log_path=$reports/asan:log_exe_name=1"
export LSAN_OPTIONS="suppressions=$root/tests/e2e/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="exitcode=66:halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan:log_exe_name=1"

cd "$build_dir"
status=0
ctest --output-on-failure --timeout 600 -j2 -E '^(windows\.compile_check|e2e\.package)$' "$@" || status=$?

# A short soak of the real level: many turns with every key and toggle, under
# the same sanitizers. Resident memory is judged by scripts/soak.sh, not here:
# AddressSanitizer's quarantine makes it grow by design.
echo "sanitize: the level soak, ${SANITIZE_SOAK_FRAMES:-3000} frames"
(cd "$root" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$build_dir/soak/level_soak" --frames "${SANITIZE_SOAK_FRAMES:-3000}" --tolerance-kib none) || status=1

if compgen -G "$reports/*" >/dev/null; then
    echo "sanitize: sanitizer reports were written:" >&2
    for report in "$reports"/*; do
        echo "==== $report" >&2
        cat "$report" >&2
    done
    status=1
fi
if ((status == 0)); then
    echo "sanitize: every test passed with no sanitizer report"
fi
exit "$status"

#!/usr/bin/env bash
# Runs a test executable on one of the drivers of drivers.sh, headless:
#   run_tests.sh DRIVER DISCARDING_SWAP GL_PROBE TEST_EXECUTABLE [GoogleTest options...]
# First checks with GL_PROBE that Mesa made the context the driver stands for, then runs the
# executable with the driver's environment, leaving out the cases that cannot give Direct3D's
# pixels there (each named with its cause).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=drivers.sh
source "$here/drivers.sh"

if (($# < 4)); then
    echo "usage: $0 DRIVER DISCARDING_SWAP GL_PROBE TEST_EXECUTABLE [options...]" >&2
    exit 2
fi
driver="$1" discarding_swap="$2" gl_probe="$3" executable="$4"
shift 4

environment=()
while IFS= read -r line; do
    environment+=("$line")
done < <(driver_environment "$driver" "$discarding_swap")
((${#environment[@]})) || exit 2

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Mesa writes its warnings (an extension it cannot take away) to standard output too.
context="$(env "${environment[@]}" "$gl_probe" | grep -F ' | ' | tail -n 1)" || {
    echo "driver $driver: no GL context could be made" >&2
    exit 1
}
expected="$(driver_expected_context "$driver")"
if ! [[ "$context" =~ $expected ]]; then
    echo "driver $driver: the context is \"$context\", not what the emulation makes (/$expected/)" >&2
    exit 1
fi
echo "driver $driver: $context"

excluded=()
while read -r pattern cause; do
    [[ -n "$pattern" ]] || continue
    echo "left out on $driver: $pattern: $cause"
    excluded+=("$pattern")
done < <(driver_excluded_cases "$driver")
filter=()
if ((${#excluded[@]})); then
    filter=("--gtest_filter=-$(IFS=:; echo "${excluded[*]}")")
fi
exec env "${environment[@]}" "$executable" "${filter[@]}" "$@"

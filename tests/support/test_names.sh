#!/usr/bin/env bash
# Every test executable names its tests the same way from run to run, and
# shows no parameter by its bytes: each executable's --gtest_list_tests is
# taken twice (two processes, so two address layouts) and compared, and a
# "GetParam() = N-byte object" line fails the check. A parameter struct gets
# a PrintTo beside it, which GoogleTest uses for the list.
#   test_names.sh EXECUTABLE...
set -uo pipefail
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
for executable in "$@"; do
    name="$(basename "$executable")"
    for run in 1 2; do
        if ! "$executable" --gtest_list_tests --gtest_also_run_disabled_tests >"$scratch/$name.$run" 2>&1; then
            echo "FAIL: $name --gtest_list_tests ended with an error:" >&2
            cat "$scratch/$name.$run" >&2
            failures=$((failures + 1))
            continue 2
        fi
    done
    if ! diff -u "$scratch/$name.1" "$scratch/$name.2" >"$scratch/$name.diff"; then
        echo "FAIL: $name lists its tests differently from one run to the next:" >&2
        head -40 "$scratch/$name.diff" >&2
        failures=$((failures + 1))
    fi
    if grep -n 'GetParam() = [0-9]*-byte object' "$scratch/$name.1" >"$scratch/$name.bytes"; then
        echo "FAIL: $name shows parameters by their bytes (give the parameter's type a PrintTo):" >&2
        head -20 "$scratch/$name.bytes" | cut -c1-200 >&2
        failures=$((failures + 1))
    fi
    echo "$name: $(grep -c '^  ' "$scratch/$name.1") tests, the same names in both lists"
done
if ((failures > 0)); then
    echo "$failures failures" >&2
    exit 1
fi

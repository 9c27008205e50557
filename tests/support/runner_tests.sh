#!/usr/bin/env bash
# The test runner (support/headless_main.cpp), run on the probe's tests
# (support/runner_probe.cpp): a test that hangs ends at its time limit with
# its name, the limit and its output shown, and no process of a run outlives
# its runner, whatever signal ends the runner.
#   runner_tests.sh PROBE_EXECUTABLE
set -uo pipefail
probe="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
hang=RunnerProbe.DISABLED_PrintsThenHangs
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# True while the process exists and is not a zombie.
alive() {
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    stat="${stat##*) }"
    [[ "${stat:0:1}" != "Z" ]]
}

# wait_until SECONDS COMMAND...: polls COMMAND every 0.1 s.
wait_until() {
    local tenths=$(($1 * 10))
    shift
    while ((tenths-- > 0)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

none_alive() {
    local pid
    for pid in "$@"; do
        alive "$pid" && return 1
    done
    return 0
}

# expect_processes_end PIDFILE WHAT: the test's process and the one it started are gone.
expect_processes_end() {
    local pids
    mapfile -t pids <"$1" 2>/dev/null || { fail "$2: the probe never wrote its processes"; return; }
    wait_until 10 none_alive "${pids[@]}" || fail "$2: processes ${pids[*]} outlived the runner"
}

echo "== a hanging test ends at its limit, alone and among others"
for filter in "$hang" 'RunnerProbe.DISABLED_*'; do
    pids="$scratch/pids-limit"
    rm -f "$pids"
    started=$SECONDS
    GAME_TEST_TIME_LIMIT=2 RUNNER_PROBE_PIDS="$pids" timeout 60 "$probe" --gtest_also_run_disabled_tests \
        --gtest_filter="$filter" >"$scratch/out" 2>&1
    status=$?
    cat "$scratch/out"
    ((status != 0 && status != 124)) || fail "$filter: the runner ended with status $status"
    ((SECONDS - started < 30)) || fail "$filter: the run took $((SECONDS - started)) s with a limit of 2 s"
    grep -qF "[ TIMEOUT  ] $hang did not end within its time limit of 2 s" "$scratch/out" ||
        fail "$filter: the runner did not name the test and its limit"
    grep -qF "the probe is running and now waits forever" "$scratch/out" ||
        fail "$filter: the runner did not show the test's output"
    if [[ "$filter" != "$hang" ]]; then
        grep -qF "[       OK ] RunnerProbe.DISABLED_Passes" "$scratch/out" || fail "the other test did not pass"
    fi
    expect_processes_end "$pids" "$filter at its limit"
done

# SIGINT and SIGQUIT are left out: a script's background job starts with them ignored, and the
# runner keeps a signal ignored that it was started ignoring.
for signal in TERM HUP USR1 KILL; do
    echo "== the runner ended by SIG$signal"
    pids="$scratch/pids-$signal"
    GAME_TEST_TIME_LIMIT=600 RUNNER_PROBE_PIDS="$pids" "$probe" --gtest_also_run_disabled_tests \
        --gtest_filter="$hang" >"$scratch/out-$signal" 2>&1 &
    runner=$!
    wait_until 30 test -f "$pids" || fail "SIG$signal: the probe did not start"
    kill -s "$signal" "$runner"
    if ! wait_until 10 eval '! alive $runner'; then
        fail "SIG$signal did not end the runner"
        kill -s KILL "$runner"
    fi
    wait "$runner" 2>/dev/null
    expect_processes_end "$pids" "SIG$signal"
done

if ((failures > 0)); then
    echo "$failures failures" >&2
    exit 1
fi
echo "the runner ends hanging tests and every process of a run"

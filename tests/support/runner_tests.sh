#!/usr/bin/env bash
# The test runner (support/headless_main.cpp), run on the probe's tests
# (support/runner_probe.cpp): a test that hangs or prints without end ends at
# its time limit with its name, the limit and its output shown (the first and
# last part of it), sharding runs each selected test on exactly one shard or
# is refused, and no process of a run outlives its runner, whatever signal
# ends the runner.
#   runner_tests.sh PROBE_EXECUTABLE
set -uo pipefail
probe="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
hang=RunnerProbe.DISABLED_PrintsThenHangs
printer=RunnerProbe.DISABLED_PrintsWithoutEnd
passing=(RunnerProbe.DISABLED_Passes RunnerProbe.DISABLED_PassesToo RunnerProbe.DISABLED_PassesAsWell)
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

echo "== a test printing without end ends at its limit, its output cut in the middle"
for filter in "$printer" "RunnerProbe.DISABLED_Passes:$printer"; do
    started=$SECONDS
    GAME_TEST_TIME_LIMIT=2 timeout 60 "$probe" --gtest_also_run_disabled_tests --gtest_filter="$filter" \
        >"$scratch/out" 2>&1
    status=$?
    size=$(stat -c %s "$scratch/out")
    head -c 2000 "$scratch/out"
    echo
    echo "[... $size bytes in all; the last lines:]"
    tail -n 4 "$scratch/out"
    ((status != 0 && status != 124)) || fail "$filter: the runner ended with status $status"
    ((SECONDS - started < 30)) || fail "$filter: the run took $((SECONDS - started)) s with a limit of 2 s"
    grep -aqF "[ TIMEOUT  ] $printer did not end within its time limit of 2 s" "$scratch/out" ||
        fail "$filter: the runner did not name the test and its limit"
    grep -aqF "the probe starts printing" "$scratch/out" || fail "$filter: the first part of the output is missing"
    grep -aqE "^\[ \.\.\. [0-9]+ bytes of output dropped" "$scratch/out" ||
        fail "$filter: the runner did not say how much output it dropped"
    sed -n '/bytes of output dropped/,$p' "$scratch/out" >"$scratch/rest"
    grep -aqF "and goes on" "$scratch/rest" ||
        fail "$filter: the last part of the output is missing"
    ((size < 2 * 1024 * 1024)) || fail "$filter: the runner wrote $size bytes of output"
done

echo "== sharding: each selected test runs on exactly one shard"
for total in 1 2 3 4; do
    ran="$scratch/ran-$total"
    reported="$scratch/reported-$total"
    rm -f "$ran" "$reported"
    for ((index = 0; index < total; ++index)); do
        rm -f "$scratch/status-file"
        GTEST_TOTAL_SHARDS=$total GTEST_SHARD_INDEX=$index GTEST_SHARD_STATUS_FILE="$scratch/status-file" \
            RUNNER_PROBE_RAN="$ran" timeout 60 "$probe" --gtest_also_run_disabled_tests \
            --gtest_filter='RunnerProbe.DISABLED_Pass*' >"$scratch/out" 2>&1 ||
            { cat "$scratch/out"; fail "shard $index of $total failed"; }
        [[ -f "$scratch/status-file" ]] || fail "shard $index of $total: the runner did not write the shard status file"
        grep -aoE '^\[       OK \] [^ ]+' "$scratch/out" | sed 's/^.* //' >>"$reported"
        # One test alone is run with its output shown, without the runner's OK line.
        if ! grep -aqE '^\[       OK \]' "$scratch/out"; then
            grep -aoE '^\[ RUN      \] [^ ]+' "$scratch/out" | sed 's/^.* //' >>"$reported"
        fi
    done
    expected="$(printf '%s\n' "${passing[@]}" | sort)"
    [[ "$(sort "$ran" 2>/dev/null)" == "$expected" ]] ||
        fail "$total shards ran these tests, each test must run once: $(sort "$ran" 2>/dev/null | tr '\n' ' ')"
    [[ "$(sort "$reported")" == "$expected" ]] ||
        fail "$total shards reported these tests as passed: $(sort "$reported" | tr '\n' ' ')"
done

echo "== sharding variables that make no shard are refused"
for variables in "GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=2" "GTEST_TOTAL_SHARDS=0 GTEST_SHARD_INDEX=0" \
    "GTEST_TOTAL_SHARDS=2" "GTEST_SHARD_INDEX=1" "GTEST_TOTAL_SHARDS=two GTEST_SHARD_INDEX=0"; do
    rm -f "$scratch/ran-refused"
    env $variables RUNNER_PROBE_RAN="$scratch/ran-refused" timeout 60 "$probe" --gtest_also_run_disabled_tests \
        --gtest_filter='RunnerProbe.DISABLED_Pass*' >"$scratch/out" 2>&1
    status=$?
    ((status != 0)) || fail "$variables: the runner passed"
    grep -qF "the test runner cannot shard with" "$scratch/out" || fail "$variables: no message says why"
    [[ ! -e "$scratch/ran-refused" ]] || fail "$variables: tests ran"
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
echo "the runner ends hanging and printing tests, shards its selection, and ends every process of a run"

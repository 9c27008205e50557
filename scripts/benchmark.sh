#!/usr/bin/env bash
# Times the game the way a player meets it, on its own Xvfb display with openbox:
#   scripts/benchmark.sh [runs]        (default 3; BENCH_SECONDS sets each phase, default 4)
# BENCH_CPU_SETS lists the CPU sets (taskset's lists, "all" for no restriction) every program
# runs on, one after the other in each run, for example BENCH_CPU_SETS="0-1 all" (default "all").
# BENCH_AUDIO=dummy gives the programs SDL's dummy audio driver; by default they meet the
# machine's own sound set-up (or the lack of one), as a player's start does.
# Builds the native game in Release (build-release/) and, when scripts/build-windows.sh is there,
# the Windows build (build-windows/, run under Wine with the prefix build-windows/wineprefix).
# Then, interleaved, each run starts at 640 x 480 and at 1920 x 1080:
#   bare    a bare SDL2 window with an OpenGL context (benchmarks/bare_window.cpp): the floor
#   native  the game on the port
#   gl33    the game on the port, on Mesa's emulation of OpenGL 3.3 without the 4.x extras
#   es30    the game on the port, on an OpenGL ES 3.0 context (tests/drivers/drivers.sh)
#   wine    game.exe under Wine (WINEDEBUG=-all, winedbg disabled)
#   replay  glretrace replaying an apitrace trace of the native game standing idle
# and measures start-up (launch to the first presented frame), frames per second idle and
# walking (W held), the CPU time per frame over the same windows (the presenting process's user
# and system time, wineserver's added for Wine), the 99th percentile of the frame times, and the
# presenting process's resident memory (VmRSS, after the idle phase) and its peak resident memory
# (VmHWM, the highest VmRSS since it started, read at the end of the last phase).
# Every program counts its frames the same way: benchmarks/frame_counter.cpp is preloaded and
# stamps each glXSwapBuffers (eglSwapBuffers on ES), the call every one of them presents with.
# Prints medians and spreads (min..max) and the ratios. A benchmark, not a test.
# BENCH_PROGRAMS picks some of them, for example BENCH_PROGRAMS="bare native" while working on start-up.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-3}"
seconds="${BENCH_SECONDS:-4}"
programs=" ${BENCH_PROGRAMS:-bare native gl33 es30 wine replay} "
read -r -a cpu_sets <<<"${BENCH_CPU_SETS:-all}"
wanted() { [[ "$programs" == *" $1 "* ]]; }
title="Brax's ZOV1180 Game"
# The drivers' environments: the same emulations as the tests' driver matrix.
# shellcheck source=../tests/drivers/drivers.sh
source "$root/tests/drivers/drivers.sh"

"$root/scripts/install-deps.sh" "$root/scripts/benchmark-packages.txt" || exit 1

release="$root/build-release"
cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF >/dev/null || exit 1
cmake --build "$release" --target game frame_counter bare_window --parallel "$(nproc)" >/dev/null || exit 1
counter="$release/benchmarks/libframe_counter.so"

bench="$release/bench"
rm -rf "$bench"
mkdir -p "$bench/native" "$bench/frames"
ln -s "$root/data" "$bench/native/data"

# The Windows build, when it can be built; its Wine prefix is made as scripts/test-windows.sh does.
windows="$root/build-windows"
wine_game=""
wine_prefix="$windows/wineprefix"
# Only the Wine processes get the prefix in their environment: that is how cleanup finds them.
wine_env=(env WINEPREFIX="$wine_prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe=d")
if wanted wine && [[ -x "$root/scripts/build-windows.sh" ]]; then
    echo "Building the Windows build (log: $bench/build-windows.log)"
    if "$root/scripts/build-windows.sh" "$windows" >"$bench/build-windows.log" 2>&1; then
        if [[ ! -f "$wine_prefix/system.reg" ]]; then
            (unset DISPLAY; export WINEPREFIX="$wine_prefix" WINEDEBUG=-all
                WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d" timeout 300 wineboot -i
                timeout 60 wineserver -w) >"$bench/wineboot.log" 2>&1
        fi
        if [[ -f "$wine_prefix/system.reg" ]] && unzip -q "$windows/BraxGame-windows.zip" -d "$bench/wine"; then
            wine_game="$bench/wine/BraxGame"
        else
            echo "No Wine prefix or package: the Windows build is left out" >&2
        fi
    else
        echo "scripts/build-windows.sh failed (see $bench/build-windows.log): the Windows build is left out" >&2
    fi
fi

xvfb_pid="" wm_pid="" wineserver_pid="" program_pid=""

stop_pid() {
    local pid="$1" i
    [[ -z "$pid" ]] && return 0
    kill -TERM "$pid" 2>/dev/null
    for ((i = 0; i < 50; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    { wait "$pid"; } 2>/dev/null
    return 0
}

# The processes Wine started for this prefix (services.exe, explorer.exe, ...), found by the
# WINEPREFIX in their environment.
stop_wine_processes() {
    [[ -z "$wine_game" ]] && return 0
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid="${environ#/proc/}"
        pid="${pid%/environ}"
        [[ "$pid" == "$$" ]] && continue
        if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$wine_prefix"; then
            kill -KILL "$pid" 2>/dev/null
        fi
    done
}

cleanup() {
    stop_pid "$program_pid"
    stop_pid "$wineserver_pid"
    stop_wine_processes
    stop_pid "$wm_pid"
    stop_pid "$xvfb_pid"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The font path the tests pin (tests/e2e/lib.sh): the machine's font packages change nothing.
Xvfb -displayfd 3 -screen 0 2048x1280x24 -nolisten tcp -noreset -fp /usr/share/fonts/X11/Type1,built-ins 3>"$bench/display" >"$bench/xvfb.log" 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
    [[ "$(head -n1 "$bench/display" 2>/dev/null)" =~ ^[0-9]+$ ]] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$bench/display")"
openbox --sm-disable >"$bench/openbox.log" 2>&1 &
wm_pid=$!
for ((i = 0; i < 100; i++)); do
    wmctrl -m >/dev/null 2>&1 && break
    sleep 0.1
done
if [[ -n "$wine_game" ]]; then
    # A wineserver kept for the whole benchmark: each Wine start finds it running, as a
    # second start of a Windows program on a desktop does.
    "${wine_env[@]}" wineserver -p -f >"$bench/wineserver.log" 2>&1 &
    wineserver_pid=$!
fi
if [[ "${BENCH_AUDIO:-}" == dummy ]]; then
    export SDL_AUDIODRIVER=dummy
else
    unset SDL_AUDIODRIVER
fi
clock_ticks="$(getconf CLK_TCK)"
cpu_set="all"
# The words that put a command on the current CPU set (none for "all").
on_cpus_prefix() {
    [[ "$cpu_set" == all ]] || echo "taskset -c $cpu_set"
}
# on_cpus COMMAND...: runs the command on the current CPU set.
on_cpus() {
    if [[ "$cpu_set" == all ]]; then
        "$@"
    else
        taskset -c "$cpu_set" "$@"
    fi
}

now_ns() { date +%s%N; }

# The record of the process that presented most, as "pid first_ns last_ns count".
frame_record() {
    local file best="" best_count=-1 values
    for file in "$bench/frames"/frames.*; do
        [[ -f "$file" ]] || continue
        values="$(od -An -t u8 -N 24 -w24 "$file" 2>/dev/null | xargs)"
        set -- $values
        [[ $# -eq 3 ]] || continue
        if (($3 > best_count)); then
            best_count=$3
            best="${file##*.} $1 $2 $3"
        fi
    done
    echo "$best"
}

# The counter stamps the first frame itself, so this only needs to notice it: it looks for the
# record's file with the shell's own tests, starting no process that would compete with the
# starting program for the CPU.
wait_for_first_frame() {
    local i records
    for ((i = 0; i < 300; i++)); do
        records=("$bench/frames"/frames.*)
        if [[ -e "${records[0]}" ]]; then
            sleep 0.1
            frame_record
            return 0
        fi
        kill -0 "$program_pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# The user and system time of the given processes so far, in clock ticks.
cpu_ticks() {
    local pid total=0 ticks
    for pid in "$@"; do
        # The fields after the command's name, which may hold spaces: utime and stime are 12 and 13.
        ticks="$(sed 's/^.*) //' "/proc/$pid/stat" 2>/dev/null | awk '{ print $12 + $13 }')"
        total=$((total + ${ticks:-0}))
    done
    echo "$total"
}

# The frame-time histogram of a process's record, one count per 0.1 ms.
frame_times() {
    od -An -t u8 -j 24 -v "$bench/frames/frames.$1" 2>/dev/null | xargs -n1
}

# Over SECONDS from now, from two readings of the presenting process's record and CPU times:
# prints "frames_per_second cpu_ms_per_frame p99_frame_ms".
measure() {
    local span="$1" a b pid cpu_a cpu_b
    local others=()
    [[ "$2" == wine && -n "$wineserver_pid" ]] && others+=("$wineserver_pid")
    a="$(frame_record)"
    set -- $a
    pid="$1"
    cpu_a="$(cpu_ticks "$pid" "${others[@]}")"
    frame_times "$pid" >"$bench/times.a"
    sleep "$span"
    b="$(frame_record)"
    cpu_b="$(cpu_ticks "$pid" "${others[@]}")"
    frame_times "$pid" >"$bench/times.b"
    set -- $a $b
    awk -v c1="$4" -v t1="$3" -v c2="$8" -v t2="$7" -v cpu="$((cpu_b - cpu_a))" -v tick="$clock_ticks" '
        FNR == NR { before[FNR] = $1; next }
        { count[FNR] = $1 - before[FNR]; total += count[FNR] }
        END {
            frames = c2 - c1
            if (t2 <= t1 || frames <= 0) { print "- - -"; exit }
            p99 = "-"
            for (i = 1; total > 0 && i in count; i++) { sum += count[i]; if (sum >= 0.99 * total) { p99 = sprintf("%.1f", i / 10); break } }
            printf "%.1f %.2f %s", frames / ((t2 - t1) / 1e9), cpu * 1000 / tick / frames, p99
        }' "$bench/times.a" "$bench/times.b"
}

rss_mb() {
    awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null || echo "-"
}

# The highest resident memory the process has had so far: start-up and loading included.
peak_rss_mb() {
    awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null || echo "-"
}

game_window() {
    xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1
}

# Closes the game's window as its close button would, then waits for the program to end.
close_program() {
    local window="$1" i
    [[ -n "$window" ]] && wmctrl -i -c "$window" 2>/dev/null
    for ((i = 0; i < 150; i++)); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    stop_pid "$program_pid"
    program_pid=""
}

write_settings() {
    printf 'width = %s\nheight = %s\nfullscreen = false\n' "$2" "$3" >"$1/settings.ini"
}

# start KIND WIDTH HEIGHT: starts the program with the frame counter preloaded.
start_program() {
    rm -f "$bench/frames"/frames.*
    case "$1" in
    bare)
        FRAME_COUNTER_DIR="$bench/frames" LD_PRELOAD="$counter" \
            on_cpus "$release/benchmarks/bare_window" "$2" "$3" $((seconds + 2)) >/dev/null 2>&1 &
        ;;
    native)
        write_settings "$bench/native" "$2" "$3"
        (cd "$bench/native" && FRAME_COUNTER_DIR="$bench/frames" LD_PRELOAD="$counter" \
            exec $(on_cpus_prefix) "$release/game" >/dev/null 2>&1 </dev/null) &
        ;;
    gl33 | es30)
        write_settings "$bench/native" "$2" "$3"
        local driver_env=()
        mapfile -t driver_env < <(driver_environment "$1")
        (cd "$bench/native" && FRAME_COUNTER_DIR="$bench/frames" LD_PRELOAD="$counter" \
            exec env "${driver_env[@]}" $(on_cpus_prefix) "$release/game" >/dev/null 2>&1 </dev/null) &
        ;;
    wine)
        write_settings "$wine_game" "$2" "$3"
        (cd "$wine_game" && FRAME_COUNTER_DIR="$bench/frames" LD_PRELOAD="$counter" \
            exec $(on_cpus_prefix) "${wine_env[@]}" wine game.exe >/dev/null 2>&1 </dev/null) &
        ;;
    replay)
        FRAME_COUNTER_DIR="$bench/frames" LD_PRELOAD="$counter" \
            on_cpus glretrace -b "$bench/trace.$2x$3.trace" >"$bench/replay.out" 2>&1 &
        ;;
    esac
    program_pid=$!
}

# run KIND WIDTH HEIGHT: prints "startup_ms idle_fps walk_fps rss_mb idle_cpu_ms walk_cpu_ms
# idle_p99_ms walk_p99_ms peak_rss_mb" ("-" for what does not apply).
run() {
    local kind="$1" start record first startup idle="- - -" walk="- - -" rss peak="" window=""
    start="$(now_ns)"
    start_program "$@"
    if ! record="$(wait_for_first_frame)"; then
        stop_pid "$program_pid"
        program_pid=""
        echo "- - - - - - - - -"
        return
    fi
    set -- $record
    local presenter="$1"
    first="$2"
    startup="$(awk -v a="$start" -v b="$first" 'BEGIN { printf "%.0f", (b - a) / 1e6 }')"
    case "$kind" in
    bare)
        sleep 1
        rss="$(rss_mb "$presenter")"
        ;;
    replay)
        sleep 1
        idle="$(measure "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')" "$kind")"
        rss="$(rss_mb "$presenter")"
        ;;
    *)
        sleep 1
        window="$(game_window)"
        [[ -n "$window" ]] && timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1
        idle="$(measure "$seconds" "$kind")"
        rss="$(rss_mb "$presenter")"
        # Walking with W held: the end tile is more than 11 s of walking away.
        xdotool keydown w
        sleep 0.5
        walk="$(measure "$seconds" "$kind")"
        peak="$(peak_rss_mb "$presenter")"
        xdotool keyup w
        ;;
    esac
    [[ -n "$peak" ]] || peak="$(peak_rss_mb "$presenter")"
    close_program "$window"
    set -- $idle $walk
    echo "$startup $1 $4 $rss $2 $5 $3 $6 $peak"
}

# The native OpenGL stream to replay: a trace of the game standing idle, once per size.
sizes=("640 480" "1920 1080")
for size in "${sizes[@]}"; do
    wanted replay || break
    set -- $size
    write_settings "$bench/native" "$1" "$2"
    (cd "$bench/native" && exec apitrace trace -o "$bench/trace.$1x$2.trace" "$release/game" \
        >"$bench/trace.log" 2>&1 </dev/null) &
    program_pid=$!
    for ((i = 0; i < 300; i++)); do
        [[ -n "$(game_window)" ]] && break
        sleep 0.1
    done
    sleep $((seconds + 2))
    close_program "$(game_window)"
done

kinds=()
for kind in bare native gl33 es30 wine replay; do
    wanted "$kind" && [[ "$kind" != wine || -n "$wine_game" ]] && kinds+=("$kind")
done
results="$bench/results.txt"
: >"$results"
for ((r = 1; r <= runs; r++)); do
    for cpu_set in "${cpu_sets[@]}"; do
        if [[ -n "$wineserver_pid" ]]; then
            if [[ "$cpu_set" == all ]]; then
                taskset -a -pc "0-$(($(nproc --all) - 1))" "$wineserver_pid" >/dev/null 2>&1
            else
                taskset -a -pc "$cpu_set" "$wineserver_pid" >/dev/null 2>&1
            fi
        fi
        for size in "${sizes[@]}"; do
            set -- $size
            for kind in "${kinds[@]}"; do
                [[ "$kind" == replay && ! -f "$bench/trace.$1x$2.trace" ]] && continue
                line="$(run "$kind" "$1" "$2")"
                echo "$kind $1 $2 $cpu_set $line" >>"$results"
                echo "run $r/$runs  CPUs $cpu_set  $1 x $2  $kind: $line" >&2
            done
        done
    done
done

# The table: median (min..max) per CPU set, size and program, then the ratios of the medians.
awk -v runs="$runs" -v seconds="$seconds" '
function median(list,    n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    if (n == 0) return "-"
    return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
function spread(list,    n, v, i, lo, hi) {
    n = split(list, v, " ")
    if (n == 0) return ""
    lo = hi = v[1] + 0
    for (i = 2; i <= n; i++) { if (v[i] + 0 < lo) lo = v[i] + 0; if (v[i] + 0 > hi) hi = v[i] + 0 }
    return sprintf("%g..%g", lo, hi)
}
function cell(key, width,    m) {
    if (!(key in values)) return sprintf("%-" width "s", "-")
    return sprintf("%-" width "s", median(values[key]) " (" spread(values[key]) ")")
}
function ratio(a, b,    x, y) {
    if (!(a in values) || !(b in values)) return "-"
    x = median(values[a]); y = median(values[b])
    return (y + 0 > 0) ? sprintf("%.2f", x / y) : "-"
}
function above(a, b) {
    if (!(a in values) || !(b in values)) return "-"
    return sprintf("%+g", median(values[a]) - median(values[b]))
}
{
    group = "CPUs " $4 ", " $2 "x" $3; groups[group] = 1
    order[group] = (($4 == "all") ? 1e9 : length($4) * 1e7 + index($4, "-")) + $2 * $3
    split("startup idle walk rss idle_cpu walk_cpu idle_p99 walk_p99 peak", names, " ")
    for (i = 1; i <= 9; i++) if ($(i + 4) != "-" && $(i + 4) != "") values[$1 "," group "," names[i]] = values[$1 "," group "," names[i]] " " $(i + 4)
}
END {
    printf "\n%d interleaved runs, %d s per phase; median (min..max); CPU = the process'"'"'s user + system ms per frame (+ wineserver'"'"'s), p99 = 99th percentile of frame times in ms\n", runs, seconds
    n = 0; for (g in groups) list[++n] = g
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (order[list[j]] < order[list[i]]) { t = list[i]; list[i] = list[j]; list[j] = t }
    split("bare native gl33 es30 wine replay", k, " ")
    for (i = 1; i <= n; i++) {
        g = list[i]
        printf "\n%s\n  %-8s %-18s %-22s %-22s %-18s %-18s %-16s %-16s %-16s %s\n", g, "", "start-up ms", "idle frames/s", "walking frames/s", "idle CPU ms", "walking CPU ms", "idle p99 ms", "walking p99 ms", "resident MB", "peak MB"
        for (j = 1; j <= 6; j++) {
            printf "  %-8s %s %s %s %s %s %s %s %s %s\n", k[j], cell(k[j] "," g ",startup", 18), cell(k[j] "," g ",idle", 22),
                cell(k[j] "," g ",walk", 22), cell(k[j] "," g ",idle_cpu", 18), cell(k[j] "," g ",walk_cpu", 18),
                cell(k[j] "," g ",idle_p99", 16), cell(k[j] "," g ",walk_p99", 16), cell(k[j] "," g ",rss", 16),
                cell(k[j] "," g ",peak", 1)
        }
        printf "  start-up native / bare %s    frames native / wine: idle %s, walking %s    native / replay (idle) %s    memory native / wine %s\n",
            ratio("native," g ",startup", "bare," g ",startup"),
            ratio("native," g ",idle", "wine," g ",idle"), ratio("native," g ",walk", "wine," g ",walk"),
            ratio("native," g ",idle", "replay," g ",idle"), ratio("native," g ",rss", "wine," g ",rss")
        printf "  memory native above bare: resident %s MB, peak %s MB\n",
            above("native," g ",rss", "bare," g ",rss"), above("native," g ",peak", "bare," g ",peak")
    }
}' "$results"

#!/usr/bin/env bash
# Fuzzes the readers of every file a user or modder can change: settings.ini,
# .material, .mesh.bin, .shd and .dds. Builds the libFuzzer targets of fuzz/
# with clang (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer)
# into build-fuzz/, then runs each for a bounded time on a fresh copy of its
# seed corpus (fuzz/corpus/<target>/, never written to). Fails on any crash,
# sanitizer report, leak, input slower than 10 s or memory over the limit.
#
#   scripts/fuzz.sh                 every target, FUZZ_SECONDS (default 60) each
#   scripts/fuzz.sh mesh            one target: settings, material, mesh, shader or dds
#
# Running longer: FUZZ_SECONDS=1800 scripts/fuzz.sh material
# Extra libFuzzer flags go in FUZZ_ARGS, e.g. FUZZ_ARGS="-seed=1 -max_len=8192".
# What a run grew is left in build-fuzz/run/<target>/corpus; to keep the
# inputs that add coverage, merge them into the seeds and commit them:
#   build-fuzz/<target>_fuzzer -merge=1 fuzz/corpus/<target> build-fuzz/run/<target>/corpus
# A failing input is saved in build-fuzz/run/<target>/artifacts/; replay it
# (and any other file) with the same environment:
#   scripts/fuzz.sh --replay material build-fuzz/run/material/artifacts/crash-...
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"
all_targets=(settings material mesh shader dds)

replay=()
if [[ "${1:-}" == --replay ]]; then
    if (($# < 3)); then
        echo "usage: scripts/fuzz.sh --replay <target> <input file>..." >&2
        exit 2
    fi
    targets=("$2")
    for input in "${@:3}"; do
        replay+=("$(cd "$(dirname "$input")" && pwd)/$(basename "$input")")
    done
elif (($# > 0)); then
    targets=("$@")
else
    targets=("${all_targets[@]}")
fi
for target in "${targets[@]}"; do
    if [[ ! " ${all_targets[*]} " =~ " $target " ]]; then
        echo "fuzz: unknown target '$target' (known: ${all_targets[*]})" >&2
        exit 2
    fi
done

echo "fuzz: building the targets into build-fuzz/"
CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" >/dev/null
if ! cmake --build "$build" --parallel 2 >"$build/build.log" 2>&1; then
    cat "$build/build.log" >&2
    echo "fuzz: the build failed" >&2
    exit 1
fi

# Headless: SDL's offscreen video driver (OpenGL on Mesa through EGL) and no sound.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Mesa's driver is unloaded before LeakSanitizer looks, which leaves its
# allocations without a module to name; loaded from the start it stays.
preload=()
for library in libEGL_mesa.so.0 /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so; do
    if [[ "$library" != /* ]] || [[ -e "$library" ]]; then
        preload+=("$library")
    fi
done
export ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

if ((${#replay[@]} > 0)); then
    target="${targets[0]}"
    gl_preload=""
    [[ "$target" != settings ]] && gl_preload="${preload[*]}"
    LD_PRELOAD="$gl_preload" exec "$build/${target}_fuzzer" -timeout=10 -rss_limit_mb=2048 "${replay[@]}"
fi

failed=()
for target in "${targets[@]}"; do
    run="$build/run/$target"
    rm -rf "$run"
    mkdir -p "$run/corpus" "$run/artifacts" "$run/tmp"
    cp -R "$root/fuzz/corpus/$target/." "$run/corpus/"
    log="$run/fuzz.log"
    dictionary=()
    if [[ -f "$root/fuzz/dictionaries/$target.dict" ]]; then
        dictionary=(-dict="$root/fuzz/dictionaries/$target.dict")
    fi
    status=0
    # The targets' own messages (stdout, stderr) are closed; libFuzzer and
    # the sanitizers still report on a copy of stderr.
    # shellcheck disable=SC2086
    # Only the targets with a device load Mesa.
    gl_preload=""
    [[ "$target" != settings ]] && gl_preload="${preload[*]}"
    (cd "$run" && LD_PRELOAD="$gl_preload" TMPDIR="$run/tmp" "$build/${target}_fuzzer" "$run/corpus" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
        -print_final_stats=1 -artifact_prefix="$run/artifacts/" "${dictionary[@]}" ${FUZZ_ARGS:-}) >"$log" 2>&1 || status=$?

    runs="$(awk '/stat::number_of_executed_units/ {print $2}' "$log" | tail -n 1)"
    rate="$(awk '/stat::average_exec_per_sec/ {print $2}' "$log" | tail -n 1)"
    rss="$(awk '/stat::peak_rss_mb/ {print $2}' "$log" | tail -n 1)"
    if ((status != 0)) || grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:" "$log"; then
        echo "fuzz: $target FAILED (exit status $status) after ${runs:-?} runs; the report:" >&2
        grep -vE '^(#[0-9]+|")' "$log" | tail -n 60 >&2
        echo "fuzz: full log: $log; failing inputs: $run/artifacts/" >&2
        failed+=("$target")
    else
        printf 'fuzz: %-8s %10s runs in %ss, %6s exec/s, peak RSS %s MB\n' \
            "$target" "${runs:-?}" "$seconds" "${rate:-?}" "${rss:-?}"
    fi
    rm -rf "$run/tmp"
done

if ((${#failed[@]} > 0)); then
    echo "fuzz: failed: ${failed[*]}" >&2
    exit 1
fi
echo "fuzz: ${#targets[@]} target(s) ran clean"

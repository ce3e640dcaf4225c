#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang into build-fuzz/ and runs each from its seed
# corpus: FUZZ_SECONDS seconds each (default 10, as test.sh runs them), or an hour each with --long.
# A finding stops the script with the harness's report; the input that caused it is kept in
# build-fuzz/findings/. With --long the inputs found are kept in build-fuzz/corpus/ for the next
# run. Without clang the harnesses are skipped. The harnesses record only the place of each
# allocation; to see the full stacks of a finding's blocks, replay it:
#   ASAN_OPTIONS=malloc_context_size=30 build-fuzz/fuzz/NAME build-fuzz/findings/NAME-crash-...
#
#   scripts/fuzz.sh                     every harness for FUZZ_SECONDS (10) seconds, FUZZ_JOBS (the
#                                       number of cores) at a time
#   scripts/fuzz.sh --long              every harness for an hour
#   scripts/fuzz.sh [--long] NAME...    only these harnesses (fuzz_http, fuzz_taskimport, ...)
#   scripts/fuzz.sh --build-only        build them, run nothing
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${FUZZ_SECONDS:-10}"
long=0
build_only=0
if [ "${1:-}" = "--long" ]; then
    long=1
    seconds=3600
    shift
elif [ "${1:-}" = "--build-only" ]; then
    build_only=1
    shift
fi

cxx="$(command -v clang++ || true)"
if [ -z "$cxx" ] || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    echo "fuzz: clang++ or its fuzzer runtime is not installed; harnesses skipped"
    exit 0
fi
cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
    -DRIZOZ_FUZZ=ON >/dev/null
cmake --build "$root/build-fuzz" --target fuzzers -j "$(nproc)"
[ $build_only -eq 1 ] && exit 0

# Scratch files (the harnesses that need a folder) go to memory when /dev/shm is there.
scratch="/tmp"
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch="/dev/shm"
work="$(mktemp -d "$scratch/rizoz-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" TMPDIR="$work"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$root/build-fuzz/findings"
chmod 700 "$XDG_RUNTIME_DIR"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for harness in "$root"/build-fuzz/fuzz/fuzz_*; do
        [ -f "$harness" ] && [ -x "$harness" ] && names+=("$(basename "$harness")")
    done
fi
# One harness's run; its summary line goes to $work/<name>.summary, and the status says whether
# it found a fault.
run_harness() {
    local name="$1"
    local harness="$root/build-fuzz/fuzz/$name"
    # New inputs go to the first folder; the seeds are only read.
    local corpus="$work/$name"
    [ $long -eq 1 ] && corpus="$root/build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    # The markup harness loads fonts; fontconfig keeps its font sets in memory the leak checker
    # cannot follow, so leaks are not checked there (memory errors still are).
    local leaks=1
    [ "$name" = fuzz_linkmarkup ] && leaks=0
    if ! ASAN_OPTIONS="detect_leaks=$leaks" "$harness" -detect_leaks=$leaks -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$root/build-fuzz/findings/$name-" "$corpus" "$root/fuzz/corpus/$name" \
        >"$work/$name.log" 2>&1; then
        return 1
    fi
    # Executions, their rate, the coverage reached and the peak memory.
    local runs rss cov
    runs="$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$work/$name.log" | grep -oE '[0-9]+$' || echo 0)"
    rss="$(grep -oE 'stat::peak_rss_mb: +[0-9]+' "$work/$name.log" | grep -oE '[0-9]+$' || echo 0)"
    cov="$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$work/$name.log" | tail -n 1 || true)"
    echo "fuzz: $name: $runs runs ($((runs / seconds))/s), ${cov:-cov: ?}, peak ${rss} MB" >"$work/$name.summary"
}

for name in "${names[@]}"; do
    if [ ! -x "$root/build-fuzz/fuzz/$name" ]; then
        echo "fuzz: no harness $name" >&2
        exit 2
    fi
done
# The harnesses run side by side, one per core (each is single-threaded); their lines come in the
# order of the list.
jobs="${FUZZ_JOBS:-$(nproc)}"
failed=""
for ((first = 0; first < ${#names[@]}; first += jobs)); do
    batch=("${names[@]:first:jobs}")
    echo "fuzz: ${batch[*]} for ${seconds}s"
    pids=()
    for name in "${batch[@]}"; do
        run_harness "$name" &
        pids+=($!)
    done
    for i in "${!batch[@]}"; do
        if wait "${pids[$i]}"; then
            cat "$work/${batch[$i]}.summary"
        else
            failed="$failed ${batch[$i]}"
        fi
    done
    if [ -n "$failed" ]; then
        for name in $failed; do
            tail -n 60 "$work/$name.log"
            echo "fuzz: $name found a fault; the input is in build-fuzz/findings/"
        done
        exit 1
    fi
done

#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang into build-fuzz/ and runs each for
# FUZZ_SECONDS seconds (default 15) from its seed corpus. A finding stops the script with the
# harness's report; the input that caused it is kept in build-fuzz/findings/. Without clang the
# harnesses are skipped.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${FUZZ_SECONDS:-15}"

cxx="$(command -v clang++ || true)"
if [ -z "$cxx" ] || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    echo "fuzz: clang++ or its fuzzer runtime is not installed; harnesses skipped"
    exit 0
fi
cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
    -DRIZOZ_FUZZ=ON >/dev/null
cmake --build "$root/build-fuzz" --target fuzzers -j "$(nproc)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" TMPDIR="$work"
mkdir -p "$HOME" "$root/build-fuzz/findings"
for harness in "$root"/build-fuzz/fuzz/fuzz_*; do
    [ -f "$harness" ] && [ -x "$harness" ] || continue
    name="$(basename "$harness")"
    mkdir -p "$work/$name"
    echo "fuzz: $name for ${seconds}s"
    # The first folder collects new inputs in the scratch folder; the seeds are only read.
    if ! "$harness" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$root/build-fuzz/findings/$name-" "$work/$name" "$root/fuzz/corpus/$name" \
        >"$work/$name.log" 2>&1; then
        tail -n 60 "$work/$name.log"
        echo "fuzz: $name found a fault; the input is in build-fuzz/findings/"
        exit 1
    fi
    grep -E "stat::number_of_executed_units" "$work/$name.log" || true
done

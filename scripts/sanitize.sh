#!/usr/bin/env bash
# Builds the program and its tests with clang under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer into build-san/ (Debug) and runs the whole suite there. Any report
# fails the run: an undefined-behaviour finding aborts its test, a leak makes its test exit
# non-zero. The only exceptions are the ones listed in cmake/sanitizers/ (third-party headers, one
# deliberate leak). Not part of test.sh: the second build takes about as long as the first.
#
#   scripts/sanitize.sh                 build and run every test
#   scripts/sanitize.sh -R tst_stats    build and run only the tests ctest -R selects
#   SAN_JOBS=4 scripts/sanitize.sh      build and test with 4 jobs (default: all cores)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-san"
jobs="${SAN_JOBS:-$(nproc)}"

cxx="$(command -v clang++ || true)"
if [ -z "$cxx" ]; then
    echo "sanitize: clang++ is not installed (apt-get install clang)" >&2
    exit 2
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$cxx" -DRIZOZ_SANITIZE=ON \
    >/dev/null
cmake --build "$build" -j "$jobs"

runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/cmake/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

if ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 "$@"; then
    echo "sanitize: no reports"
else
    echo "sanitize: the tests above failed or reported a fault (see ERROR: AddressSanitizer," \
        "runtime error: or LeakSanitizer in their output)" >&2
    exit 1
fi

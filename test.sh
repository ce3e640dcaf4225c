#!/usr/bin/env bash
# Builds the program and runs every test; exits non-zero when one fails.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh --tests
# Tests get their own runtime folder; they never use the real home folder (each sets its own).
export XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
# The fuzz harnesses' build (clang, in build-fuzz/) runs beside the tests, which leave the cores idle
# much of the time; its output is shown only when it fails.
fuzzlog="$(mktemp)"
setsid bash scripts/fuzz.sh --build-only >"$fuzzlog" 2>&1 &
fuzzbuild=$!
trap 'kill -- -$fuzzbuild 2>/dev/null || true; rm -f "$fuzzlog"' EXIT
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
# The screenshot script runs where its tools are (into a temporary folder; the committed pictures stay
# as they are). It proves the pages can be reached and drawn; it never decides the suite's result.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null; then
    shots="$(mktemp -d)"
    timeout 300 bash scripts/screenshots.sh build "$shots" >/dev/null ||
        echo "test.sh: the screenshots could not all be taken (the tests' result stands)" >&2
    rm -rf "$shots"
fi
# The libFuzzer harnesses (built with clang when it is installed) run for a short, fixed time each.
if ! wait $fuzzbuild; then
    tail -n 60 "$fuzzlog"
    echo "test.sh: the fuzz harnesses could not be built" >&2
    exit 1
fi
bash scripts/fuzz.sh

#!/usr/bin/env bash
# Builds the program and runs every test; exits non-zero when one fails.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
# Tests get their own runtime folder; they never use the real home folder (each sets its own).
export XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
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
bash scripts/fuzz.sh

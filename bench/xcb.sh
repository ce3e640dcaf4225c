#!/usr/bin/env bash
# The window benches from an input event to the painted frame, run twice in one go: on the offscreen
# platform and on the xcb platform against an Xvfb server started here on a free display (skipped,
# with a message, when Xvfb is not installed). Prints per case the median of both, the xcb/offscreen
# ratio and whether the xcb time is within one frame at 60 Hz (16.7 ms).
#
# Usage: bench/xcb.sh [build folder] [extra benchmark arguments...]
#   REPETITIONS=3 (default) sets the number of repetitions; BENCH_NOTES (default 20000) the notes;
#   BENCH_DATA_FOLDER keeps the generated data folder for later runs; XCB_SUMMARY=<file> also writes the
#   medians there as JSON (bench/compare.sh reads them). The xcb cpu column is the processor time of the
#   window's thread until the list was painted: on a busy machine it shows what the frame itself costs.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
[ $# -gt 0 ] && shift
repetitions="${REPETITIONS:-3}"
program="$build/bench/bench_frames"

if [ ! -x "$program" ]; then
    echo "bench_frames: not built (cmake --build $build --target bench_frames)" >&2
    exit 1
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb is not installed: the xcb benches are skipped (apt-get install xvfb)" >&2
    exit 0
fi

out="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$out"
}
trap cleanup EXIT

# Both runs use the same data: generated once, by the first run.
export BENCH_DATA_FOLDER="${BENCH_DATA_FOLDER:-$out/data}"
mkdir -p "$BENCH_DATA_FOLDER"

# A display number nobody uses: no lock file and no socket.
display=""
for n in $(seq 99 199); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "no free X display between :99 and :199" >&2; exit 1; }
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$out/xvfb.log" >&2; exit 1; }
    sleep 0.1
done

for platform in offscreen xcb; do
    echo "running bench_frames on $platform ($repetitions repetitions)..." >&2
    QT_QPA_PLATFORM="$platform" DISPLAY="$display" "$program" --benchmark_repetitions="$repetitions" \
        --benchmark_out="$out/$platform.json" --benchmark_out_format=json "$@" >"$out/$platform.log" 2>&1 ||
        { cat "$out/$platform.log" >&2; exit 1; }
done

python3 - "$out/offscreen.json" "$out/xcb.json" "${XCB_SUMMARY:-}" <<'PY'
import json
import statistics
import sys

def medians(path):
    with open(path) as f:
        data = json.load(f)
    times = {}
    counters = {}
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"]).split("/")[0]
        times.setdefault(name, []).append(b["real_time"] * scale[b.get("time_unit", "ns")])
        for counter in ("frame_ms", "cpu_ms"):
            if counter in b:
                counters.setdefault((name, counter), []).append(b[counter])
    return ({k: statistics.median(v) for k, v in times.items()},
            {k: statistics.median(v) for k, v in counters.items()})

off, _ = medians(sys.argv[1])
xcb, xcb_counters = medians(sys.argv[2])
names = [n for n in xcb if n in off]
if not names:
    print("no cases ran on both platforms")
    sys.exit(0)
width = max(len(n) for n in names)
summary = {}
print(f"{'case':<{width}}  {'offscreen ms':>12}  {'xcb ms':>8}  {'ratio':>6}  {'xcb frame ms':>12}  "
      f"{'xcb cpu ms':>10}  verdict (xcb <= 16.7 ms)")
for n in names:
    ratio = xcb[n] / off[n] if off[n] else float("inf")
    frame = xcb_counters.get((n, "frame_ms"), 0)
    cpu = xcb_counters.get((n, "cpu_ms"), 0)
    verdict = "met" if xcb[n] <= 16.7 else f"not met ({xcb[n] / 16.7:.2f}x the budget)"
    print(f"{n:<{width}}  {off[n]:12.2f}  {xcb[n]:8.2f}  {ratio:6.2f}  {frame:12.2f}  {cpu:10.2f}  {verdict}")
    summary[n] = {"offscreen_ms": off[n], "xcb_ms": xcb[n], "ratio": ratio, "frame_ms": frame, "cpu_ms": cpu}
if len(sys.argv) > 3 and sys.argv[3]:
    # For bench/compare.sh: the same figures as JSON.
    with open(sys.argv[3], "w") as f:
        json.dump(summary, f)
PY

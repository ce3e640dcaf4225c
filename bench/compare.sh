#!/usr/bin/env bash
# Runs the benchmarks that have a peer program side by side in one run and prints our median time,
# the peer's and the ratio for each pair.
#
# A case with a peer names it in its label: "vs <peer case>", where <peer case> is the full name of
# the peer's case in the same program (for example BM_SearchNotes/real_absent/2000 carries the label
# "vs BM_Grep/real_absent/2000/real_time"). Times are the medians of the repetitions (real time when
# the case measures it).
#
# Usage: bench/compare.sh [build folder] [extra benchmark arguments...]
#   REPETITIONS=5 (default) sets the number of repetitions.
# The peers: grep for bench_search; Taskwarrior's "task" for bench_cli, whose pairs run only when
# "task" is installed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
[ $# -gt 0 ] && shift
repetitions="${REPETITIONS:-5}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

declare -A peer_of=([bench_search]=grep [bench_cli]=task)

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

ran=()
for bench in bench_search bench_cli; do
    program="$build/bench/$bench"
    peer="${peer_of[$bench]}"
    if [ ! -x "$program" ]; then
        echo "$bench: not built (cmake --build $build --target $bench)" >&2
        continue
    fi
    if ! command -v "$peer" >/dev/null 2>&1; then
        echo "$bench: peer '$peer' not installed, skipped" >&2
        continue
    fi
    echo "running $bench ($repetitions repetitions)..." >&2
    "$program" --benchmark_repetitions="$repetitions" --benchmark_out="$out/$bench.json" \
        --benchmark_out_format=json "$@" >"$out/$bench.log" 2>&1 || { cat "$out/$bench.log" >&2; exit 1; }
    ran+=("$out/$bench.json")
done

[ ${#ran[@]} -gt 0 ] || { echo "nothing to compare" >&2; exit 1; }

python3 - "${ran[@]}" <<'EOF'
import json
import statistics
import sys

rows = []
for path in sys.argv[1:]:
    with open(path) as f:
        data = json.load(f)
    times = {}   # run name -> list of times in ms
    labels = {}  # run name -> label
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        times.setdefault(name, []).append(b["real_time"] * scale[b.get("time_unit", "ns")])
        if b.get("label"):
            labels[name] = b["label"]
    for name, label in labels.items():
        if not label.startswith("vs "):
            continue
        peer = label[3:]
        if peer not in times or name not in times:
            continue
        ours = statistics.median(times[name])
        theirs = statistics.median(times[peer])
        rows.append((name, peer, ours, theirs, ours / theirs if theirs else float("inf")))

if not rows:
    print("no pairs found")
    sys.exit(0)
width = max(len(r[0]) for r in rows)
pwidth = max(len(r[1]) for r in rows)
print(f"{'case':<{width}}  {'peer':<{pwidth}}  {'ours ms':>9}  {'peer ms':>9}  {'ratio':>6}")
for name, peer, ours, theirs, ratio in rows:
    print(f"{name:<{width}}  {peer:<{pwidth}}  {ours:9.2f}  {theirs:9.2f}  {ratio:6.2f}")
EOF

#!/usr/bin/env bash
# Runs the benchmarks that have a peer program side by side in one run and prints our median time,
# the peer's and the ratio for each pair.
#
# A case with a peer names it in its label: "vs <peer case>", where <peer case> is the full name of
# the peer's case in the same program (for example BM_SearchNotes/real_absent/2000 carries the label
# "vs BM_Grep/real_absent/2000/real_time"); a case with several peers lists them: "vs <a>, vs <b>".
# Times are the medians of the repetitions (real time when the case measures it).
#
# After the table, one line per goal (the GOALS list below): "met" or "not met" with the worst ratio
# of the pairs it covers.
#
# Usage: bench/compare.sh [build folder] [extra benchmark arguments...]
#   REPETITIONS=5 (default) sets the number of repetitions.
# The peers: grep for bench_search; Taskwarrior's "task", ripgrep ("rg") and grep for bench_cli, whose
# pairs with a missing peer are skipped.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
[ $# -gt 0 ] && shift
repetitions="${REPETITIONS:-5}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

declare -A peers_of=([bench_search]="grep" [bench_cli]="task rg grep")

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

ran=()
for bench in bench_search bench_cli; do
    program="$build/bench/$bench"
    if [ ! -x "$program" ]; then
        echo "$bench: not built (cmake --build $build --target $bench)" >&2
        continue
    fi
    installed=0
    for peer in ${peers_of[$bench]}; do
        if command -v "$peer" >/dev/null 2>&1; then
            installed=1
        else
            echo "$bench: peer '$peer' not installed, its pairs are skipped" >&2
        fi
    done
    [ "$installed" = 1 ] || continue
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
        try:
            data = json.load(f)
        except json.JSONDecodeError:
            continue  # a filter left that program nothing to run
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
        for part in label.split(", "):
            if not part.startswith("vs "):
                continue
            peer = part[3:]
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

# The goals: what they say, the prefix of our cases and of the peer's cases they cover, the largest
# ratio allowed. One line each; a goal without a pair in this run says so.
GOALS = [
    ("tasks-cli search <= 1.5x rg -i -n", "BM_CliSearch/", "BM_RgSearch/", 1.5),
    ("tasks-cli search <= 0.5x grep -rni", "BM_CliSearch/", "BM_GrepSearch/", 0.5),
]
print()
for text, ours_prefix, peer_prefix, limit in GOALS:
    covered = [r for r in rows if r[0].startswith(ours_prefix) and r[1].startswith(peer_prefix)]
    if not covered:
        print(f"goal {text}: not measured in this run")
        continue
    worst = max(covered, key=lambda r: r[4])
    verdict = "met" if worst[4] <= limit else "not met"
    print(f"goal {text}: {verdict} (worst ratio {worst[4]:.2f} at {worst[0]}, {len(covered)} pairs)")
EOF

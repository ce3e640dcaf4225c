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
# pairs with a missing peer are skipped; vdirsyncer for tasks-cli sync (below).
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
    # bench_cli's pairs (tasks-cli and Taskwarrior's import, each several seconds) run their repetitions
    # interleaved in random order: on a machine whose load drifts, the two programs of a pair then see the same
    # load on average, not one program this minute's load and its peer the next minute's.
    interleave=()
    [ "$bench" = bench_cli ] && interleave=(--benchmark_enable_random_interleaving=true)
    "$program" --benchmark_repetitions="$repetitions" "${interleave[@]}" --benchmark_out="$out/$bench.json" \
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
    cpus = {}    # run name -> list of processor times in ms (cpu_ms), where the case reports it
    loads = {}   # run name -> list of the machine's load (load1), where the case reports it
    labels = {}  # run name -> label
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        times.setdefault(name, []).append(b["real_time"] * scale[b.get("time_unit", "ns")])
        if "cpu_ms" in b:
            cpus.setdefault(name, []).append(b["cpu_ms"])
        if "load1" in b:
            loads.setdefault(name, []).append(b["load1"])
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
            # The processor times' ratio and the load beside the wall-clock ratio, when both cases report them.
            cpu = (statistics.median(cpus[name]) / statistics.median(cpus[peer])
                   if name in cpus and peer in cpus and statistics.median(cpus[peer]) else None)
            load = ((statistics.median(loads[name]), statistics.median(loads[peer]))
                    if name in loads and peer in loads else None)
            rows.append((name, peer, ours, theirs, ours / theirs if theirs else float("inf"), cpu, load))

if not rows:
    print("no pairs found")
    sys.exit(0)
width = max(len(r[0]) for r in rows)
pwidth = max(len(r[1]) for r in rows)
print(f"{'case':<{width}}  {'peer':<{pwidth}}  {'ours ms':>9}  {'peer ms':>9}  {'ratio':>6}")
for name, peer, ours, theirs, ratio, _, _ in rows:
    print(f"{name:<{width}}  {peer:<{pwidth}}  {ours:9.2f}  {theirs:9.2f}  {ratio:6.2f}")

# The goals: what they say, the prefix of our cases and of the peer's cases they cover, the largest
# ratio allowed. One line each; a goal without a pair in this run says so.
GOALS = [
    ("tasks-cli search <= 1.25x rg -i -n", "BM_CliSearch/", "BM_RgSearch/", 1.25),
    ("tasks-cli list --category <= 0.1x task project:P list", "BM_CliListCategory", "BM_TaskListProject/", 0.1),
    ("tasks-cli import (Taskwarrior) <= 0.25x task import", "BM_CliImportTaskwarrior/", "BM_TaskImport/", 0.25),
]
print()
for text, ours_prefix, peer_prefix, limit in GOALS:
    covered = [r for r in rows if r[0].startswith(ours_prefix) and r[1].startswith(peer_prefix)]
    if not covered:
        print(f"goal {text}: not measured in this run")
        continue
    worst = max(covered, key=lambda r: r[4])
    verdict = "met" if worst[4] <= limit else "not met"
    extra = ""
    if worst[5] is not None:
        extra += f"; processor time {worst[5]:.2f}x"
    if worst[6] is not None:
        extra += f"; load {worst[6][0]:.2f} and {worst[6][1]:.2f}"
    print(f"goal {text}: {verdict} (worst ratio {worst[4]:.2f} at {worst[0]}, {len(covered)} pairs{extra})")
EOF

# ==== The sync against vdirsyncer on the same servers ===================================================
# tasks-cli sync and vdirsyncer, each on a fresh task list of the same local Radicale and Xandikos: first
# upload, no-change sync and first download, time and requests <= 1.0x vdirsyncer's (bench/compare_sync.py;
# skipped with a message when vdirsyncer or a server is missing).
#   SYNC_GOALS=0 skips this block; SYNC_TASKS="1000 5000" (default) the numbers of tasks (200 for a quick run).
if [ "${SYNC_GOALS:-1}" != 0 ]; then
    echo "running bench/compare_sync.py..." >&2
    SYNC_TASKS="${SYNC_TASKS:-1000 5000}" python3 "$root/bench/compare_sync.py" "$build" ||
        echo "bench/compare_sync.py failed" >&2
fi

# ==== The window's goals at the ceiling ================================================================
# 32,767 tasks and 20,000 notes of 10 KB (realistic data): one verdict line per goal, with the absolute
# limit and, where a peer exists, the ratio. The start, the task operations, filters and sorts, the notes,
# the statistics, peak memory, and the frames on a real X display (bench/xcb.sh against Xvfb, skipped
# when Xvfb is missing). The window's search click pairs with grep in the bench_search run above; the
# start with `task project:P7 list` in the bench_cli run above (30,000 tasks there: fewer tasks for the
# peer, so the ratio errs on the strict side).
#   WINDOW_GOALS=0 skips this block; WINDOW_REPETITIONS=3 (default) its repetitions;
#   BENCH_DATA_FOLDER keeps the generated data folders for the next run (writing 20,000 notes takes a while).
if [ "${WINDOW_GOALS:-1}" != 0 ]; then
    window_reps="${WINDOW_REPETITIONS:-3}"
    window_runs=()
    # program, benchmark filter, repetitions
    run_window() {
        local program="$build/bench/$1"
        if [ ! -x "$program" ]; then
            echo "$1: not built (cmake --build $build --target $1), its goals are not measured" >&2
            return 0
        fi
        echo "running $1 ($3 repetitions)..." >&2
        if "$program" --benchmark_filter="$2" --benchmark_repetitions="$3" --benchmark_out="$out/window_$1.json" \
            --benchmark_out_format=json >"$out/window_$1.log" 2>&1; then
            window_runs+=("$out/window_$1.json")
        else
            echo "$1 failed:" >&2
            tail -20 "$out/window_$1.log" >&2
        fi
    }
    # The start repeats itself 10 times and reports the median: one repetition is enough.
    run_window bench_startup 'BM_StartToFirstShow/tasks_32767_notes_20000' 1
    run_window bench_taskops \
        'BM_(Add|AddWithDue|MarkCompleted|CompleteRepeating|Delete|UndoDelete|UndoMove|Edit|ChangeCategory|Move|FilterCategory|FilterStatus)$' \
        "$window_reps"
    run_window bench_listview 'BM_SortAgain' "$window_reps"
    run_window bench_notes 'BM_(FirstShowNotes|AddNote|RenameNote|DeleteNote)/20000' "$window_reps"
    run_window bench_stats 'BM_StatisticsGo' "$window_reps"
    xcb_summary=""
    if [ -x "$build/bench/bench_frames" ] && command -v Xvfb >/dev/null 2>&1; then
        echo "running bench/xcb.sh ($window_reps repetitions)..." >&2
        if XCB_SUMMARY="$out/xcb.json" REPETITIONS="$window_reps" BENCH_NOTES=20000 \
            "$root/bench/xcb.sh" "$build" >"$out/xcb.log" 2>&1; then
            xcb_summary="$out/xcb.json"
            echo
            cat "$out/xcb.log"
        else
            echo "bench/xcb.sh failed:" >&2
            tail -20 "$out/xcb.log" >&2
        fi
    fi

    python3 - "$xcb_summary" "$out"/bench_search.json "$out"/bench_cli.json "${window_runs[@]}" <<'EOF'
import json
import os
import re
import statistics
import sys

scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
times = {}     # run name -> [ms]
counters = {}  # (run name, counter) -> [value]
for path in sys.argv[2:]:
    if not os.path.exists(path):
        continue
    with open(path) as f:
        try:
            data = json.load(f)
        except json.JSONDecodeError:
            continue
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        times.setdefault(name, []).append(b["real_time"] * scale[b.get("time_unit", "ns")])
        for key, value in b.items():
            if isinstance(value, (int, float)) and key.endswith(("_ms", "_MB")):
                counters.setdefault((name, key), []).append(value)
time_of = {k: statistics.median(v) for k, v in times.items()}
counter_of = {k: statistics.median(v) for k, v in counters.items()}
xcb = {}
if sys.argv[1] and os.path.exists(sys.argv[1]):
    with open(sys.argv[1]) as f:
        xcb = json.load(f)

def matching(pattern):
    return {n: t for n, t in time_of.items() if re.fullmatch(pattern, n)}

def verdict(text, values, limit, unit):
    """values: case -> figure; met when the largest is within the limit."""
    if not values:
        print(f"goal {text}: not measured in this run")
        return
    worst = max(values, key=values.get)
    state = "met" if values[worst] <= limit else "not met"
    print(f"goal {text}: {state} (worst {values[worst]:.2f}{unit} at {worst}, {len(values)} cases)")

start = "BM_StartToFirstShow/tasks_32767_notes_20000/iterations:10/manual_time"
start_ms = {start: counter_of[(start, "median_ms")]} if (start, "median_ms") in counter_of else {}
peak = {start: counter_of[(start, "peak_MB")]} if (start, "peak_MB") in counter_of else {}
task_list = time_of.get("BM_TaskListProject/real_time")
start_ratio = {k: v / task_list for k, v in start_ms.items()} if task_list else {}
clicks = {}
for name, ms in matching(r"BM_SearchClick/\d+/real_time").items():
    count = name.split("/")[1]
    grep = time_of.get(f"BM_Grep/real_in_5_percent/{count}/real_time")
    if grep:
        clicks[name] = ms / grep
ops = ("Add", "AddWithDue", "MarkCompleted", "CompleteRepeating", "Delete", "UndoDelete", "UndoMove", "Edit", "ChangeCategory", "Move")

print()
print("window at the ceiling (32,767 tasks, 20,000 notes):")
verdict("start to a usable window <= 100 ms", start_ms, 100, " ms")
verdict("start <= 0.5x task project:P7 list", start_ratio, 0.5, "x")
verdict("task operations <= 8 ms", {n: t for n, t in time_of.items() if n in [f"BM_{o}" for o in ops]}, 8, " ms")
verdict("filter change and header sort <= 16.7 ms", matching(r"BM_Filter(Category|Status)|BM_SortAgain/.*"), 16.7, " ms")
verdict("notes first show <= 150 ms", matching(r"BM_FirstShowNotes/20000"), 150, " ms")
verdict("add/rename/delete a note <= 10 ms", matching(r"BM_(AddNote|RenameNote|DeleteNote)/20000"), 10, " ms")
verdict("statistics Go <= 50 ms", matching(r"BM_StatisticsGo"), 50, " ms")
ceiling_clicks = {n: r for n, r in clicks.items() if n.split("/")[1] == "20000"}
verdict("window search click <= 0.5x grep -rli", ceiling_clicks, 0.5, "x")
if len(clicks) > len(ceiling_clicks):
    print("  with fewer notes: " + ", ".join(f"{n.split('/')[1]} notes {r:.2f}x" for n, r in clicks.items()
                                             if n not in ceiling_clicks))
verdict("peak memory <= 80 MB", peak, 80, " MB")
verdict("frames on xcb (input to painted list) <= 16.7 ms", {n: v["xcb_ms"] for n, v in xcb.items()}, 16.7, " ms")
if xcb:
    print("  xcb/offscreen ratio: " + ", ".join(f"{n} {v['ratio']:.2f}" for n, v in xcb.items()))
EOF
fi

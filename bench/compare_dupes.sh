#!/usr/bin/env bash
# Times kelvaron-scan (methods 3 and 8) against jdupes and fdupes on one
# reproducible tree, with a warm page cache and with the cache dropped before
# every run, and prints the median wall time, the ratio to jdupes and the peak
# memory of each. Also checks that the groups equal those fdupes finds.
#
# usage: bench/compare_dupes.sh [TREE]
#   TREE           where the tree is (made by make_tree.py when missing);
#                  default /tmp/kelvaron-bench-tree
#   KELVARON_SCAN  the kelvaron-scan program; default build/tools/kelvaron-scan
#   WARM_RUNS, COLD_RUNS   runs per program and mode; default 5 and 3
#   RESULTS        where the table is also written; default /tmp/kelvaron-bench-results.txt
# Dropping the cache needs root; without it the cold rows are left out.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-/tmp/kelvaron-bench-tree}
scan=${KELVARON_SCAN:-$repo/build/tools/kelvaron-scan}
warm_runs=${WARM_RUNS:-5}
cold_runs=${COLD_RUNS:-3}
results=${RESULTS:-/tmp/kelvaron-bench-results.txt}

[ -x "$scan" ] || { echo "compare_dupes.sh: build kelvaron-scan first ($scan)" >&2; exit 1; }
[ -x /usr/bin/time ] || bash "$repo/tools/install-deps.sh"
for tool in jdupes fdupes python3; do
  command -v "$tool" >/dev/null || bash "$repo/tools/install-deps.sh"
done
[ -f "$tree.done" ] || python3 "$repo/bench/make_tree.py" "$tree"

work=$(mktemp -d /tmp/kelvaron-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/reports"

names=(kelvaron-m3 kelvaron-m8 jdupes fdupes)
declare -A commands=(
  [kelvaron-m3]="$scan --method 3 --report-dir $work/reports $tree"
  [kelvaron-m8]="$scan --method 8 --report-dir $work/reports $tree"
  [jdupes]="jdupes -r -q $tree"
  [fdupes]="fdupes -r -q $tree"
)

can_drop_caches() {
  [ "$(id -u)" -eq 0 ] && [ -w /proc/sys/vm/drop_caches ]
}

drop_caches() {
  sync
  echo 3 > /proc/sys/vm/drop_caches
}

# Runs one program once; appends "seconds kilobytes" to its timing file.
run_once() {
  local name=$1 mode=$2
  # shellcheck disable=SC2086  # the command line is split on purpose
  /usr/bin/time -f "%e %M" -o "$work/last-time" ${commands[$name]} > "$work/$name.out" 2> "$work/$name.err"
  cat "$work/last-time" >> "$work/$mode-$name.times"
  rm -f "$work/reports"/*
}

run_mode() {
  local mode=$1 runs=$2
  for ((i = 0; i < runs; i++)); do
    for name in "${names[@]}"; do
      [ "$mode" = cold ] && drop_caches
      run_once "$name" "$mode"
    done
  done
}

# Warm-up: reads the whole tree once so every warm run finds it in the cache.
for name in "${names[@]}"; do
  # shellcheck disable=SC2086
  ${commands[$name]} > /dev/null 2>&1
done
run_mode warm "$warm_runs"
if can_drop_caches; then
  run_mode cold "$cold_runs"
else
  echo "compare_dupes.sh: not root, cold-cache runs left out" >&2
fi

python3 - "$work" "$tree" "$scan" "$repo" "${names[@]}" <<'EOF' | tee "$results"
import os, statistics, subprocess, sys, time

work, tree, scan, repo, names = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]

def timings(mode, name):
    path = os.path.join(work, f"{mode}-{name}.times")
    if not os.path.exists(path):
        return None
    rows = [line.split() for line in open(path) if line.strip()]
    return [float(r[0]) for r in rows], [int(r[1]) for r in rows]

def groups(name):
    text = open(os.path.join(work, f"{name}.out"), encoding="utf-8", errors="surrogateescape").read()
    return {frozenset(block.splitlines()) for block in text.split("\n\n") if block.strip()}

commit = subprocess.run(["git", "-C", repo, "log", "-1", "--format=%h %s"],
                        capture_output=True, text=True).stdout.strip()
dirty = subprocess.run(["git", "-C", repo, "status", "--porcelain", "--", "engine", "platform", "bench"],
                       capture_output=True, text=True).stdout.strip()
if dirty:
    commit += " (+ uncommitted changes)"
print(f"# {time.strftime('%Y-%m-%d %H:%M:%S UTC', time.gmtime())}  commit {commit}")
print(f"# tree {tree}: {open(tree + '.done').read().strip()}")
load = " ".join(f"{x:.1f}" for x in os.getloadavg())
print(f"# {os.cpu_count()} cores, load average {load} at the end; kelvaron-scan = {scan}")
print(f"{'mode':<5} {'program':<12} {'median s':>9} {'vs jdupes':>10} {'peak MiB':>9} {'runs':>5}  all runs (s)")
for mode in ("warm", "cold"):
    base = timings(mode, "jdupes")
    if base is None:
        continue
    base_median = statistics.median(base[0])
    for name in names:
        seconds, kilobytes = timings(mode, name)
        median = statistics.median(seconds)
        ratio = median / base_median if base_median > 0 else float("nan")
        runs = " ".join(f"{s:.2f}" for s in seconds)
        print(f"{mode:<5} {name:<12} {median:>9.2f} {ratio:>10.2f} {max(kilobytes) / 1024:>9.1f} {len(seconds):>5}  {runs}")

reference = groups("fdupes")
for name in ("kelvaron-m3", "kelvaron-m8"):
    mine = groups(name)
    verdict = "equal" if mine == reference else f"DIFFER ({len(mine - reference)} only here, {len(reference - mine)} only in fdupes)"
    print(f"# groups of {name} vs fdupes -r: {len(mine)} vs {len(reference)}, {verdict}")
EOF

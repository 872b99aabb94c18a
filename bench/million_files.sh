#!/usr/bin/env bash
# Times the scan of a million tiny files, warm: 1,000 folders of 1,000 files
# of 1 to 200 bytes (made by make_tree.py --flat 1000 1000), so that nearly
# every file shares its size and must be read. Rows: find -printf, which looks
# at the same files on one thread; kelvaron-scan --walk-only (the walk and the
# size pass only); method 3 (the whole scan); and jdupes when asked. Prints the median
# wall time, the peak memory and the peak memory per file.
#
# usage: bench/million_files.sh [TREE]
#   TREE           default /tmp/kelvaron-million (made when missing)
#   KELVARON_SCAN  the kelvaron-scan program; default build-rel/tools/kelvaron-scan
#   RUNS           runs per row; default 3
#   JDUPES=1       also time jdupes -r -q (once; it takes about a minute)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-/tmp/kelvaron-million}
scan=${KELVARON_SCAN:-$repo/build-rel/tools/kelvaron-scan}
runs=${RUNS:-3}

[ -x "$scan" ] || { echo "million_files.sh: build kelvaron-scan first ($scan)" >&2; exit 1; }
[ -f "$tree.done" ] || python3 "$repo/bench/make_tree.py" "$tree" --flat 1000 1000
files=$(sed -n 's/.* files=\([0-9]*\).*/\1/p' "$tree.done")

work=$(mktemp -d /tmp/kelvaron-million-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/reports"

run_program() {
  case $1 in
    find-printf) find "$tree" -type f -printf '%s %T@ %p\n' ;;
    kelvaron-walk) "$scan" --walk-only --report-dir "$work/reports/" "$tree" ;;
    kelvaron-m3) "$scan" --method 3 --report-dir "$work/reports/" "$tree" ;;
    jdupes) jdupes -r -q "$tree" ;;
  esac
}
export -f run_program
export tree scan work
names=(find-printf kelvaron-walk kelvaron-m3)
[ "${JDUPES:-0}" = 1 ] && names+=(jdupes)

# Warm-up: every folder and inode in the cache.
find "$tree" -type f -printf '%s %T@ %p\n' > /dev/null

for name in "${names[@]}"; do
  count=$runs
  [ "$name" = jdupes ] && count=1
  for ((i = 0; i < count; i++)); do
    /usr/bin/time -f "%e %M" -o "$work/last" bash -c 'run_program "$0"' "$name" > /dev/null 2> "$work/$name.err"
    cat "$work/last" >> "$work/$name.times"
    rm -f "$work/reports"/*
  done
done

python3 - "$work" "$files" "$tree" "$scan" "$repo" "${names[@]}" <<'PY'
import os, statistics, subprocess, sys, time
work, files, tree, scan, repo, names = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6:]
commit = subprocess.run(["git", "-C", repo, "log", "-1", "--format=%h"], capture_output=True, text=True).stdout.strip()
print(f"# {time.strftime('%Y-%m-%d %H:%M:%S UTC', time.gmtime())}  commit {commit}  tree {tree} ({files} files)")
print(f"# {os.cpu_count()} cores, load average {' '.join(f'{x:.1f}' for x in os.getloadavg())} at the end; {scan}")
print(f"{'program':<13} {'median s':>9} {'peak MiB':>9} {'B/file':>7}  all runs (s)")
for name in names:
    rows = [line.split() for line in open(os.path.join(work, f"{name}.times")) if line.strip()]
    seconds = [float(r[0]) for r in rows]
    peak_kib = max(int(r[1]) for r in rows)
    print(f"{name:<13} {statistics.median(seconds):>9.2f} {peak_kib / 1024:>9.1f} {peak_kib * 1024 / files:>7.0f}  "
          + " ".join(f"{s:.2f}" for s in seconds))
PY

#!/usr/bin/env bash
# The headless scan with a report folder that cannot be made (it would lie below
# a plain file): the groups are still printed, but the run fails, says why, and
# names no report, since none exists.
set -uo pipefail
scan=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

mkdir -p "$root/tree"
printf 'same contents\n' > "$root/tree/a.txt"
printf 'same contents\n' > "$root/tree/b.txt"
printf 'in the way\n' > "$root/blocker"

"$scan" --report-dir "$root/blocker/reports" "$root/tree" > "$root/out.txt" 2> "$root/err.txt"
status=$?

fail() {
  echo "$1" >&2
  echo "--- stdout:" >&2; cat "$root/out.txt" >&2
  echo "--- stderr:" >&2; cat "$root/err.txt" >&2
  exit 1
}
# 2 is the status of wrong arguments: the scan must have run.
[ "$status" -ne 0 ] || fail "the scan exited 0 without its reports"
[ "$status" -ne 2 ] || fail "the arguments were refused"
grep -qx "$root/tree/a.txt" "$root/out.txt" || fail "the groups were not printed"
if grep -q 'Kelvaron_\(Summary\|Detail\)_Report_' "$root/out.txt" "$root/err.txt"; then
  fail "a report that does not exist is named"
fi
grep -q 'could not be written.*Not a directory' "$root/err.txt" || fail "the reason is not told"
echo "exit status $status, no report named, the reason told"

#!/usr/bin/env bash
# The headless scan whose reports cannot be written. A report folder that cannot
# be made (it would lie below a plain file): the groups are still printed, but
# the run fails, says why, and names no report, since none exists. Then
# something in the way at the summary report's name: only the report this scan
# put in place is listed, and the one that failed is named once.
set -uo pipefail
source "$(dirname "$0")/scan_test_setup.sh"

printf 'in the way\n' > "$root/blocker"

"$scan" --report-dir "$root/blocker/reports" "$root/tree" > "$root/out.txt" 2> "$root/err.txt"
status=$?

# 2 is the status of wrong arguments: the scan must have run.
[ "$status" -ne 0 ] || fail "the scan exited 0 without its reports"
[ "$status" -ne 2 ] || fail "the arguments were refused"
grep -qx "$root/tree/a.txt" "$root/out.txt" || fail "the groups were not printed"
if grep -q 'Kelvaron_\(Summary\|Detail\)_Report_' "$root/out.txt" "$root/err.txt"; then
  fail "a report that does not exist is named"
fi
grep -q 'could not be written.*Not a directory' "$root/err.txt" || fail "the reason is not told"
echo "exit status $status, no report named, the reason told"

# Folders at the summary report's names for the next seconds: only the detailed
# report is written and listed, and the summary report is named once as the
# one that failed. The names are those of each of the next ten seconds, in
# local time as the scan stamps them.
now=$(date +%s)
next_stamps() { for second in $(seq 0 9); do date -d "@$((now + second))" +%Y_%m_%d_%H_%M_%S; done; }
reports=$root/reports
mkdir -p "$reports"
for stamp in $(next_stamps); do
  mkdir "$reports/Kelvaron_Summary_Report_$stamp.txt"
done
"$scan" --report-dir "$reports" "$root/tree" > "$root/out.txt" 2> "$root/err.txt"
status=$?
[ "$status" -eq 1 ] || fail "a folder at the summary's name: exit status $status, not 1"
grep -q '^summary report:' "$root/err.txt" && fail "a folder at the summary's name is listed as the report"
detailed=$(ls "$reports"/Kelvaron_Detail_Report_*.txt)
grep -qxF "detailed report: $detailed" "$root/err.txt" || fail "the detailed report is not listed"
[ "$(grep -c 'could not be written' "$root/err.txt")" -eq 1 ] || fail "the failure is not told exactly once"
grep -q "The summary report could not be written to $reports/Kelvaron_Summary_Report_[0-9_]*\.txt: Is a directory" \
  "$root/err.txt" || fail "the summary report is not named as the one that failed"
echo "a folder at the summary's name: exit status 1, the summary named once, the detailed report listed"

# Another user's read-only file at the summary's names in a shared sticky
# folder, the scan run by an unprivileged user: that file cannot be replaced,
# and it is no report of this scan, so it is not listed. Needs root to act as
# two users.
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv > /dev/null; then
  echo "(the shared sticky folder is left out: not root, or no setpriv)"
  exit 0
fi
shared=$root/shared
mkdir -m 1777 "$shared"
chmod 755 "$root"
chmod -R a+rX "$root/tree"
now=$(date +%s)
for stamp in $(next_stamps); do
  planted="$shared/Kelvaron_Summary_Report_$stamp.txt"
  printf 'not a report\n' > "$planted"
  chmod 444 "$planted"
done
setpriv --reuid=65534 --regid=65534 --clear-groups \
  "$scan" --report-dir "$shared" "$root/tree" > "$root/out.txt" 2> "$root/err.txt"
status=$?
[ "$status" -eq 1 ] || fail "a sticky folder: exit status $status, not 1"
grep -q 'Operation not permitted' "$root/err.txt" || fail "a sticky folder: the reason is not told"
grep -q '^summary report:' "$root/err.txt" && fail "another user's file is listed as the summary report"
grep -q '^detailed report: ' "$root/err.txt" || fail "a sticky folder: the detailed report is not listed"
echo "a shared sticky folder: another user's file is not listed as the report"

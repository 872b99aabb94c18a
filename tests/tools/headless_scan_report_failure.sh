#!/usr/bin/env bash
# The headless scan whose reports cannot be written. A report folder that cannot
# be made (it would lie below a plain file): the groups are still printed, but
# the run fails, says why, and names no report, since none exists. Then
# something in the way at the summary report's names: it stays as it is, and
# both reports take the first later stamp, and are listed.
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

# A report folder that runs out of room half-way (scan_with_small_files):
# room for the summary but not for the detailed report. The cut report is
# neither left nor listed; the failure names it with the reason, and the run
# ends with 1. Standard output and error go through pipes, which the limit
# does not touch.
cut=$root/cut
{ scan_with_small_files --report-dir "$cut" "$root/tree" 2>&1 >&3 3>&- | cat > "$root/err.txt"; } 3>&1 \
  | cat > "$root/out.txt"
status=$?
[ "$status" -eq 1 ] || fail "a detailed report cut short: exit status $status, not 1"
grep -q "^kelvaron-scan: The detailed report could not be written: $cut/Kelvaron_Detail_Report_.*: File too large$" \
  "$root/err.txt" || fail "the cut detailed report is not told by its kind, name and reason"
grep -q '^detailed report:' "$root/err.txt" && fail "a cut detailed report is listed"
grep -q '^summary report:  ' "$root/err.txt" || fail "the summary report that fits is not listed"
[ "$(find "$cut" -name 'Kelvaron_Detail_Report_*' | wc -l)" -eq 0 ] || fail "a cut detailed report stands"
[ "$(find "$cut" -name '.*' -type f | wc -l)" -eq 0 ] || fail "a draft is left behind"
[ "$(find "$cut" -name 'Kelvaron_Summary_Report_*' -size +0 | wc -l)" -eq 1 ] || fail "the summary report is not there"
echo "a detailed report cut short: neither left nor listed, told with the reason, exit status 1"

# Folders at the summary report's names for the next seconds: they stay, and
# both reports take the stamp of the first second after them. The names are
# those of each of the next ten seconds, in local time as the scan stamps them.
now=$(date +%s)
next_stamps() { for second in $(seq 0 9); do date -d "@$((now + second))" +%Y_%m_%d_%H_%M_%S; done; }
free_stamp() { date -d "@$((now + 10))" +%Y_%m_%d_%H_%M_%S; }
# Both reports are listed under the first free stamp in $1, and are files.
expect_reports_after_planted() {
  local stamp; stamp=$(free_stamp)
  grep -qxF "summary report:  $1/Kelvaron_Summary_Report_$stamp.txt" "$root/err.txt" \
    || fail "$2: the summary report is not listed under the first free stamp"
  grep -qxF "detailed report: $1/Kelvaron_Detail_Report_$stamp.txt" "$root/err.txt" \
    || fail "$2: the detailed report is not listed under the first free stamp"
  [ -f "$1/Kelvaron_Summary_Report_$stamp.txt" ] && [ -f "$1/Kelvaron_Detail_Report_$stamp.txt" ] \
    || fail "$2: the reports listed are not there"
}
reports=$root/reports
mkdir -p "$reports"
for stamp in $(next_stamps); do
  mkdir "$reports/Kelvaron_Summary_Report_$stamp.txt"
done
"$scan" --report-dir "$reports" "$root/tree" > "$root/out.txt" 2> "$root/err.txt"
status=$?
[ "$status" -eq 0 ] || fail "folders at the summary's names: exit status $status, not 0"
expect_reports_after_planted "$reports" "folders at the summary's names"
grep -q 'could not be written' "$root/err.txt" && fail "folders at the summary's names: a failure is told"
[ "$(find "$reports" -mindepth 2 | wc -l)" -eq 0 ] || fail "something was put into a planted folder"
echo "folders at the summary's names: kept, both reports under the next free stamp, exit status 0"

# Another user's read-only file at the summary's names in a shared sticky
# folder, the scan run by an unprivileged user: that file is left as it is,
# and both reports take a later stamp. Needs root to act as two users.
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
[ "$status" -eq 0 ] || fail "a sticky folder: exit status $status, not 0"
expect_reports_after_planted "$shared" "a sticky folder"
for stamp in $(next_stamps); do
  [ "$(cat "$shared/Kelvaron_Summary_Report_$stamp.txt")" = "not a report" ] \
    || fail "a sticky folder: another user's file was changed"
done
echo "a shared sticky folder: another user's files are kept, and the reports take the next free stamp"

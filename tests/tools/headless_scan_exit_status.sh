#!/usr/bin/env bash
# The headless scan's exit status tells every failure, as find's does: a folder
# that does not exist, that cannot be read, or that is a file, and a file whose
# content cannot be read, are told on standard error with why, the rest is
# still scanned, and the run ends with 1; so does a run whose group list or
# statistics could not be written, or could not be seen with standard error
# closed. A clean run ends with 0, and --help gives the statuses.
set -uo pipefail
source "$(dirname "$0")/scan_test_setup.sh"

# Runs the scan over the tree and the folders given, with stdout to $out; the
# status goes to $status.
out=$root/out.txt
run() {
  "$scan" --report-dir "$root/reports" "$@" "$root/tree" > "$out" 2> "$root/err.txt"
  status=$?
}
expect_failure() { # what, reason told
  [ "$status" -eq 1 ] || fail "$1: exit status $status, not 1"
  grep -qF -- "$2" "$root/err.txt" || fail "$1: \"$2\" is not told"
}
expect_groups() { # what
  grep -qx "$root/tree/a.txt" "$root/out.txt" || fail "$1: the rest was not scanned"
}

run
[ "$status" -eq 0 ] || fail "a clean run: exit status $status, not 0"
expect_groups "a clean run"

run "$root/missing"
expect_failure "a folder that does not exist" "$root/missing/: No such file or directory"
expect_groups "a folder that does not exist"

run "$root/tree/a.txt"
expect_failure "a file given as the folder" "$root/tree/a.txt/: Not a directory"
expect_groups "a file given as the folder"

# A folder that cannot be read: root reads every folder, so the scan is run
# as nobody when the test runs as root.
mkdir -m 000 "$root/locked"
as_user=()
unreadable=yes
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv > /dev/null; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 755 "$root"
    chmod -R a+rwX "$root/tree" "$root/out.txt" "$root/err.txt"
  else
    unreadable=
    echo "(an unreadable folder is left out: root without setpriv)"
  fi
fi
if [ -n "$unreadable" ]; then
  "${as_user[@]}" "$scan" --report-dir "$root/reports-user" "$root/locked" "$root/tree" > "$out" 2> "$root/err.txt"
  status=$?
  expect_failure "an unreadable folder" "$root/locked/: Permission denied"
  expect_groups "an unreadable folder"

  # Three equal files, one of which cannot be read: the other two are a group,
  # and the third is counted and named where the walk's skipped paths are.
  mkdir -m 777 "$root/three" "$root/reports-three"
  for name in a b c; do printf 'three equal\n' > "$root/three/$name.txt"; done
  chmod a+r "$root/three"/*.txt
  run_three() {
    "${as_user[@]}" "$scan" --report-dir "$root/reports-three" "$root/three" > "$out" 2> "$root/err.txt"
    status=$?
  }
  run_three
  [ "$status" -eq 0 ] || fail "three readable equal files: exit status $status, not 0"
  grep -qx "files not read:   0" "$root/err.txt" || fail "three readable equal files: not 0 files not read"
  chmod 000 "$root/three/c.txt"
  run_three
  expect_failure "an unreadable file" "  $root/three/c.txt: Permission denied"
  grep -qx "files not read:   1" "$root/err.txt" || fail "an unreadable file: it is not counted"
  [ "$(grep -c . "$out")" -eq 2 ] && grep -qx "$root/three/a.txt" "$out" && grep -qx "$root/three/b.txt" "$out" \
    || fail "an unreadable file: the two others are not the group"
fi

out=/dev/full run
expect_failure "standard output on a full device" \
  "kelvaron-scan: the duplicate groups could not be written: No space left on device"

"$scan" --report-dir "$root/reports-closed" "$root/tree" >&- 2> "$root/err.txt"
status=$?
expect_failure "standard output closed" "kelvaron-scan: the duplicate groups could not be written: Bad file descriptor"
# The closed stream's number went to no report: both hold only their own text.
for report in "$root"/reports-closed/*.txt; do
  head -c 65 "$report" | grep -qx -- '-\{65\}' || fail "standard output closed: $report does not begin as a report"
done
grep -q "$root/tree" "$root"/reports-closed/*Summary* && fail "standard output closed: the groups went into the summary"

# Statistics that cannot be written, or that nobody sees, cannot be told
# either: the status alone says it.
"$scan" --report-dir "$root/reports" "$root/tree" > "$root/out.txt" 2> /dev/full
status=$?
[ "$status" -eq 1 ] || fail "standard error on a full device: exit status $status, not 1"
"$scan" --report-dir "$root/reports" "$root/tree" > "$root/out.txt" 2>&-
status=$?
[ "$status" -eq 1 ] || fail "standard error closed: exit status $status, not 1"
grep -qx "$root/tree/a.txt" "$root/out.txt" || fail "standard error closed: the groups were not written"

"$scan" --help > "$root/out.txt" 2> "$root/err.txt"
status=$?
[ "$status" -eq 0 ] || fail "--help: exit status $status, not 0"
for line in "Exit status:" "  0  every folder was read" "  1  the scan ran, but" "  2  the arguments were refused"; do
  grep -qF -- "$line" "$root/out.txt" || fail "--help does not give \"$line\""
done
echo "missing, unreadable and file folders, unreadable files, a full or closed output: each told, exit status 1; --help gives the statuses"

#!/usr/bin/env bash
# Where the headless scan puts its reports: a report folder named without its
# closing "/" is the folder itself (not a prefix of the names beside it), and an
# empty one is the program's default report folder under the documents folder,
# never the current folder.
set -uo pipefail
source "$(dirname "$0")/scan_test_setup.sh"

mkdir -p "$root/home" "$root/cwd"
# A home of our own, without a user-dirs file: the documents folder is the home.
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config

for case in "$root/reports|$root/reports/" "|$root/home/Tessaryn/Reports/"; do
  IFS='|' read -r given expected <<< "$case"
  (cd "$root/cwd" && "$scan" --report-dir "$given" "$root/tree") > "$root/out.txt" 2> "$root/err.txt" \
    || fail "report folder \"$given\": the scan failed"
  for kind in Summary Detail; do
    found=$(find "$root" -name "Kelvaron_${kind}_Report_*.txt")
    [ "$(dirname "$found")/" = "$expected" ] || fail "report folder \"$given\": the $kind report is at \"$found\" instead"
    label=$([ "$kind" = Summary ] && echo "summary report:  " || echo "detailed report: ")
    grep -qxF "$label$found" "$root/err.txt" || fail "report folder \"$given\": the $kind report is not listed"
    rm -f "$found"
  done
done
echo "the report folder is a folder; an empty one is the default report folder"

#!/usr/bin/env bash
# The headless scan refuses what it cannot do before it walks a single file: a
# comparison method outside 0 to 9, a mask the walk cannot parse, a size
# limit that is no number of bytes, an option without its value and an option
# after the folders, each named with the reason, with the status of wrong
# arguments. A folder whose name begins with "--" follows "--". --walk-only,
# which the million-file bench times, walks and sizes the files and finds no
# group.
set -uo pipefail
source "$(dirname "$0")/scan_test_setup.sh"

# Each case: the options, then a text the refusal must hold.
cases=(
  "--method|42|--method 42: no such comparison method; the methods are 0 to 9"
  "--method|-1|--method -1: no such comparison method"
  "--method|10|--method 10: no such comparison method"
  "--include|[|the include mask \"[\" does not parse: "
  "--exclude|*.txt;a(b|the exclude mask \"a(b\" does not parse: "
  "--min|10KB|--min 10KB: not a whole number of bytes"
  "--max|-1|--max -1: not a whole number of bytes"
)
# Runs the scan with the arguments given and expects it refused, saying
# `expected` on one line of its own.
expect_refusal() { # expected, arguments...
  local expected=$1
  shift
  rm -rf "$root/reports"
  "$scan" "$@" > "$root/out.txt" 2> "$root/err.txt"
  status=$?
  [ "$status" -eq 2 ] || fail "$*: exit status $status, not 2"
  grep -qF -- "kelvaron-scan: $expected" "$root/err.txt" || fail "$*: the refusal does not say \"$expected\""
  [ "$(wc -l < "$root/err.txt")" -eq 1 ] || fail "$*: more than the refusal was said"
  [ ! -s "$root/out.txt" ] || fail "$*: groups were printed"
  [ ! -e "$root/reports" ] || fail "$*: the scan ran and wrote its reports"
}
for case in "${cases[@]}"; do
  IFS='|' read -r option value expected <<< "$case"
  expect_refusal "$expected" "$option" "$value" --report-dir "$root/reports" "$root/tree"
done

# An option after the folders, or at the end without its value, is no folder.
after="after a folder: options go before the folders"
expect_refusal "--method after a folder: options go before the folders, and a folder whose name begins with \"--\" follows \"--\"" \
  --report-dir "$root/reports" "$root/tree" --method
expect_refusal "--walk-only $after" --report-dir "$root/reports" "$root/tree" --walk-only
expect_refusal "--min $after" --report-dir "$root/reports" "$root/tree" "$root/tree" --min 5
expect_refusal "--method: no value given" --report-dir "$root/reports" --method
# A value that would break the line is written quoted.
expect_refusal '--method "4\n2": no such comparison method' --method $'4\n2' --report-dir "$root/reports" "$root/tree"
expect_refusal '--min "1\r": not a whole number of bytes' --min $'1\r' --report-dir "$root/reports" "$root/tree"

# After "--", a folder whose name begins with "--" is a folder.
mkdir "$root/--odd"
cp "$root/tree/a.txt" "$root/--odd/a.txt"
(cd "$root" && "$scan" --report-dir "$root/reports" -- --odd tree) > "$root/out.txt" 2> "$root/err.txt" \
  || fail "the folder --odd after \"--\" was refused"
grep -qx -- "--odd/a.txt" "$root/out.txt" || fail "the folder --odd after \"--\" was not scanned"

# The methods at both ends are taken.
for method in 0 9; do
  "$scan" --method "$method" --report-dir "$root/reports" "$root/tree" > "$root/out.txt" 2> "$root/err.txt" \
    || fail "--method $method was refused"
  grep -qx "$root/tree/a.txt" "$root/out.txt" || fail "--method $method found no group"
done

"$scan" --walk-only --report-dir "$root/reports" "$root/tree" > "$root/out.txt" 2> "$root/err.txt" \
  || fail "--walk-only failed"
[ ! -s "$root/out.txt" ] || fail "--walk-only found groups"
grep -q '^files walked: *2 ' "$root/err.txt" || fail "--walk-only did not walk both files"
grep -q '^groups: *0 ' "$root/err.txt" || fail "--walk-only reports groups"
echo "methods, masks, sizes, options after the folders or without a value refused by name; --walk-only walks and finds no group"

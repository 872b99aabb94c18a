#!/usr/bin/env bash
# The headless scan refuses what it cannot do before it walks a single file: a
# comparison method outside 0 to 9, a mask the walk cannot parse and a size
# limit that is no number of bytes, each named
# with the reason, with the status of wrong arguments. --walk-only, which the
# million-file bench times, walks and sizes the files and finds no group.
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
for case in "${cases[@]}"; do
  IFS='|' read -r option value expected <<< "$case"
  rm -rf "$root/reports"
  "$scan" "$option" "$value" --report-dir "$root/reports" "$root/tree" > "$root/out.txt" 2> "$root/err.txt"
  status=$?
  [ "$status" -eq 2 ] || fail "$option $value: exit status $status, not 2"
  grep -qF -- "kelvaron-scan: $expected" "$root/err.txt" || fail "$option $value: the refusal does not say \"$expected\""
  [ "$(wc -l < "$root/err.txt")" -eq 1 ] || fail "$option $value: more than the refusal was said"
  [ ! -s "$root/out.txt" ] || fail "$option $value: groups were printed"
  [ ! -e "$root/reports" ] || fail "$option $value: the scan ran and wrote its reports"
done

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
echo "methods and masks refused by name; --walk-only walks and finds no group"

#!/usr/bin/env bash
# Two headless scans of different folders started together with one report
# folder, round after round: they end within the same second nearly every
# time, yet each lists its own two reports, of one stamp, and no report
# replaces another.
set -uo pipefail
source "$(dirname "$0")/scan_test_setup.sh"

rounds=5
reports=$root/reports
listed=()
for round in $(seq 1 $rounds); do
  for side in 1 2; do
    tree=$root/round$round/side$side
    mkdir -p "$tree"
    printf 'round %s side %s\n' "$round" "$side" > "$tree/a.txt"
    cp "$tree/a.txt" "$tree/b.txt"
  done
  for side in 1 2; do
    "$scan" --report-dir "$reports" "$root/round$round/side$side" \
      > "$root/out$side.txt" 2> "$root/err$side.txt" &
  done
  wait %1 || fail "round $round: the first scan failed"
  wait %2 || fail "round $round: the second scan failed"
  for side in 1 2; do
    cp "$root/err$side.txt" "$root/err.txt"
    summary=$(sed -n 's/^summary report:  //p' "$root/err$side.txt")
    detailed=$(sed -n 's/^detailed report: //p' "$root/err$side.txt")
    [ -n "$summary" ] && [ -n "$detailed" ] || fail "round $round, side $side: its reports are not listed"
    [ "${summary/_Summary_Report_/_Detail_Report_}" = "$detailed" ] \
      || fail "round $round, side $side: the two reports carry different stamps"
    # The detailed report is this scan's own: its folder and its files.
    grep -qF "1,$root/round$round/side$side/"$'\r' "$detailed" \
      || fail "round $round, side $side: $detailed names another scan's folder"
    grep -qF "  $root/round$round/side$side/a.txt"$'\r' "$detailed" \
      || fail "round $round, side $side: $detailed holds another scan's files"
    listed+=("$summary" "$detailed")
  done
done

# Every file listed is a report of its own, still there; nothing else is.
[ "$(printf '%s\n' "${listed[@]}" | sort -u | wc -l)" -eq $((4 * rounds)) ] || fail "a report name was listed twice"
diff <(printf '%s\n' "${listed[@]}" | sort) <(ls -d "$reports"/* | sort) > "$root/err.txt" \
  || fail "the report folder does not hold exactly the reports listed"
echo "$rounds rounds of two scans at once: $((4 * rounds)) reports listed, each its own scan's, none replaced"

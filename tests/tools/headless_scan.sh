#!/usr/bin/env bash
# Runs the headless scan over a small tree it makes itself: duplicates spread over
# many folders (so the folder readers and the worker all have work), files of
# equal size but other content, and unique files. Passes when exactly the
# expected groups come back and every group's files are identical.
set -euo pipefail
scan=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

expected=()
for folder in $(seq 1 12); do
  dir=$root/tree/folder$folder/inner
  mkdir -p "$dir"
  # One copy of each of three contents in every folder: three groups of twelve.
  for content in alpha beta gamma; do
    printf '%s contents repeated\n' "$content" > "$dir/$content.txt"
    expected+=("$dir/$content.txt")
  done
  # Same size as the duplicates, other bytes: found by size, dropped by key.
  printf 'delta%02d contents repeated\n' "$folder" | head -c 24 > "$dir/delta.txt"
  printf 'unique file %d\n' "$folder" > "$dir/unique.txt"
done

output=$root/groups.txt
"$scan" --report-dir "$root/reports" "$root/tree" > "$output"

groups=$(awk 'BEGIN { RS = "" } END { print NR }' "$output")
if [ "$groups" != 3 ]; then
  echo "expected 3 groups, found $groups:" >&2
  cat "$output" >&2
  exit 1
fi
if ! diff <(grep -v '^$' "$output" | sort) <(printf '%s\n' "${expected[@]}" | sort) >&2; then
  echo "the groups do not hold exactly the duplicates" >&2
  exit 1
fi
first=
while IFS= read -r path; do
  if [ -z "$path" ]; then
    first=
  elif [ -z "$first" ]; then
    first=$path
  elif ! cmp -s "$first" "$path"; then
    echo "$path is grouped with $first but differs" >&2
    exit 1
  fi
done < "$output"
echo "3 groups of identical files"

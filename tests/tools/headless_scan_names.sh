#!/usr/bin/env bash
# No name can make the headless scan's output mean something else. A path that
# holds a control character, a line or paragraph separator, a bidirectional or
# invisible format character or bytes that are not UTF-8, or that begins with
# a double quote, is written in double quotes with its bytes escaped; every
# other path as it stands. So a folder whose name ends in a line break
# followed by the path of an unrelated file cannot put that file into a
# group, a name cannot be shown reordered, and every line of the groups names
# one path, which reads back to the file's own. Skipped paths, report names
# and the paths in messages are written the same way.
set -uo pipefail
source "$(dirname "$0")/scan_test_setup.sh"

# The path a line of the output names: the line itself, or its quoted form
# read back (\" is given to printf as \x22, which it reads with the others).
decode() { # line, name of the variable to set
  local line=$1
  if [[ $line == \"*\" ]]; then
    line=${line:1:${#line}-2}
    printf -v "$2" '%b' "${line//\\\"/\\x22}"
  else
    printf -v "$2" '%s' "$line"
  fi
}
# Fails when the file holds a control character (its line feeds aside), a
# bidirectional or invisible format character, or bytes that are not UTF-8.
format_characters=$'\xd8\x9c|\xe2\x80[\x8b-\x8f\xaa-\xae]|\xe2\x81[\xa0-\xa9]|\xef\xbb\xbf'
expect_clean_lines() { # what, file
  LC_ALL=C grep -q '[[:cntrl:]]' "$2" && fail "$1: a control character was written"
  LC_ALL=C grep -qE "$format_characters" "$2" && fail "$1: a format character was written"
  iconv -f UTF-8 -t UTF-8 "$2" > /dev/null 2>&1 || fail "$1: bytes that are not UTF-8 were written"
}

# The unrelated file, with contents of its own.
mkdir -p "$root/elsewhere"
printf 'unrelated\n' > "$root/elsewhere/keep.txt"
unrelated=$root/elsewhere/keep.txt

tree=$root/names
mkdir -p "$tree"
printf 'same contents\n' > "$tree/first.txt"
# A copy below a folder whose name ends in a line break and the unrelated
# file's folders: its path, cut at the line break, ends in the unrelated path.
forged=$tree/evil$'\n'$unrelated
mkdir -p "$(dirname "$forged")"
cp "$tree/first.txt" "$forged"
names=(
  $'tab\there'
  $'carriage\rreturn'
  $'invalid\xff\xfeutf8'
  $'c1\xc2\x85next line'
  $'separator\xe2\x80\xa8line'
  $'escape\e[31mred'
  $'invoice\xe2\x80\xaefdp.exe'
  $'back\\nslash\tand tab'
)
copies=("$tree/first.txt" "$forged")
for name in "${names[@]}"; do
  cp "$tree/first.txt" "$tree/$name"
  copies+=("$tree/$name")
done
# Written as they stand: blanks, backslashes, quotes inside, é and 😀.
plain=("$tree/plain name.txt" "$tree/back\\slash \"quoted\"\\x41.txt" "$tree/é 😀.txt")
for path in "${plain[@]}"; do
  cp "$tree/first.txt" "$path"
  copies+=("$path")
done

"$scan" --report-dir "$root/reports" "$tree" "$root/elsewhere" > "$root/out.txt" 2> "$root/err.txt" \
  || fail "the scan of odd names failed"
grep -qxF -- "$unrelated" "$root/out.txt" && fail "the unrelated file's path was written as a member of a group"
expect_clean_lines "the groups" "$root/out.txt"
for path in "${plain[@]}"; do
  grep -qxF -- "$path" "$root/out.txt" || fail "the plain path $path is not written as it stands"
done
# Every line names one of the copies, and every copy is named once.
read_back=()
while IFS= read -r line; do
  [ -z "$line" ] && continue
  decode "$line" path
  read_back+=("$path")
done < "$root/out.txt"
[ "${#read_back[@]}" -eq "${#copies[@]}" ] || fail "${#read_back[@]} paths written, not ${#copies[@]}"
for copy in "${copies[@]}"; do
  found=
  for path in "${read_back[@]}"; do [ "$path" = "$copy" ] && found=yes; done
  [ -n "$found" ] || fail "$(printf '%q' "$copy") does not read back from the groups"
done
grep -qxF -- "\"$tree/tab\\there\"" "$root/out.txt" || fail "the tab is not written as \\t"
grep -qxF -- "\"$tree/invalid\\xff\\xfeutf8\"" "$root/out.txt" || fail "the bytes that are not UTF-8 are not written as \\xHH"
grep -qxF -- "\"$tree/invoice\\xe2\\x80\\xaefdp.exe\"" "$root/out.txt" \
  || fail "the right-to-left override is not written as \\xHH"
grep -qxF -- "\"$tree/back\\\\nslash\\tand tab\"" "$root/out.txt" || fail "a backslash in a quoted path is not doubled"

# A path that begins with a double quote is quoted, so that no plain path
# passes for a quoted one.
mkdir "$root/\"lead"
cp "$tree/first.txt" "$root/\"lead/one.txt"
cp "$tree/first.txt" "$root/\"lead/two.txt"
(cd "$root" && "$scan" --report-dir "$root/reports" '"lead') > "$root/out.txt" 2> "$root/err.txt" \
  || fail "the scan of a folder that begins with a quote failed"
grep -qxF -- '"\"lead/one.txt"' "$root/out.txt" || fail "a path that begins with a quote is not quoted"

# A folder that cannot be read, the reports and a message: each quoted.
gone=$root/gone$'\n'$unrelated
reports=$root/reports$'\t'here
"$scan" --report-dir "$reports" "$gone" "$root/tree" > "$root/out.txt" 2> "$root/err.txt"
[ $? -eq 1 ] || fail "a missing folder: exit status not 1"
expect_clean_lines "a missing folder and reports" "$root/err.txt"
grep -qxF -- "  \"$root/gone\\n$unrelated/\": No such file or directory" "$root/err.txt" \
  || fail "the missing folder is not named quoted"
grep -qF -- "summary report:  \"$root/reports\\there/" "$root/err.txt" || fail "the summary report is not named quoted"
# A report folder below a file: the message names the folder quoted, within
# it, and the name reads back, whether the file's name holds a carriage return
# or a line feed (which joining the message's lines must not turn into a blank).
files=(
  "$root/blocked"$'\r'"file"
  "$root/blk"$'\n'"x"
)
prefix="kelvaron-scan: The scan reports could not be written in "
for file in "${files[@]}"; do
  : > "$file"
  folder=$file/sub
  "$scan" --report-dir "$folder" "$root/tree" > "$root/out.txt" 2> "$root/err.txt"
  [ $? -eq 1 ] || fail "a report folder below a file: exit status not 1"
  expect_clean_lines "a message" "$root/err.txt"
  line=$(grep -F -- "$prefix" "$root/err.txt")
  [[ $line == "$prefix\""*"\": Not a directory" ]] || fail "the folder in the message is not quoted within it"
  line=${line#"$prefix"}
  decode "${line%": Not a directory"}" path
  [ "$path" = "$folder/" ] || fail "the folder in the message does not read back to $(printf '%q' "$folder/")"
done

# A detailed report that does not fit its folder, whose name holds a line
# feed: the message names it quoted, as the summary report's line names its
# partner, and both read back to that folder.
cut=$root/cut$'\n'dir
{ scan_with_small_files --report-dir "$cut" "$root/tree" 2>&1 >&3 3>&- | cat > "$root/err.txt"; } 3>&1 \
  | cat > "$root/out.txt"
expect_clean_lines "a detailed report cut short" "$root/err.txt"
prefix="kelvaron-scan: The detailed report could not be written: "
line=$(grep -F -- "$prefix" "$root/err.txt")
[[ $line == "$prefix\""*"\": File too large" ]] || fail "the cut detailed report is not named quoted"
line=${line#"$prefix"}
decode "${line%": File too large"}" path
[[ $path == "$cut/Kelvaron_Detail_Report_"*.txt ]] \
  || fail "the cut detailed report does not read back to $(printf '%q' "$cut")/Kelvaron_Detail_Report_*.txt"
line=$(grep '^summary report:  ' "$root/err.txt")
decode "${line#"summary report:  "}" path
[[ $path == "$cut/Kelvaron_Summary_Report_"*.txt ]] && [ -f "$path" ] \
  || fail "the summary report does not read back to its file in $(printf '%q' "$cut")"
"$scan" --help > "$root/out.txt" 2> "$root/err.txt" || fail "--help failed"
for text in "with \\\\ for a backslash, \\\" for a quote, \\n, \\r and \\t" "\\xHH (exactly two hexadecimal digits)" \
  "(U+061C," "U+200B to U+200F, U+202A to U+202E, U+2060 to U+2069, U+FEFF)" "a path within a message"; do
  grep -qF -- "$text" "$root/out.txt" || fail "--help does not say \"$text\""
done
echo "control characters, separators, format characters, bytes that are not UTF-8 and a leading quote written quoted, in messages too; plain paths as they stand"

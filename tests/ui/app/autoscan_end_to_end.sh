#!/usr/bin/env bash
# `kelvaron -autoscan` under a real X server: with its settings in a temporary
# home naming one small tree, the program scans it, closes by itself with exit
# code 0 and leaves both reports, in which each pair of equal files forms one
# group and the file with no twin is not listed. Exit 77 (skipped) without xvfb-run.
set -uo pipefail
program=$1
# Under LeakSanitizer only the system libraries' own leaks are let through.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-system-libraries.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
command -v xvfb-run > /dev/null || { echo "xvfb-run is not installed"; exit 77; }

work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$tree/a" "$tree/b" "$work/home"
printf 'alpha alpha\n' > "$tree/a/one.txt"
printf 'alpha alpha\n' > "$tree/b/one-copy.txt"
head -c 5000 /dev/zero | tr '\0' 'x' > "$tree/a/two.bin"
cp "$tree/a/two.bin" "$tree/b/two-copy.bin"
printf 'only me\n' > "$tree/b/unique.txt"

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME/Orvantis" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The tree lies in the temporary folder, which is protected by default: no protected folders here.
cat > "$XDG_CONFIG_HOME/Orvantis/Kelvaron.conf" <<CONF
[KELVAR]
EnableAutoUpdate=0
ReportDir=$work/reports/
ScanIncludeFolderCount=1
ScanIncludeFolder0=$tree/
ScanProtectFoldersInReg=1
ScanProtectFolderCount=0
CONF

timeout 120 xvfb-run -a "$program" -autoscan
status=$?
fail() { echo "FAIL: $*"; exit 1; }
[ "$status" -eq 0 ] || fail "exit code $status"

summary=$(ls "$work"/reports/Kelvaron_Summary_Report_*.txt 2> /dev/null | head -1)
detailed=$(ls "$work"/reports/Kelvaron_Detail_Report_*.txt 2> /dev/null | head -1)
[ -n "$summary" ] || fail "no summary report"
[ -n "$detailed" ] || fail "no detailed report"
grep -q "Duplicate Files *: 2 " "$summary" || fail "summary: $(grep Duplicate "$summary")"

# The group number (second column) of each file the detailed report lists; its lines end in CR LF.
group_of() { awk -v path="$tree/$1" '{ sub(/\r$/, "") } $NF == path { print $2 }' "$detailed"; }
one=$(group_of a/one.txt); one_copy=$(group_of b/one-copy.txt)
two=$(group_of a/two.bin); two_copy=$(group_of b/two-copy.bin)
[ -n "$one" ] && [ "$one" = "$one_copy" ] || fail "one.txt groups '$one' '$one_copy'"
[ -n "$two" ] && [ "$two" = "$two_copy" ] || fail "two.bin groups '$two' '$two_copy'"
[ "$one" != "$two" ] || fail "both pairs in group $one"
[ -z "$(group_of b/unique.txt)" ] || fail "the unique file is listed"
echo "kelvaron -autoscan: exit 0, groups $one and $two"

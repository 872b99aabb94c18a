# Sourced by the headless scan's tests, with the program as $1: $scan, a
# temporary $root removed at exit, a tree of two equal files in $root/tree, and
# fail, which ends the test with a reason and what the last run printed (kept
# in $root/out.txt and $root/err.txt), and scan_with_small_files.
scan=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

mkdir -p "$root/tree"
printf 'same contents\n' > "$root/tree/a.txt"
printf 'same contents\n' > "$root/tree/b.txt"
: > "$root/out.txt"
: > "$root/err.txt"

fail() {
  echo "$1" >&2
  echo "--- stdout:" >&2; cat "$root/out.txt" >&2
  echo "--- stderr:" >&2; cat "$root/err.txt" >&2
  exit 1
}

# The scan, allowed to write files of at most 1 KiB: a write past it fails as
# on a full disk, its signal ignored. That leaves room for the summary report
# of a small tree but not for its detailed report. Pipes are not touched.
scan_with_small_files() { ( ulimit -f 1; trap '' XFSZ; exec "$scan" "$@" ); }

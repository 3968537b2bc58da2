#!/usr/bin/env bash
# Process test of the start-up: Scalmark started with a file, started again
# (the second start ends by itself, the first keeps running), Plakett started
# beside it; then both end through their ordinary exit on SIGTERM: the file is
# the first entry of Scalmark's recent-file list and the work folder is gone.
set -u
scalmark=$1 plakett=$2
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data DEXTREL_WORK_DIR=$work/work
mkdir "$work/start"
cd "$work/start"

fail() {
  echo "FAIL: $*"
  for f in "$work"/*.log; do echo "== $f"; cat "$f"; done
  exit 1
}
wait_for_file() { # path, tenths of a second
  for _ in $(seq 1 "$2"); do [ -e "$1" ] && return 0; sleep 0.1; done
  return 1
}
wait_for_end() { # pid, tenths of a second
  for _ in $(seq 1 "$2"); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}

printf 'x' > doc.dxl
"$scalmark" doc.dxl > "$work/scalmark1.log" 2>&1 &
first=$!; pids+=("$first")
wait_for_file "$DEXTREL_WORK_DIR/Scalmark.sock" 300 || fail "Scalmark did not start"

"$scalmark" > "$work/scalmark2.log" 2>&1 &
second=$!; pids+=("$second")
wait_for_end "$second" 300 || fail "the second Scalmark keeps running"
wait "$second"; rc=$?
[ "$rc" -eq 0 ] || fail "the second Scalmark ended with status $rc"
kill -0 "$first" 2>/dev/null || fail "the first Scalmark ended"

# Plakett gets hand-over points (a three-point fish): without them it waits in
# its "do not start alone" message boxes.
{ printf 'IJIE\003\000\000\000'
  printf 'd\000\000\000d\000\000\000\054\001\000\000d\000\000\000\310\000\000\000\372\000\000\000'
  head -c 9 /dev/zero; } > "$DEXTREL_WORK_DIR/wux_pts.tmp"
"$plakett" > "$work/plakett.log" 2>&1 &
other=$!; pids+=("$other")
wait_for_file "$DEXTREL_WORK_DIR/Plakett.sock" 300 || fail "Plakett did not start beside Scalmark"
# Its start-up ends with the fish import, whose shape file comes last.
wait_for_file "$DEXTREL_WORK_DIR/point_1.pts" 300 || fail "Plakett did not import the fish"
sleep 0.5
kill -0 "$other" 2>/dev/null || fail "Plakett ended"
kill -0 "$first" 2>/dev/null || fail "the first Scalmark ended after Plakett started"

kill -TERM "$first" "$other"
wait_for_end "$first" 300 && wait_for_end "$other" 300 || fail "a program did not end on SIGTERM"
wait "$first"; rc1=$?
wait "$other"; rc2=$?
[ "$rc1" -eq 0 ] && [ "$rc2" -eq 0 ] || fail "exit status $rc1 (Scalmark), $rc2 (Plakett)"
grep -qx "File1=$work/start/doc.dxl" "$XDG_CONFIG_HOME/Quenvale/Scalmark.ini" \
  || fail "the command-line file is not in the recent-file list: $(cat "$XDG_CONFIG_HOME/Quenvale/Scalmark.ini")"
[ ! -e "$DEXTREL_WORK_DIR" ] || fail "the work folder is left: $(ls -la "$DEXTREL_WORK_DIR")"
exit 0

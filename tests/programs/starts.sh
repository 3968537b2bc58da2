#!/usr/bin/env bash
# Starts a program, checks that it is still running after a moment, stops it.
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data DEXTREL_WORK_DIR=$work/work
cd "$work"
# The filter program needs the layout program's placement record: a neutral
# one for a 640 x 480 canvas, opacity 1.0.
if [ "$(basename "$program")" = Velloq ]; then
  mkdir -p -m 700 "$DEXTREL_WORK_DIR"
  { head -c 64 /dev/zero; printf '\200\002\000\000\340\001\000\000'; printf '\000\000\000\000\000\000\360\077'; } \
    > "$DEXTREL_WORK_DIR/wbx_size.tmp"
fi
# The layout program started alone stops in its four "do not start alone"
# message boxes; the cut-out program's hand-over points (a three-point fish)
# let it reach its window.
if [ "$(basename "$program")" = Plakett ]; then
  mkdir -p -m 700 "$DEXTREL_WORK_DIR"
  { printf 'IJIE\003\000\000\000'
    printf 'd\000\000\000d\000\000\000\054\001\000\000d\000\000\000\310\000\000\000\372\000\000\000'
    head -c 9 /dev/zero; } > "$DEXTREL_WORK_DIR/wux_pts.tmp"
fi
"$program" > "$work/out.log" 2>&1 &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"; rc=$?
  echo "$program ended early with status $rc"; cat "$work/out.log"
  exit 1
fi
kill "$pid"; wait "$pid" 2>/dev/null
exit 0

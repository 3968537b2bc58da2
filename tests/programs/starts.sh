#!/usr/bin/env bash
# Starts a program, checks that it is still running after a moment, stops it.
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data DEXTREL_WORK_DIR=$work/work
cd "$work"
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

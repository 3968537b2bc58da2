#!/usr/bin/env bash
# Started without any display, a program says so and ends with 1 instead of
# aborting in Qt's platform start.
set -u
program=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data DEXTREL_WORK_DIR=$work/work
cd "$work"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" > out.log 2>&1
rc=$?
[ $rc -eq 1 ] || { echo "ended with $rc"; cat out.log; exit 1; }
grep -q "no display" out.log || { echo "no plain message:"; cat out.log; exit 1; }
[ ! -e "$DEXTREL_WORK_DIR" ] || { echo "the work folder was made"; exit 1; }
exit 0

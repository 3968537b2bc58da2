#!/usr/bin/env bash
# Closing Plakett after its capture commands (the panel of ダミー, the range
# window of 範囲) ends the program: no window of it stays on screen to keep
# it running. ダミー's grab changed the layout, so the close asks about saving
# first (いいえ). On a virtual display, where the window manager's rules for
# tool windows apply.
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data DEXTREL_WORK_DIR=$work/work
mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR=$work/runtime
printf 'leak:libdbus-1.so\n' > "$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The cut-out program's hand-over points (a three-point fish) let Plakett
# reach its window.
mkdir -p -m 700 "$DEXTREL_WORK_DIR"
{ printf 'IJIE\003\000\000\000'
  printf 'd\000\000\000d\000\000\000\054\001\000\000d\000\000\000\310\000\000\000\372\000\000\000'
  head -c 9 /dev/zero; } > "$DEXTREL_WORK_DIR/wux_pts.tmp"
mkdir "$work/drive"
printf 'command 33078\ncommand 33079\nclose\nanswer いいえ\n' > "$work/drive/Plakett.drive"
cd "$work"
GYO_DRIVE="$work/drive" GYO_DRIVE_TIMEOUT=60 \
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
  timeout 90 xvfb-run -a -s "-screen 0 1280x800x24" "$program" > "$work/out.log" 2>&1
rc=$?
if [ $rc -ne 0 ]; then
  [ $rc -eq 124 ] && echo "Plakett was still running after its window was closed"
  echo "Plakett ended with status $rc"; cat "$work/out.log"; cat "$work/drive/Plakett.failed" 2>/dev/null
  exit 1
fi
grep -q ' close$' "$work/drive/Plakett.log" || { echo "the script did not reach its close"; cat "$work/drive/Plakett.log"; exit 1; }
echo "Plakett ended after its window was closed"

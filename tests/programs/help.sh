#!/usr/bin/env bash
# ヘルプ → 使い方 opens the manual shipped beside the programs: Scalmark,
# started from its programs' folder as scripts/run.sh starts it, picks the menu
# item, and the page the desktop is asked to open is the manual. Run as root,
# where the desktop's browsers refuse to start, Scalmark asks the desktop
# nothing and shows the manual in a window of its own, without a message.
# Optional second argument: a folder that keeps that window's picture.
set -u
program_dir=$(cd "$(dirname "$1")" && pwd)
program=$program_dir/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data DEXTREL_WORK_DIR=$work/work
mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR=$work/runtime
# The desktop's opener, standing in for the user's browser: it notes the page.
mkdir "$work/opener"
cat > "$work/opener/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$1" >> "$work/opened"
OPENER
chmod +x "$work/opener/xdg-open"
# The desktop's message bus library keeps a buffer for the process's life.
printf 'leak:libdbus-1.so\n' > "$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
keep=$(mkdir -p "${2:-$work}" && cd "${2:-$work}" && pwd)
mkdir "$work/drive"
if [ "$(id -u)" -eq 0 ]; then
  printf 'menu 使い方\nawait-window 操作マニュアル %s/help-window\nclose\n' "$keep" > "$work/drive/Scalmark.drive"
else
  printf 'menu 使い方\nawait-file %s\nclose\n' "$work/opened" > "$work/drive/Scalmark.drive"
fi
cd "$program_dir"
# A real display (the offscreen platform opens no pages): a virtual one.
PATH="$work/opener:$PATH" GYO_DRIVE="$work/drive" GYO_DRIVE_TIMEOUT=60 \
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
  timeout 120 xvfb-run -a -s "-screen 0 1280x800x24" "$program" > "$work/out.log" 2>&1
rc=$?
if [ $rc -ne 0 ]; then
  echo "Scalmark ended with status $rc"; cat "$work/out.log"; cat "$work/drive/Scalmark.failed" 2>/dev/null
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
  if [ -e "$work/opened" ]; then
    echo "as root the desktop was asked to open $(cat "$work/opened")"; exit 1
  fi
  opened="in Scalmark's own window"
else
  expected="file://$program_dir/Tukaikata/Tukaikata.htm"
  opened=$(head -n 1 "$work/opened")
  if [ "$opened" != "$expected" ]; then
    echo "opened '$opened', expected '$expected'"; exit 1
  fi
fi
if ! grep -q '<title>操作マニュアル</title>' "$program_dir/Tukaikata/Tukaikata.htm"; then
  echo "the shipped page is not the manual"; exit 1
fi
# Its pictures are there beside it.
for picture in $(grep -o 'src="[^"]*"' "$program_dir/Tukaikata/Tukaikata.htm" | sed 's/src="//; s/"$//'); do
  [ -f "$program_dir/Tukaikata/$picture" ] || { echo "missing $picture"; exit 1; }
done
echo "使い方 opened $opened"

#!/usr/bin/env bash
# ヘルプ → 使い方 opens the manual shipped beside the programs. Scalmark, started
# from its programs' folder as scripts/run.sh starts it, picks the menu item:
#  - an ordinary user whose desktop opens pages: the desktop's opener is given
#    the manual, and that is all;
#  - an ordinary user whose desktop cannot (xdg-open exits 3 when no browser is
#    installed): the failure is said and the manual shows in Scalmark's own
#    window;
#  - root, where the desktop's browsers refuse to start: the desktop is not
#    asked, and the manual shows in Scalmark's own window without a message.
# Run as root, the ordinary user's cases run as the user nobody (setpriv);
# run by an ordinary user, root's case is left out.
# Optional second argument: a folder that keeps the own window's pictures.
set -u
build_dir=$(cd "$(dirname "$1")" && pwd -P)
# Under /tmp, which every user can reach (a private TMPDIR may not be).
work=$(mktemp -d -p /tmp)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# The programs' folder: Scalmark and its manual, where the ordinary user can
# reach them wherever the build lies (root's home folder is closed to others).
program_dir=$(cd "$work" && pwd -P)/programs
program=$program_dir/$(basename "$1")
mkdir -m 755 "$program_dir"
ln "$build_dir/$(basename "$1")" "$program" 2> /dev/null || cp -p "$build_dir/$(basename "$1")" "$program"
cp -r "$build_dir/Tukaikata" "$program_dir/"
chmod -R a+rX "$program_dir/Tukaikata"
keep=$(mkdir -p "${2:-$work}" && cd "${2:-$work}" && pwd)
expected="file://$program_dir/Tukaikata/Tukaikata.htm"
# The desktop's message bus library keeps a buffer for the process's life.
printf 'leak:libdbus-1.so\n' > "$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv > /dev/null || { echo "setpriv (util-linux) is needed to run as an ordinary user"; exit 1; }
  ordinary=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  ordinary_owner=65534:65534
else
  ordinary=()
  ordinary_owner=
fi

failed=0
fail() { echo "FAIL ($1): $2"; failed=1; }

# run_case name opener-exit-status owner command... : Scalmark runs its script
# $work/name/drive/Scalmark.drive with its own folders and a desktop opener
# that notes the page in $work/name/opened and exits with the status given.
run_case() {
  local name=$1 status=$2 owner=$3; shift 3
  local case=$work/$name
  mkdir -p "$case"/{opener,config,data,home,tmp}
  mkdir -m 700 "$case/runtime"
  cat > "$case/opener/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$1" >> "$case/opened"
exit $status
OPENER
  chmod 755 "$case/opener/xdg-open"
  [ -n "$owner" ] && chown -R "$owner" "$case"
  (
    cd "$program_dir" || exit 1
    # A real display (the offscreen platform opens no pages): a virtual one
    # that lets another user's program in.
    PATH="$case/opener:$PATH" HOME="$case/home" TMPDIR="$case/tmp" XDG_CONFIG_HOME="$case/config" \
      XDG_DATA_HOME="$case/data" XDG_RUNTIME_DIR="$case/runtime" DEXTREL_WORK_DIR="$case/work" \
      GYO_DRIVE="$case/drive" GYO_DRIVE_TIMEOUT=60 \
      env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
      timeout 120 xvfb-run -a -s "-screen 0 1280x800x24 -ac" "$@" "$program" > "$case/out.log" 2>&1
  )
  local rc=$?
  if [ $rc -ne 0 ]; then
    fail "$name" "Scalmark ended with status $rc"
    cat "$case/out.log"; cat "$case/drive/Scalmark.failed" 2>/dev/null
    return 1
  fi
  return 0
}
opened_page() { head -n 1 "$work/$1/opened" 2>/dev/null; }
script() { mkdir -p "$work/$1/drive" && printf "$2" > "$work/$1/drive/Scalmark.drive"; }

# An ordinary user whose desktop opens the page.
script opens "menu 使い方\nawait-file $work/opens/opened\nclose\n"
if run_case opens 0 "$ordinary_owner" "${ordinary[@]}"; then
  [ "$(opened_page opens)" = "$expected" ] || fail opens "opened '$(opened_page opens)', expected '$expected'"
fi

# An ordinary user whose desktop has no browser: said, and the own window.
script no-browser "menu 使い方\nanswer OK\nawait-window 操作マニュアル help-window-no-browser\nclose\n"
if run_case no-browser 3 "$ordinary_owner" "${ordinary[@]}"; then
  [ "$(opened_page no-browser)" = "$expected" ] || fail no-browser "the desktop was not asked for the manual"
  # The script's answer needs the message box; its text is the frame's test's.
  grep -q ' answer OK$' "$work/no-browser/drive/Scalmark.log" || fail no-browser "the failure was not said"
  cp "$work/no-browser/drive/help-window-no-browser.png" "$keep/" 2>/dev/null
fi

# Root: the desktop is not asked; the own window, without a message.
if [ "$(id -u)" -eq 0 ]; then
  script root "menu 使い方\nawait-window 操作マニュアル help-window\nclose\n"
  if run_case root 0 "" ; then
    [ -e "$work/root/opened" ] && fail root "as root the desktop was asked to open $(opened_page root)"
    cp "$work/root/drive/help-window.png" "$keep/" 2>/dev/null
  fi
fi

if ! grep -q '<title>操作マニュアル</title>' "$build_dir/Tukaikata/Tukaikata.htm"; then
  fail manual "the shipped page is not the manual"
fi
# Its pictures are there beside it.
for picture in $(grep -o 'src="[^"]*"' "$build_dir/Tukaikata/Tukaikata.htm" | sed 's/src="//; s/"$//'); do
  [ -f "$build_dir/Tukaikata/$picture" ] || fail manual "missing $picture"
done
[ $failed -eq 0 ] && echo "使い方 opened the manual in each case"
exit $failed

#!/usr/bin/env bash
# The programs take each other, the sample photo and the pages from their own
# folder, never from the folder they were started in; and the hand-over files
# outlive the program that wrote them while another program still needs them.
#
# Scalmark is started by its full path from a folder where another user could
# have planted a Plakett, a Velloq and a sample photo of their own. It opens
# the sample photo, cuts out, hands over (レイアウト画面に進む) and ends. The real
# Plakett takes the fish; after Scalmark has ended it goes on to Velloq
# (編集画面に進む), which must open the hand-over without a message. Velloq
# closes, then Plakett, the last one out: the work folder is then gone. The
# planted programs never run.
#
# Argument: the programs' folder (the three programs and the sample photo).
set -u
bin=$(cd "$1" && pwd -P)
base=$(mktemp -d)
our_pids() {
  for pid in $(pgrep -x Scalmark; pgrep -x Plakett; pgrep -x Velloq); do
    { tr '\0' '\n' < "/proc/$pid/environ"; } 2>/dev/null | grep -qx "DEXTREL_WORK_DIR=$DEXTREL_WORK_DIR" &&
      echo "$pid"
  done
}
cleanup() {
  for pid in $(our_pids); do kill -KILL "$pid" 2>/dev/null; done
  rm -rf "$base"
}
trap cleanup EXIT
planted=$base/planted drive=$base/drive
export XDG_CONFIG_HOME=$base/config XDG_DATA_HOME=$base/data XDG_RUNTIME_DIR=$base/run
export DEXTREL_WORK_DIR=$base/work GYO_DRIVE=$drive
mkdir -p "$planted" "$drive" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The planted folder: programs that leave a marker, and a photo that is none.
for program in Plakett Velloq Scalmark; do
  printf '#!/bin/sh\ntouch "%s/planted-%s-ran"\n' "$base" "$program" > "$planted/$program"
  chmod +x "$planted/$program"
done
printf 'not a photo' > "$planted/sample_image.jpg"

# Scalmark: sample photo, four points, cut-out, hand-over; it ends as soon as
# Plakett has taken over, leaving its outline unsaved.
cat > "$drive/Scalmark.drive" <<'SCRIPT'
menu サンプル画像を開く
rclick 50% 50%
popup 画面にフィット
dblclick 35% 35%
dblclick 65% 35%
dblclick 65% 65%
dblclick 35% 65%
menu 切り抜く
menu レイアウト画面に進む
await-minimised
menu 終了
answer いいえ
SCRIPT
# Plakett: on to Velloq once Scalmark has ended; it ends after Velloq.
cat > "$drive/Plakett.drive" <<'SCRIPT'
await-file scalmark-ended
snapshot after-scalmark
menu 編集画面に進む
await-file velloq-ended
close
SCRIPT
cat > "$drive/Velloq.drive" <<'SCRIPT'
snapshot velloq
close
SCRIPT

fail() {
  echo "FAIL: $*"
  for f in "$drive"/*.failed; do [ -e "$f" ] && { echo "== $f"; cat "$f"; }; done
  echo "== output"; cat "$base/out.log"
  for f in "$drive"/*.log; do echo "== $f"; cat "$f"; done
  exit 1
}
# Each wait ends at its event; the bound (two minutes) only stops a test that
# would hang, such as a program held by a message box before its script runs.
wait_until() { # tenths of a second, command...
  local n=$1; shift
  for _ in $(seq 1 "$n"); do "$@" && return 0; ls "$drive"/*.failed > /dev/null 2>&1 && return 1; sleep 0.1; done
  return 1
}
# Ended: gone, or a zombie nobody has reaped yet (Plakett's parent, Scalmark,
# ended before it).
not_running() {
  ! kill -0 "$1" 2>/dev/null || [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" = Z ]
}
program_pid() { # name: the running program of this test, by its executable
  for pid in $(our_pids); do
    [ "$(readlink "/proc/$pid/exe")" = "$bin/$1" ] && { echo "$pid"; return 0; }
  done
  return 1
}
planted_ran() {
  for program in Plakett Velloq Scalmark; do [ -e "$base/planted-$program-ran" ] && return 0; done
  return 1
}
# A planted program that ran ends the wait at once.
plakett_started() { planted_ran || plakett=$(program_pid Plakett); }
# What a program has done is read from its script's log: a short-lived one
# (Velloq) may have done its steps and ended before a look for its process.
logged() { # program, step: the program's script has done the step
  grep -q " $2\$" "$drive/$1.log" 2> /dev/null
}
velloq_done() { planted_ran || logged Velloq close; }
velloq_gone() { ! program_pid Velloq > /dev/null; }

cd "$planted"
"$bin/Scalmark" > "$base/out.log" 2>&1 &
scalmark=$!
wait_until 1200 plakett_started || fail "the real Plakett was not started"
planted_ran && fail "a planted program ran: $(ls "$base" | grep planted-)"
wait_until 1200 not_running "$scalmark" || fail "Scalmark did not end"
wait "$scalmark"; rc=$?
[ $rc -eq 0 ] || fail "Scalmark ended with status $rc"
touch "$drive/scalmark-ended"
# Scalmark ended under Plakett: the hand-over files are still there.
wait_until 1200 test -e "$drive/after-scalmark.txt" || fail "Plakett did not go on after Scalmark ended"
for f in wux_image.tmp wux_mask.tmp wux_pts.tmp wux_background.tmp; do
  [ -s "$drive/after-scalmark/$f" ] || fail "$f was gone after Scalmark ended"
done

# Velloq opens them without a message (a message fails its script), and
# closes; Plakett then waits until its process is gone.
wait_until 1200 velloq_done || fail "Velloq did not run its script to its end"
planted_ran && fail "a planted program ran: $(ls "$base" | grep planted-)"
wait_until 1200 velloq_gone || fail "Velloq did not end"
touch "$drive/velloq-ended"
wait_until 1200 not_running "$plakett" || fail "Plakett did not end"
ls "$drive"/*.failed > /dev/null 2>&1 && fail "a program's script failed"

planted_ran && fail "a planted program ran: $(ls "$base" | grep planted-)"
[ -f "$drive/velloq.txt" ] || fail "Velloq did not reach its script"
if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$base/out.log"; then fail "sanitizer report"; fi
# Plakett was the last one out.
[ ! -e "$DEXTREL_WORK_DIR" ] || fail "the work folder is left: $(ls -la "$DEXTREL_WORK_DIR")"
exit 0

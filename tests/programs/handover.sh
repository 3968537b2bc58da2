#!/usr/bin/env bash
# Scalmark opens the sample photo, takes four points, cuts out and hands over:
# the three hand-over files lie in the work folder and the Plakett beside the
# driver runs, reading them. The driver is started from a folder of its own:
# the sample photo and Plakett are taken from the programs' folder.
# Arguments: the driver (Scalmark's start-up driven by command ids), Plakett
# (beside it, with the sample photo).
set -u
driver=$1 plakett=$2
base=$(mktemp -d)
start=$base/start
export XDG_CONFIG_HOME=$base/config XDG_DATA_HOME=$base/data DEXTREL_WORK_DIR=$base/work
mkdir -p "$start" "$base/seen"
plakett_pid=
cleanup() {
  if [ -n "$plakett_pid" ]; then
    # A polite end first; a window that asks before closing is ended hard.
    kill "$plakett_pid" 2>/dev/null
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$plakett_pid" 2>/dev/null || break; sleep 0.2; done
    kill -KILL "$plakett_pid" 2>/dev/null
  fi
  rm -rf "$base"
}
trap cleanup EXIT

# The started Plakett: the process running our Plakett with our work folder.
find_plakett() {
  for pid in $(pgrep -x Plakett); do
    p=/proc/$pid
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$(readlink -f "$plakett")" ] || continue
    tr '\0' '\n' < "$p/environ" 2>/dev/null | grep -qx "DEXTREL_WORK_DIR=$DEXTREL_WORK_DIR" || continue
    echo "${p#/proc/}"; return 0
  done
  return 1
}
# Each wait ends at its event; the bound only stops a test that would hang,
# and is generous for a loaded machine.
bound=60
wait_for_end() { # pid
  local until=$((SECONDS + bound))
  while kill -0 "$1" 2>/dev/null; do [ $SECONDS -lt $until ] || return 1; sleep 0.1; done
}
wait_for_plakett() {
  local until=$((SECONDS + bound))
  until plakett_pid=$(find_plakett); do [ $SECONDS -lt $until ] || return 1; sleep 0.1; done
}

cd "$start"
# The driver copies the hand-over files as soon as they are written: its
# document removes them when it closes.
"$driver" "$base/seen" > "$base/driver.log" 2>&1 &
driver_pid=$!
wait_for_end "$driver_pid" || { echo "the driver did not end within $bound s"; kill -KILL "$driver_pid"; exit 1; }
wait "$driver_pid"; rc=$?
if [ $rc -ne 0 ]; then echo "driver ended with $rc"; cat "$base/driver.log"; exit 1; fi
# Plakett was started before the driver ended, and keeps running.
wait_for_plakett || { echo "Plakett was not started"; cat "$base/driver.log"; exit 1; }
for f in wux_image.tmp wux_mask.tmp wux_pts.tmp; do
  [ -s "$base/seen/$f" ] || { echo "hand-over file $f missing"; ls -l "$base/seen"; exit 1; }
done
# Four points: 8 + 11 * 4 bytes starting with the magic; the mask as large as
# the image.
[ "$(stat -c %s "$base/seen/wux_pts.tmp")" = 52 ] || { echo "wux_pts.tmp size"; exit 1; }
[ "$(head -c 4 "$base/seen/wux_pts.tmp")" = IJIE ] || { echo "wux_pts.tmp magic"; exit 1; }
[ "$(stat -c %s "$base/seen/wux_image.tmp")" = "$(stat -c %s "$base/seen/wux_mask.tmp")" ] ||
  { echo "image and mask differ in size"; exit 1; }
exit 0

#!/usr/bin/env bash
# Scalmark opens the sample photo, takes four points, cuts out and hands over:
# the three hand-over files lie in the work folder and Plakett runs from the
# start folder, reading them.
# Arguments: the driver (Scalmark's start-up driven by command ids), Plakett,
# the sample photo.
set -u
driver=$1 plakett=$2 sample=$3
base=$(mktemp -d)
start=$base/start
export XDG_CONFIG_HOME=$base/config XDG_DATA_HOME=$base/data DEXTREL_WORK_DIR=$base/work
mkdir -p "$start"
ln -s "$plakett" "$start/Plakett"
cp "$sample" "$start/sample_image.jpg"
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

cd "$start"
# The driver's document removes the work folder when it closes; keep copies.
"$driver" > "$base/driver.log" 2>&1 &
driver_pid=$!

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
files_seen=0
for _ in $(seq 1 100); do
  if [ -s "$DEXTREL_WORK_DIR/wux_image.tmp" ] && [ -s "$DEXTREL_WORK_DIR/wux_mask.tmp" ] &&
     [ -s "$DEXTREL_WORK_DIR/wux_pts.tmp" ]; then
    if [ $files_seen = 0 ]; then
      mkdir -p "$base/seen" && cp "$DEXTREL_WORK_DIR"/wux_*.tmp "$base/seen/" && files_seen=1
    fi
  fi
  plakett_pid=$(find_plakett) && [ $files_seen = 1 ] && break
  sleep 0.1
done
wait "$driver_pid"; rc=$?
[ -z "$plakett_pid" ] && plakett_pid=$(find_plakett)
if [ $rc -ne 0 ]; then echo "driver ended with $rc"; cat "$base/driver.log"; exit 1; fi
if [ $files_seen != 1 ]; then echo "hand-over files missing"; ls -l "$DEXTREL_WORK_DIR"; exit 1; fi
if [ -z "$plakett_pid" ]; then echo "Plakett was not started"; cat "$base/driver.log"; exit 1; fi
# Four points: 8 + 11 * 4 bytes starting with the magic; the mask as large as
# the image.
[ "$(stat -c %s "$base/seen/wux_pts.tmp")" = 52 ] || { echo "wux_pts.tmp size"; exit 1; }
[ "$(head -c 4 "$base/seen/wux_pts.tmp")" = IJIE ] || { echo "wux_pts.tmp magic"; exit 1; }
[ "$(stat -c %s "$base/seen/wux_image.tmp")" = "$(stat -c %s "$base/seen/wux_mask.tmp")" ] ||
  { echo "image and mask differ in size"; exit 1; }
exit 0

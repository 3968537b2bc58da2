#!/usr/bin/env bash
# The main road through the three real programs: Scalmark opens the sample
# photo, takes an outline of 30 points by double-clicks, cuts out and hands
# over; Plakett imports the fish, which is dragged, flipped and turned by two
# wheel steps; Velloq fits it, applies two gyotaku effects, undoes one and
# saves a PNG; then each goes back to the one before and all three end.
# Each program follows its script (GYO_DRIVE); the checker then looks at the
# hand-over files, the record, the history and the saved picture, and the work
# folder must be empty.
#
# Arguments: the programs' folder (the three programs, the sample photo and
# the manual), the checker ("-" for none), and optionally a folder that keeps the scripts,
# snapshots and screenshots (otherwise a temporary one is removed).
# Prints the wall time of each program's start and of the whole road.
set -u
bin=$(cd "$1" && pwd) check=$2 keep=${3:-}
[ "$check" = - ] || check=$(readlink -f "$check")
[ -z "$keep" ] || keep=$(mkdir -p "$keep" && cd "$keep" && pwd)
base=$(mktemp -d)
cleanup() {
  for pid in $(our_pids); do kill -KILL "$pid" 2>/dev/null; done
  rm -rf "$base"
}
trap cleanup EXIT
start=$base/start drive=${keep:-$base/drive}
export XDG_CONFIG_HOME=$base/config XDG_DATA_HOME=$base/data XDG_RUNTIME_DIR=$base/run
export DEXTREL_WORK_DIR=$base/work GYO_DRIVE=$drive
mkdir -p "$start" "$drive" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
rm -f "$drive"/*.drive "$drive"/*.log "$drive"/*.failed "$drive"/saved.png
for program in Scalmark Plakett Velloq; do ln -s "$bin/$program" "$start/$program"; done
cp "$bin/sample_image.jpg" "$start/"
ln -s "$bin/manual" "$start/manual"

# Processes of this road: the programs that carry our work folder.
our_pids() {
  for pid in $(pgrep -x Scalmark; pgrep -x Plakett; pgrep -x Velloq); do
    { tr '\0' '\n' < "/proc/$pid/environ"; } 2>/dev/null | grep -qx "DEXTREL_WORK_DIR=$DEXTREL_WORK_DIR" &&
      echo "$pid"
  done
}

# Thirty points on the edge of the fish of the sample photo, from the snout
# along the back (over the first and second dorsal fins) to the upper tip of
# the tail fin, into the fork and out to the lower tip, and back along the belly
# (the small fins and the pelvic fin): the cut-out holds the fish and hardly any
# of the board. Placed on the sample's shape (cutout/SamplePhoto.cpp) in the
# photo's pixels (1800 x 1200) and written in those of the picture Scalmark
# makes of it (5000 x 3333).
awk '{ for (i = 1; i < NF; i += 2) printf "%d %d\n", $i * 5000 / 1800, $(i + 1) * 5000 / 1800 }' > "$drive/points.txt" <<'POINTS'
  260 640  269 578  309 517  365 479  479 446  594 436
  635 321  908 466  1011 480  1070 433  1159 466  1238 515
  1373 538  1692 315  1593 502  1540 563  1650 680  1721 791
  1385 614  1247 673  1123 780  1066 795  1027 758  776 835
  708 902  620 859  503 855  385 822  325 779  277 710
POINTS

{
  echo "menu サンプル画像を開く"
  echo "rclick 50% 50%"
  echo "popup 画面にフィット"
  while read -r x y; do echo "dblclick $x $y"; done < "$drive/points.txt"
  echo "screenshot scalmark"
  echo "menu 切り抜く"
  # The panes at the right as the cut leaves them, at actual size (the manual shows it).
  echo "screenshot scalmark-unfitted"
  # The panes at the right (the cut-out above, the rest below) fitted too.
  echo "rclick 150% 25%"
  echo "popup 画面にフィット"
  echo "rclick 150% 75%"
  echo "popup 画面にフィット"
  echo "screenshot scalmark-cut"
  echo "menu レイアウト画面に進む"
  echo "await-minimised"
  echo "await-restored"
  echo "menu 終了"
  echo "answer いいえ"
} > "$drive/Scalmark.drive"

cat > "$drive/Plakett.drive" <<'EOF'
snapshot after-import
screenshot plakett-start
menu マウスドラッグで移動
drag 50% 50% 50% 54%
menu 水平に反転
menu マウスホイールで回転
wheel 120 50% 50%
wheel 120 50% 50%
rclick 50% 50%
popup 編集の確定
screenshot plakett
menu 編集画面に進む
await-file after-undo.txt
menu 切り抜き画面に戻る
answer いいえ
EOF
cat > "$drive/Velloq.drive" <<'EOF'
snapshot after-fit
screenshot velloq-start
menu 透明感のある魚拓
accept
menu 絵画風の魚拓
accept
menu 元に戻す
screenshot velloq
menu 保存
file saved.png
accept
snapshot after-undo
menu レイアウト画面に戻る
EOF

cd "$start"
t0=$(date +%s%3N)
./Scalmark > "$base/scalmark.out" 2>&1 &
scalmark=$!
# Every program of the road ends (at most 15 minutes under the sanitizers).
for _ in $(seq 1 9000); do
  [ -z "$(our_pids)" ] && break
  ls "$drive"/*.failed > /dev/null 2>&1 && break
  sleep 0.1
done
t1=$(date +%s%3N)
wait "$scalmark"; rc=$?
failed=0
for f in "$drive"/*.failed; do [ -e "$f" ] && { cat "$f"; failed=1; }; done
if [ -n "$(our_pids)" ]; then
  echo "still running after the road:"; for pid in $(our_pids); do tr '\0' ' ' < "/proc/$pid/cmdline"; echo; done
  failed=1
fi
[ $rc -eq 0 ] || { echo "Scalmark ended with $rc"; failed=1; }
# The programs Scalmark and Plakett started write to the same output; a
# sanitizer report from any of them fails the road.
if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$base/scalmark.out"; then
  echo "sanitizer report:"; failed=1
fi
if [ $failed = 1 ]; then
  cat "$base/scalmark.out"
  for f in "$drive"/*.log; do echo "== $f"; cat "$f"; done
  exit 1
fi

# Wall times: a program's start runs from the step that started it to its
# script's first line (start-up, imports and fitting done).
stamp() { awk -v w="$2" '$0 ~ w { print $1; exit }' "$drive/$1.log"; }
echo "road: $((t1 - t0)) ms in all"
echo "Scalmark start: $(( $(stamp Scalmark ready) - t0 )) ms"
echo "Plakett start: $(( $(stamp Plakett ready) - $(stamp Scalmark 'レイアウト画面に進む') )) ms"
echo "Velloq start: $(( $(stamp Velloq ready) - $(stamp Plakett '編集画面に進む') )) ms"

# What the layout did, for the checker: the drag in view pixels as Plakett's
# script made it.
awk '$2 == "drag" { split($(NF - 1), a, ","); split($NF, b, ","); print "drag", b[1] - a[1], b[2] - a[2] }' \
  "$drive/Plakett.log" > "$drive/layout.txt"
printf 'flip h\nrotate 2\n' >> "$drive/layout.txt"
if [ "$check" != - ]; then "$check" "$drive" || exit 1; fi
if [ -d "$DEXTREL_WORK_DIR" ] && [ -n "$(ls -A "$DEXTREL_WORK_DIR")" ]; then
  echo "the work folder is not empty:"; ls -l "$DEXTREL_WORK_DIR"; exit 1
fi
exit 0

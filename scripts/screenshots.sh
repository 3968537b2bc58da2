#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs the main road through
# them on a virtual display (Xvfb, 1280 x 800): the sample photo is cut out in
# Scalmark, placed in Plakett, printed as a gyotaku in Velloq and saved. The
# three screens and the saved picture go to manual/screens/, where the README
# and the manual show them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGYO_TESTS=OFF -DGYO_BENCH=OFF
cmake --build "$root/build-release"
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x800x24" \
  "$root/tests/programs/road.sh" "$root/build-release/bin" - "$shots"
mkdir -p "$root/manual/screens"
cp "$shots/scalmark-unfitted.png" "$root/manual/screens/scalmark-unfitted.png"
cp "$shots/scalmark-cut.png" "$root/manual/screens/scalmark.png"
cp "$shots/plakett.png" "$root/manual/screens/plakett.png"
cp "$shots/velloq.png" "$root/manual/screens/velloq.png"
cp "$shots/saved.png" "$root/manual/screens/gyotaku.png"
echo "Screens written to $root/manual/screens"

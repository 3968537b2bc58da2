#!/usr/bin/env bash
# Installs what is missing, builds the three programs and starts the cut-out
# program from the build's program folder (its start folder, where it finds the
# sample photo and the other two programs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGYO_TESTS=OFF -DGYO_BENCH=OFF
cmake --build "$root/build-release"
cd "$root/build-release/bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "The programs are built in $root/build-release/bin, but there is no display to show them on"
  echo "(neither DISPLAY nor WAYLAND_DISPLAY is set). Run this from a graphical desktop session;"
  echo "scripts/screenshots.sh shows the three screens without one."
  exit 1
fi
exec ./Scalmark "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the three programs and starts the cut-out
# program from the build's program folder (its start folder, where it finds the
# sample photo and the other two programs).
#
# Run with sudo, only the installation runs as root: the build and the programs
# run as the user who called sudo, so that the programs keep their settings in
# that user's home and the desktop's browser, which refuses to run as root, can
# open the manual.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

as_user=()
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  uid=$(id -u "$SUDO_USER")
  # The user's desktop session, as far as sudo let it through.
  session=()
  for name in DISPLAY WAYLAND_DISPLAY XAUTHORITY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS \
              XDG_CURRENT_DESKTOP XDG_SESSION_TYPE; do
    [ -z "${!name:-}" ] || session+=("$name=${!name}")
  done
  if [ -d "/run/user/$uid" ]; then
    session+=("XDG_RUNTIME_DIR=/run/user/$uid")
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ ! -S "/run/user/$uid/bus" ] ||
      session+=("DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/$uid/bus")
  fi
  # runuser (util-linux) sets the user's HOME; the rest of sudo's environment stays.
  as_user=(runuser -u "$SUDO_USER" -- env -u XDG_RUNTIME_DIR "${session[@]}")
  # A build folder that an earlier run as root left behind becomes the user's.
  [ ! -e "$root/build-release" ] || chown -R "$SUDO_USER:" "$root/build-release"
fi

"${as_user[@]}" cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGYO_TESTS=OFF -DGYO_BENCH=OFF
"${as_user[@]}" cmake --build "$root/build-release"
cd "$root/build-release/bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "The programs are built in $root/build-release/bin, but there is no display to show them on"
  echo "(neither DISPLAY nor WAYLAND_DISPLAY is set). Run this from a graphical desktop session;"
  echo "scripts/screenshots.sh shows the three screens without one."
  exit 1
fi
exec "${as_user[@]}" ./Scalmark "$@"

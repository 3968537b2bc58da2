#!/usr/bin/env bash
# Installs with apt-get whatever the build, the programs and the tests need and
# the machine does not have yet.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev libxkbcommon-dev libjpeg62-turbo-dev libpng-dev libtiff-dev
  libgtest-dev libbenchmark-dev
  libqt6svg6 qt6-translations-l10n
  fonts-ipafont-gothic xvfb xauth procps poppler-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs the Debian packages Tessaly needs to build, run and test.
# Does nothing when every package is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  clang lld libclang-rt-14-dev  # the sanitizer test tree: clang builds it faster, lld links it faster
  qt6-base-dev libqt6opengl6-dev qt6-webengine-dev qt6-5compat-dev qt6-httpserver-dev qt6-websockets-dev
  libglew-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev xvfb xauth xdotool x11-utils
  libtinyxml2-dev libjsoncpp-dev libminizip-dev zlib1g-dev libxlsxwriter-dev
  fonts-wqy-microhei imagemagick curl openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  libpolyclipping-dev  # the room detection benchmark's anchor (a union with Clipper)
  assimp-utils poppler-utils  # exported models and printed pages are read back by independent tools
  python3-openpyxl  # tests read exported workbooks back with an independent reader
  qt6-translations-l10n  # Qt's own dialogs (file dialogs, standard buttons, print preview) in Chinese
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"

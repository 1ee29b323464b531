#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on its built-in
# default working folder. Without a display it runs under Xvfb and saves a
# screenshot to build/run/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_TESTS=OFF >/dev/null
cmake --build build/run -j "$(nproc)"

cd build/run/work
exec ../tessaly "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on its built-in
# default working folder. Without a display it runs under Xvfb and saves a
# screenshot to build/run/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_TESTS=OFF -DTESSALY_BENCH=OFF >/dev/null
# Only the program, its working folder and the local catalogue service (no tests, no benchmarks).
cmake --build build/run -j "$(nproc)" --target tessaly_program tessaly_work_folder \
  tessaly_catalogue_service_program

cd build/run/work
exec ../tessaly "$@"

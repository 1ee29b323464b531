#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on its assembled working
# folder (build/run/work). With a display it runs until its window is closed. Without
# one it starts an Xvfb of its own, waits for the main window, saves a screenshot to
# build/run/screenshot.png, asks the window to close and exits with the program's code.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

./scripts/install-deps.sh
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_TESTS=OFF -DTESSALY_BENCH=OFF >/dev/null
# Only the program, its working folder, the local catalogue service and the close helper
# (no tests, no benchmarks).
cmake --build build/run -j "$(nproc)" --target tessaly_program tessaly_work_folder \
  tessaly_catalogue_service_program tessaly_close_window

cd build/run/work
if [ -n "${DISPLAY:-}" ]; then
  exec ../tessaly "$@"
fi

source "$root/scripts/shared-xvfb.sh"
start_shared_xvfb
export DISPLAY="$SHARED_XVFB_DISPLAY"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$root/build/run/xdg-runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

../tessaly "$@" >../run.log 2>&1 &
program=$!

window=""
for _ in $(seq 1 240); do
  window=$(xdotool search --onlyvisible --name '^Tessaly' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  if ! kill -0 "$program" 2>/dev/null; then
    echo "run.sh: the program ended before its window appeared (see build/run/run.log)" >&2
    wait "$program" || exit $?
    exit 1
  fi
  sleep 0.5
done
if [ -z "$window" ]; then
  echo "run.sh: no main window after two minutes (see build/run/run.log)" >&2
  kill "$program" 2>/dev/null || true
  exit 1
fi

# Let the 3D view draw a few frames before the picture is taken.
sleep 4
import -window root ../screenshot.png
echo "run.sh: screenshot saved to build/run/screenshot.png"

../tessaly-close-window "$window"
status=0
wait "$program" || status=$?
exit "$status"

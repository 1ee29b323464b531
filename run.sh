#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on its assembled working
# folder (build/run/work), with the local catalogue service serving the sample catalogue
# unless a service already answers on the catalogue address (scripts/catalogue-service.sh).
# With a display it runs until its window is closed. Without one it starts an Xvfb of its
# own, waits for the main window and its catalogue page, saves a screenshot to
# build/run/screenshot.png, asks the window to close and exits with the program's code.
# The service and the Xvfb it started end with it, also on Ctrl+C.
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
source "$root/scripts/catalogue-service.sh"
source "$root/scripts/shared-xvfb.sh"
SHARED_XVFB_PID=""
program=""
finish() {
  if [ -n "$program" ]; then
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  fi
  stop_catalogue_service
  if [ -n "$SHARED_XVFB_PID" ]; then
    kill "$SHARED_XVFB_PID" 2>/dev/null || true
    wait "$SHARED_XVFB_PID" 2>/dev/null || true
  fi
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_catalogue_service ../tessaly-catalogue-service catalogue ../catalogue-service.log || true

if [ -n "${DISPLAY:-}" ]; then
  ../tessaly "$@" &
  program=$!
  status=0
  wait "$program" || status=$?
  program=""
  exit "$status"
fi

start_shared_xvfb
# The helper's own trap would replace ours: one trap ends everything.
trap finish EXIT
export DISPLAY="$SHARED_XVFB_DISPLAY"
export QT_QPA_PLATFORM=xcb
# The private X server has no session bus; without an address libdbus would fork one into
# being from the program's threads (see tests/support/run-test.sh).
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/tessaly-no-session-bus}"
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
    status=0
    wait "$program" || status=$?
    program=""
    [ "$status" -ne 0 ] && exit "$status"
    exit 1
  fi
  sleep 0.5
done
if [ -z "$window" ]; then
  echo "run.sh: no main window after two minutes (see build/run/run.log)" >&2
  exit 1
fi

# The picture is taken once the screen has settled: the catalogue page loads its cards and
# the 3D view draws its first frames. When our service serves the catalogue, its log shows
# the page being asked for; then two pictures a second apart that match mean the screen has
# settled. A screen that never settles is taken as it is after a minute.
if [ -n "$CATALOGUE_SERVICE_PID" ]; then
  for _ in $(seq 1 600); do
    grep -q '^GET /tessaly/' ../catalogue-service.log 2>/dev/null && break
    sleep 0.1
  done
fi
previous=""
for attempt in $(seq 1 60); do
  sleep 1
  import -window root "../screenshot-$attempt.png"
  if [ -n "$previous" ] && [ "$attempt" -ge 3 ] \
     && [ "$(compare -metric AE "$previous" "../screenshot-$attempt.png" null: 2>&1 || true)" = "0" ]; then
    break
  fi
  [ -n "$previous" ] && rm -f "$previous"
  previous="../screenshot-$attempt.png"
done
mv "../screenshot-$attempt.png" ../screenshot.png
rm -f ../screenshot-*.png
echo "run.sh: screenshot saved to build/run/screenshot.png"

../tessaly-close-window "$window"
status=0
wait "$program" || status=$?
program=""
exit "$status"

#!/usr/bin/env bash
# Launches one test program with the environment its kind needs:
#   plain, widget: the offscreen Qt platform, leak detection on;
#   gl: an X display (the shared Xvfb of test.sh, else a private one), no leak
#       detection (Mesa's driver keeps its allocations to the end).
kind=$1; shift
here=$(cd "$(dirname "$0")" && pwd)
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/tessaly-xdg-$UID}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
case "$kind" in
  gl)
    export QT_QPA_PLATFORM=xcb
    export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    if [ -n "${TESSALY_TEST_DISPLAY:-}" ]; then
      export DISPLAY="$TESSALY_TEST_DISPLAY"
      exec "$@"
    fi
    exec xvfb-run -a -s '-screen 0 1600x1000x24' "$@"
    ;;
  *)
    export QT_QPA_PLATFORM=offscreen
    export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    exec "$@"
    ;;
esac

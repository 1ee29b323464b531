#!/usr/bin/env bash
# Launches one test program with the environment its kind needs:
#   plain, widget: the offscreen Qt platform, leak detection on;
#   gl: an X display (the shared Xvfb of test.sh, else a private one), no leak
#       detection (Mesa's driver keeps its allocations to the end).
#   e2e: the test itself on the offscreen platform with leak detection on; the program
#       it starts gets an Xvfb of its own.
kind=$1; shift
here=$(cd "$(dirname "$0")" && pwd)
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/tessaly-xdg-$UID}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# No session bus: Qt's accessibility bridge asks for one when a window shows, and without an
# address libdbus "autolaunches" a bus by forking from the test, whose other threads (the web
# engine's) may hold a lock the child then waits for: the test hung for good. An address that
# names no bus makes the lookup fail at once.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/tessaly-no-session-bus}"
case "$kind" in
  gl)
    export QT_QPA_PLATFORM=xcb
    # Debian's QtWebEngineCore frees with a mismatched delete inside the library (not our
    # code): the catalogue page's programs need the check off to load it.
    export ASAN_OPTIONS="detect_leaks=0:new_delete_type_mismatch=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    if [ -n "${TESSALY_TEST_DISPLAY:-}" ]; then
      export DISPLAY="$TESSALY_TEST_DISPLAY"
      exec "$@"
    fi
    exec xvfb-run -a -s '-screen 0 1600x1000x24' "$@"
    ;;
  e2e)
    export QT_QPA_PLATFORM=offscreen
    export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    # The program shows the catalogue page (see gl above).
    export ASAN_OPTIONS="intercept_tls_get_addr=0:new_delete_type_mismatch=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    # A road moves the pointer and the keyboard focus, so it gets an X server of its own, where
    # no window left over by another test can cover its window or take its input.
    source "$here/../../scripts/shared-xvfb.sh"
    start_shared_xvfb || exit 1
    export DISPLAY="$SHARED_XVFB_DISPLAY"
    "$@"
    exit $?
    ;;
  *)
    export QT_QPA_PLATFORM=offscreen
    export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    # The leak checker's tracking of dynamic TLS blocks (those of plugins Qt loads, such as the
    # image readers) takes a block at an address 16 past a 4 KB boundary for an old glibc layout
    # and then scans a nonsense range: the checker itself crashes at exit ("LeakSanitizer has
    # encountered a fatal error"), depending only on where blocks happen to land. Leak detection
    # stays on; only those blocks go unscanned.
    export ASAN_OPTIONS="intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    exec "$@"
    ;;
esac

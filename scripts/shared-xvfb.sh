# Sourced: starts one Xvfb on a free display, checks that it answers, and stops it (and waits
# for it to go) when the shell exits.
#
# -noreset: without it the server resets whenever its last client leaves, and a client that
# connects in that moment can be turned away. The answer check catches a server that printed
# its display but cannot be reached (it is replaced by one on another display).
start_shared_xvfb() {
  local fifo attempt display pid
  for attempt in 1 2 3; do
    fifo=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    pid=$!
    # A loaded machine can take a while to start a server.
    for _ in $(seq 1 600); do
      [ -s "$fifo" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    display=":$(head -n1 "$fifo" | tr -d '[:space:]')"
    rm -f "$fifo"
    if [ "$display" != ":" ]; then
      for _ in $(seq 1 100); do
        if xdpyinfo -display "$display" >/dev/null 2>&1; then
          SHARED_XVFB_PID=$pid
          SHARED_XVFB_DISPLAY=$display
          trap 'kill "$SHARED_XVFB_PID" 2>/dev/null && wait "$SHARED_XVFB_PID" 2>/dev/null; true' EXIT
          return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
    fi
    echo "Xvfb (attempt $attempt) did not answer on display '$display'" >&2
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  echo "Xvfb did not start" >&2
  return 1
}

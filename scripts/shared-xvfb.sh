# Sourced: starts one Xvfb on a free display and stops it when the shell exits.
start_shared_xvfb() {
  local fifo
  fifo=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  SHARED_XVFB_PID=$!
  trap 'kill "$SHARED_XVFB_PID" 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do
    [ -s "$fifo" ] && break
    sleep 0.05
  done
  SHARED_XVFB_DISPLAY=":$(head -n1 "$fifo" | tr -d '[:space:]')"
  rm -f "$fifo"
  if [ "$SHARED_XVFB_DISPLAY" = ":" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
}

#!/usr/bin/env bash
# Runs the built test suite again and again, and under load, to find tests that pass only
# when the machine is quiet (or only when it is busy). Not part of ./test.sh: build the tree
# first (./test.sh, or ./test.sh --tsan for build/tsan).
#
#   scripts/soak-tests.sh [COUNT] [--hogged COUNT] [--tree DIR] [-R REGEX] [--hog-label REGEX] [-j JOBS]
#
#   COUNT        how many times the whole suite runs in a row (default 3; 0 skips); then
#   --hogged     how many times the tests of the hog labels run while every core is kept busy
#                by a CPU hog (default: COUNT; 0 skips)
#   --hog-label  the labels of the hogged runs (default 'xvfb|e2e': the GL and end-to-end
#                tests; '' all)
#   --tree       the build tree (default build/test; build/tsan uses the TSan options)
#   -R           only tests whose names match (both phases), e.g. to soak the tests you changed
#   -j           parallel tests (default: the number of cores, as ./test.sh)
#
# Prints each test that failed at least once (with how often) and the time of every run;
# exits non-zero when any test failed. Each run's output is kept in <tree>/soak/.
set -uo pipefail
cd "$(dirname "$0")/.."

count=3
hogged=
tree=build/test
regex=
hog_label='xvfb|e2e'
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --tree) tree=$2; shift 2 ;;
    -R) regex=$2; shift 2 ;;
    --hog-label) hog_label=$2; shift 2 ;;
    --hogged) hogged=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
    [0-9]*) count=$1; shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
hogged=${hogged:-$count}
if [ ! -f "$tree/CTestTestfile.cmake" ]; then
  echo "no test tree at $tree: build it first (./test.sh)" >&2
  exit 2
fi
slots_file="$PWD/$(./scripts/road-slots.sh "$tree")"

hogs=()
stop_hogs() {
  local pid
  for pid in "${hogs[@]}"; do
    kill "$pid" 2>/dev/null
  done
  for pid in "${hogs[@]}"; do
    wait "$pid" 2>/dev/null
  done
  hogs=()
}
start_hogs() {
  local i
  for i in $(seq 1 "$(nproc)"); do
    yes >/dev/null &
    hogs+=($!)
  done
}

# The environment ./test.sh gives the tests.
source ./scripts/shared-xvfb.sh
start_shared_xvfb || exit 2
cleanup() {
  stop_hogs
  kill "$SHARED_XVFB_PID" 2>/dev/null && wait "$SHARED_XVFB_PID" 2>/dev/null
  true
}
trap cleanup EXIT
trap 'echo "interrupted" >&2; summary; exit 130' INT TERM
export TESSALY_TEST_DISPLAY="$SHARED_XVFB_DISPLAY"
export XDG_RUNTIME_DIR="$PWD/$tree/xdg-runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
case "$tree" in
  *tsan*) export TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/support/tsan.supp" ;;
esac

logs="$tree/soak"
mkdir -p "$logs"
declare -A failures=()
times=()
runs=0

summary() {
  echo
  echo "== soak summary: $runs runs"
  local t
  for t in "${times[@]}"; do
    echo "   $t"
  done
  if [ ${#failures[@]} -eq 0 ]; then
    echo "== no test failed"
  else
    echo "== tests that failed at least once:"
    for t in "${!failures[@]}"; do
      echo "   ${failures[$t]}x $t"
    done | sort -k2
  fi
}

# run NAME [ctest arguments...]: one ctest run; its failures are counted.
run() {
  local name=$1
  shift
  local log="$logs/$name.log"
  local args=(--test-dir "$tree" -j "$jobs" --resource-spec-file "$slots_file" --output-on-failure "$@")
  [ -n "$regex" ] && args+=(-R "$regex")
  local start=$SECONDS
  ctest "${args[@]}" >"$log" 2>&1
  local status=$?
  local took=$((SECONDS - start))
  runs=$((runs + 1))
  local summary_line
  summary_line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log" | tail -n1)
  times+=("$name: ${took}s, exit $status, ${summary_line:-no summary (see $log)}")
  echo "$name: ${took}s, exit $status, ${summary_line:-no summary}"
  # The failed tests as ctest lists them at the end: "  12 - Suite.Case (Failed)".
  local failed
  failed=$(sed -n '/The following tests FAILED:/,$p' "$log" |
           sed -nE 's/^[[:space:]]*[0-9]+ - (.+) \(([^)]*)\)[[:space:]]*$/\1 (\2)/p')
  if [ $status -ne 0 ] && [ -z "$failed" ]; then
    failed="ctest itself ($name, exit $status)"
  fi
  local t
  while IFS= read -r t; do
    [ -z "$t" ] && continue
    # Counted by test name, whatever the failure's kind.
    local key=${t% (*}
    failures[$key]=$(( ${failures[$key]:-0} + 1 ))
  done <<<"$failed"
}

for i in $(seq 1 "$count"); do
  run "quiet-$i"
done

if [ "$hogged" -gt 0 ]; then
  echo "CPU hog on every core ($(nproc) processes)"
  start_hogs
fi
for i in $(seq 1 "$hogged"); do
  if [ -n "$hog_label" ]; then
    run "hogged-$i" -L "$hog_label"
  else
    run "hogged-$i"
  fi
done
stop_hogs

summary
[ ${#failures[@]} -eq 0 ]

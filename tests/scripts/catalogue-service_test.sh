#!/usr/bin/env bash
# The catalogue service run.sh starts beside the program (scripts/catalogue-service.sh):
# it is started where nothing answers, left alone where a service already answers or the
# address is not a plain http address of this machine, and gone after the stop, also when
# the script that started it is interrupted.
#   catalogue-service_test.sh SERVICE_PROGRAM CATALOGUE_FOLDER
set -uo pipefail
service=$1
folder=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/catalogue-service.sh"

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
scratch=$(mktemp -d)
others=()
cleanup() {
  for pid in "${others[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$scratch"
}
trap cleanup EXIT

echo "== nothing answers: the service is started, serves the catalogue page and stops"
export TESSALY_CATALOGUE_URL="http://127.0.0.1:$(free_port)"
export TESSALY_SHOP_URL="https://127.0.0.1:$(free_port)"
start_catalogue_service "$service" "$folder" "$scratch/started.log" || fail "the start reported a failure"
pid=$CATALOGUE_SERVICE_PID
[ -n "$pid" ] || fail "no service was started"
page=$(curl -s --max-time 10 "$TESSALY_CATALOGUE_URL/tessaly/")
[[ "$page" == *"<html"* || "$page" == *"<!DOCTYPE"* ]] || fail "the catalogue page was not served: ${page:0:200}"
grep -q '^GET /tessaly/' "$scratch/started.log" || fail "the service's log does not show the page request"
stop_catalogue_service
if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then fail "the service is still running after the stop"; fi
catalogue_service_answers && fail "something still answers after the stop"

echo "== a service already answers: none is started"
port=$(free_port)
export TESSALY_CATALOGUE_URL="http://127.0.0.1:$port"
"$service" --quiet "$folder" "$port" --shop-port 0 >"$scratch/other.log" 2>&1 &
others+=($!)
for _ in $(seq 1 600); do catalogue_service_answers && break; sleep 0.1; done
catalogue_service_answers || fail "the other service did not come up"
start_catalogue_service "$service" "$folder" "$scratch/second.log" || fail "the start reported a failure"
[ -z "$CATALOGUE_SERVICE_PID" ] || fail "a second service was started beside the one that answers"

echo "== not a plain http address of this machine: none is started"
export TESSALY_CATALOGUE_URL="https://127.0.0.1:$(free_port)"
start_catalogue_service "$service" "$folder" "$scratch/https.log" || fail "the start reported a failure"
[ -z "$CATALOGUE_SERVICE_PID" ] || fail "a service was started for an https address"

echo "== the starting script is interrupted: its trap ends the service"
export TESSALY_CATALOGUE_URL="http://127.0.0.1:$(free_port)"
export TESSALY_SHOP_URL="https://127.0.0.1:$(free_port)"
# With job control on, the background script is in a process group of its own and takes
# SIGINT as a shell in a terminal does (a plain background job ignores it).
set -m
bash -c '
  source "$1"
  trap stop_catalogue_service EXIT
  trap "exit 130" INT
  start_catalogue_service "$2" "$3" "$4" || exit 1
  echo "$CATALOGUE_SERVICE_PID" >"$5"
  while true; do sleep 0.1; done
' starter "$here/../../scripts/catalogue-service.sh" "$service" "$folder" "$scratch/interrupted.log" "$scratch/pid" &
starter=$!
set +m
for _ in $(seq 1 600); do [ -s "$scratch/pid" ] && break; kill -0 "$starter" 2>/dev/null || break; sleep 0.1; done
pid=$(cat "$scratch/pid" 2>/dev/null)
if [ -z "$pid" ]; then
  fail "the starting script did not start a service"
else
  kill -INT "$starter"
  wait "$starter"
  kill -0 "$pid" 2>/dev/null && fail "the service outlived the interrupted script"
  catalogue_service_answers && fail "something still answers after the interrupted script"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all cases passed"

# Sourced: serves the sample catalogue on the program's catalogue address for as long as the
# program runs, so that the left panel shows products on the default set-up.
#
#   start_catalogue_service SERVICE FOLDER LOG
#     Starts SERVICE (the tessaly-catalogue-service program) on FOLDER at the configured
#     catalogue address (TESSALY_CATALOGUE_URL, default http://127.0.0.1:18660) and waits until
#     it answers. It starts nothing when a service already answers there, or when the address
#     is not a plain http address of this machine (a person who set another catalogue keeps
#     it). The partner shop's HTTPS answers go to the shop address (TESSALY_SHOP_URL) when it
#     is on this machine. The service logs each request to LOG. Sets CATALOGUE_SERVICE_PID when it started
#     one. Returns non-zero only when the service it started did not come up (the program
#     then runs without the catalogue).
#   stop_catalogue_service
#     Ends the service it started, if any, and waits for it.
#
# The caller stops the service on every way out (see run.sh's trap).

CATALOGUE_SERVICE_PID=""

catalogue_service_address() {
  printf '%s' "${TESSALY_CATALOGUE_URL:-http://127.0.0.1:18660}"
}

# Any HTTP answer from the catalogue page counts: the service is there.
catalogue_service_answers() {
  local code
  code=$(curl -s -o /dev/null --max-time 2 -w '%{http_code}' "$(catalogue_service_address)/tessaly/" 2>/dev/null || true)
  [ -n "$code" ] && [ "$code" != "000" ]
}

start_catalogue_service() {
  local service=$1 folder=$2 log=$3 address port
  address=$(catalogue_service_address)
  address=${address%/}
  if catalogue_service_answers; then
    echo "catalogue: a service already answers at $address"
    return 0
  fi
  if [[ ! "$address" =~ ^http://(127\.0\.0\.1|localhost)(:([0-9]+))?$ ]]; then
    echo "catalogue: $address is not on this machine; no local service started"
    return 0
  fi
  port=${BASH_REMATCH[3]:-80}
  # The shop's HTTPS answers go where the program looks for the shop when that is this
  # machine; otherwise to a free port, so a busy default port cannot stop the catalogue.
  local shop=${TESSALY_SHOP_URL:-https://127.0.0.1:18661} shop_port=0
  if [[ "$shop" =~ ^https://(127\.0\.0\.1|localhost)(:([0-9]+))?/?$ ]]; then
    shop_port=${BASH_REMATCH[3]:-443}
  fi
  "$service" "$folder" "$port" --shop-port "$shop_port" >"$log" 2>&1 &
  CATALOGUE_SERVICE_PID=$!
  # Wait for its answer (or its end); a loaded machine can take a while to start it.
  for _ in $(seq 1 600); do
    if catalogue_service_answers; then
      echo "catalogue: serving $folder at $address"
      return 0
    fi
    if ! kill -0 "$CATALOGUE_SERVICE_PID" 2>/dev/null; then
      wait "$CATALOGUE_SERVICE_PID" 2>/dev/null || true
      CATALOGUE_SERVICE_PID=""
      echo "catalogue: the service did not start (see $log); the program runs without the catalogue" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "catalogue: the service did not answer at $address (see $log)" >&2
  stop_catalogue_service
  return 1
}

stop_catalogue_service() {
  if [ -n "$CATALOGUE_SERVICE_PID" ]; then
    kill "$CATALOGUE_SERVICE_PID" 2>/dev/null || true
    wait "$CATALOGUE_SERVICE_PID" 2>/dev/null || true
    CATALOGUE_SERVICE_PID=""
  fi
}

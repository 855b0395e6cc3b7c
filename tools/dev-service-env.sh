# Sourced by tools/run.sh and the smoke tests: starts the local dev service and points the
# client at it. Until the dev service exists this only prepares the state folder.
DEV_STATE_DIR=${DEV_STATE_DIR:-$PWD/.dev-run}
dev_service_start() {
  mkdir -p "$DEV_STATE_DIR"
  if [ -f tools/dev-service/server.js ]; then
    node tools/dev-service/server.js --state-dir "$DEV_STATE_DIR" >"$DEV_STATE_DIR/dev-service.log" 2>&1 &
    DEV_SERVICE_PID=$!
    for _ in $(seq 1 100); do
      [ -f "$DEV_STATE_DIR/ready" ] && break
      sleep 0.1
    done
    export VELORA_EXTRA_CA="$DEV_STATE_DIR/ca.pem"
  fi
}
dev_service_stop() {
  [ -n "${DEV_SERVICE_PID:-}" ] && kill "$DEV_SERVICE_PID" 2>/dev/null || true
}

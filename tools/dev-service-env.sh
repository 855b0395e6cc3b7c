# Sourced by tools/run.sh: starts the local dev service and points the client at it.
# DEV_STATE_DIR keeps its CA and certificates between runs; DEV_SERVICE_PORT picks the port
# (8443, the build default of the service host); DEV_BATTLE_PORT the battle channel's (1349; a
# free one when DEV_SERVICE_PORT is 0).
DEV_STATE_DIR=${DEV_STATE_DIR:-$PWD/.dev-run}
DEV_SERVICE_PORT=${DEV_SERVICE_PORT:-8443}
dev_service_start() {
  mkdir -p "$DEV_STATE_DIR"
  rm -f "$DEV_STATE_DIR/ready"
  local battle_args=()
  [ -n "${DEV_BATTLE_PORT:-}" ] && battle_args=(--battle-port "$DEV_BATTLE_PORT")
  node tools/dev-service/server.js --state-dir "$DEV_STATE_DIR" --port "$DEV_SERVICE_PORT" "${battle_args[@]}" \
    >"$DEV_STATE_DIR/dev-service.log" 2>&1 &
  DEV_SERVICE_PID=$!
  for _ in $(seq 1 100); do
    [ -f "$DEV_STATE_DIR/ready" ] && break
    kill -0 "$DEV_SERVICE_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -f "$DEV_STATE_DIR/ready" ]; then
    echo "the dev service did not start; see $DEV_STATE_DIR/dev-service.log" >&2
    cat "$DEV_STATE_DIR/dev-service.log" >&2
    return 1
  fi
  local port battle
  port=$(sed -n 1p "$DEV_STATE_DIR/ready")
  battle=$(sed -n 2p "$DEV_STATE_DIR/ready")
  [ -n "$battle" ] && export VELORA_BATTLE_PORT="$battle"
  export VELORA_EXTRA_CA="$DEV_STATE_DIR/ca.pem"
  export VELORA_SERVICE_HOST="localhost:$port" VELORA_CONTENT_HOST="localhost:$port" VELORA_TILE_HOST="localhost:$port"
  export VELORA_VIDEO_SHORT_LINK="https://localhost:$port/v/"
  echo "dev service on https://localhost:$port, battle channel on port ${battle:-none} (log: $DEV_STATE_DIR/dev-service.log)"
}
dev_service_stop() {
  [ -n "${DEV_SERVICE_PID:-}" ] && kill "$DEV_SERVICE_PID" 2>/dev/null || true
}

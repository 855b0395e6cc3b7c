#!/usr/bin/env bash
# Start-up and memory of the program against an empty Qt window, under Xvfb with the dev service.
# First each run starts with an empty store: a guest's first start on the home tab; then with the
# demo learner Анна signed in: home with its cards. Further programs (other builds of it) may
# follow as arguments.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build}
RUNS=${RUNS:-5}
unset QT_QPA_PLATFORM
STATE_ROOT=$(mktemp -d)
STORE_ROOT=$(mktemp -d)
SEED_ROOT=$(mktemp -d)
# A dev service of its own, on free ports.
export DEV_STATE_DIR="$STATE_ROOT" DEV_SERVICE_PORT=${DEV_SERVICE_PORT:-0} DEV_BATTLE_PORT=${DEV_BATTLE_PORT:-0}
source tools/dev-service-env.sh
trap 'dev_service_stop; rm -rf "$STORE_ROOT" "$STATE_ROOT" "$SEED_ROOT"' EXIT
dev_service_start >/dev/null
export VELORA_STORE_DIR="$STORE_ROOT/store" VELORA_SECURE_DIR="$STORE_ROOT/secure" VELORA_SECURE_STORAGE=file
echo "== start_window: exec to mapped window, and memory 4 s after start (medians of $RUNS runs)"
# The first frame with content: the (light) app bar's colour under the window's top edge.
xvfb-run -a -s "-screen 0 1400x900x24" "$BUILD_DIR/bin/start_window" --runs "$RUNS" --fresh "$STORE_ROOT" \
  --painted 400,30,15748c \
  "$BUILD_DIR/bin/start_window_empty" "$BUILD_DIR/bin/tarnwick_app" "$@"
echo "== the same with the learner Анна signed in"
# The dev service's token for user 102, kept where the file fallback of secure storage keeps it.
mkdir -p "$SEED_ROOT/store" "$SEED_ROOT/secure"
chmod 700 "$SEED_ROOT/secure"
printf '%s' '{"profile":"{\"id\":102,\"name\":\"Анна Соколова\",\"image\":\"\",\"permission_level\":0}"}' \
  >"$SEED_ROOT/store/velora_store.json"
printf '%s' 'dev-token-102' >"$SEED_ROOT/secure/default_token.secret"
chmod 600 "$SEED_ROOT/secure/default_token.secret"
xvfb-run -a -s "-screen 0 1400x900x24" "$BUILD_DIR/bin/start_window" --runs "$RUNS" --fresh "$STORE_ROOT" --seed "$SEED_ROOT" \
  --painted 400,30,15748c \
  "$BUILD_DIR/bin/start_window_empty" "$BUILD_DIR/bin/tarnwick_app" "$@"

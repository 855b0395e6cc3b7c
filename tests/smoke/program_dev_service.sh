#!/usr/bin/env bash
# Starts the dev service as tools/run.sh does and runs the program against it for a few seconds;
# the update check at start must reach the service over verified HTTPS.
set -u
program=$1
cd "$(dirname "$0")/../.."
home=$(mktemp -d)
export DEV_STATE_DIR="$home/dev-run" DEV_SERVICE_PORT=0
source tools/dev-service-env.sh
trap 'dev_service_stop; rm -rf "$home"' EXIT
dev_service_start || exit 1
export HOME="$home" VELORA_STORE_DIR="$home/Documents" VELORA_SECURE_DIR="$home/secure" VELORA_SECURE_STORAGE=file
export VELORA_SMOKE_EXIT_MS=4000
QT_QPA_PLATFORM=offscreen "$program" >"$home/program.log" 2>&1
cat "$home/program.log"
grep -q "GET /appcast.xml -> 200" "$DEV_STATE_DIR/dev-service.log" || { echo "the program never reached the dev service"; exit 1; }
grep -q -E "no update available|update package .* (verified|refused)" "$home/program.log" || { echo "the program did not act on the dev service's answer"; exit 1; }
echo "dev service answered the program"

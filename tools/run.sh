#!/usr/bin/env bash
# Set-up, build, start the local dev service and run the program against it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
BUILD_DIR=${BUILD_DIR:-build}
source tools/dev-service-env.sh
dev_service_start
trap dev_service_stop EXIT
"$BUILD_DIR/bin/tarnwick_app" "$@"

#!/usr/bin/env bash
# Set-up, build, start the local dev service and run the program against it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# Only the program and its module (the engines come with it), not the tests and benchmarks.
bash tools/build.sh tarnwick_app app
BUILD_DIR=${BUILD_DIR:-build}
source tools/dev-service-env.sh
dev_service_start
trap dev_service_stop EXIT
"$BUILD_DIR/bin/tarnwick_app" "$@"

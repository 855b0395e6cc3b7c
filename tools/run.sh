#!/usr/bin/env bash
# Set-up, build, start the local dev service and run the program against it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "tools/run.sh opens a window, but no display is set (DISPLAY, WAYLAND_DISPLAY)." >&2
  echo "Without one, run it under a virtual display: xvfb-run -a -s '-screen 0 1400x900x24' bash tools/run.sh" >&2
  exit 1
fi
bash tools/setup.sh
# Only the program and its module (the engines come with it), not the tests and benchmarks.
bash tools/build.sh tarnwick_app app
BUILD_DIR=${BUILD_DIR:-build}
source tools/dev-service-env.sh
dev_service_start
trap dev_service_stop EXIT
"$BUILD_DIR/bin/tarnwick_app" "$@"

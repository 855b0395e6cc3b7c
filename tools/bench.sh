#!/usr/bin/env bash
# Builds and runs every benchmark (offscreen); figures go to the console.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
BUILD_DIR=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen VELORA_SECURE_STORAGE=file
for bench in "$BUILD_DIR"/bin/bench_*; do
  echo "== $(basename "$bench")"
  "$bench" --benchmark_enable_random_interleaving=true "$@"
done
# Start-up and memory against an empty Qt window (under Xvfb, with the dev service).
BUILD_DIR="$BUILD_DIR" bash benchmarks/start_window/run.sh

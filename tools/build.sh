#!/usr/bin/env bash
# Configures and builds into build/ (BUILD_DIR overrides): everything, or only the targets named
# as arguments. --sanitize first builds the sanitizer build into build-asan/ instead. JOBS (or
# CMAKE_BUILD_PARALLEL_LEVEL) caps the parallel jobs; every core by default.
set -euo pipefail
cd "$(dirname "$0")/.."
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  shift
  BUILD_DIR=${BUILD_DIR:-build-asan}
  options+=(-DVELORA_SANITIZE=ON)
fi
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja "${options[@]}"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j"${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}" "${targets[@]}"

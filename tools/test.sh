#!/usr/bin/env bash
# Set-up, build and every test. --sanitize does the same in the sanitizer build (build-asan/):
# AddressSanitizer, its leak checker and UndefinedBehaviorSanitizer, stopping at the first fault.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
if [ "${1:-}" = "--sanitize" ]; then
  BUILD_DIR=${BUILD_DIR:-build-asan}
  BUILD_DIR=$BUILD_DIR bash tools/build.sh --sanitize
else
  BUILD_DIR=${BUILD_DIR:-build}
  BUILD_DIR=$BUILD_DIR bash tools/build.sh
fi
cd "$BUILD_DIR"
ctest --output-on-failure -j"$(nproc)" --timeout 300

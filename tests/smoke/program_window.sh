#!/usr/bin/env bash
# Runs the program under Xvfb (offscreen where Xvfb is missing) for two seconds.
set -u
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" VELORA_STORE_DIR="$home/Documents" VELORA_SECURE_DIR="$home/secure" VELORA_SECURE_STORAGE=file
export VELORA_SMOKE_EXIT_MS=2000
if command -v xvfb-run >/dev/null 2>&1; then
# Each run picks its display from its own random start: `-a` alone starts at :99 for everyone, and two runs side by side may take one display.
  exec xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1400x900x24" env QT_QPA_PLATFORM=xcb "$program"
fi
QT_QPA_PLATFORM=offscreen exec "$program"

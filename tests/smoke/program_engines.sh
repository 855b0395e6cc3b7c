#!/usr/bin/env bash
# The engines load on first use: a cold start maps neither Qt WebEngine, Qt Multimedia nor the
# OpenGL driver; then the embedded web player and the in-app player each play the dev clip.
set -u
program=$1
cd "$(dirname "$0")/../.."
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is missing"; exit 1; }
home=$(mktemp -d)
export DEV_STATE_DIR="$home/dev-run" DEV_SERVICE_PORT=0
source tools/dev-service-env.sh
trap 'dev_service_stop; rm -rf "$home"' EXIT
dev_service_start || exit 1
export HOME="$home" VELORA_SECURE_DIR="$home/secure" VELORA_SECURE_STORAGE=file
# The engine's sandbox refuses to run as root (containers, CI).
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
unset QT_QPA_PLATFORM
failed=0

# Cold start on the guest's home tab: what the process maps 3 s after start.
export VELORA_STORE_DIR="$home/cold"
# Each run picks its display from its own random start: `-a` alone starts at :99 for everyone, and two runs side by side may take one display.
xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1400x900x24" bash -c '"$0" >"$1/cold.log" 2>&1 & pid=$!; sleep 3; cat /proc/$pid/maps >"$1/cold.maps"; kill $pid; wait $pid' \
  "$program" "$home"
for lib in libQt6WebEngineCore libQt6Multimedia libQt6Quick libLLVM; do
  if grep -q "$lib" "$home/cold.maps"; then echo "FAIL: $lib is mapped at start"; failed=1; else echo "ok: $lib not mapped at start"; fi
done

# Each page from a cold start, as if the user opened it; the program is closed once the dev
# service has served everything asked for (a slow stream extractor under load only takes longer).
served_all() { # log line before the run, then what must have been served
  local before=$1 served
  shift
  for served in "$@"; do
    tail -n +$((before + 1)) "$DEV_STATE_DIR/dev-service.log" | grep -q "$served" || return 1
  done
}
check_page() { # path, then what the dev service must have served
  local path=$1 before served pid waited=0
  shift
  before=$(wc -l <"$DEV_STATE_DIR/dev-service.log")
  rm -rf "$home/store" "$home/exit-now"
  VELORA_STORE_DIR="$home/store" VELORA_SMOKE_OPEN=$path VELORA_SMOKE_EXIT_FILE="$home/exit-now" \
    xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1400x900x24" "$program" >"$home/page.log" 2>&1 &
  pid=$!
  # At most 70 s, polled every 0.2 s, while the program runs.
  while [ $waited -lt 350 ] && kill -0 $pid 2>/dev/null && ! served_all "$before" "$@"; do
    sleep 0.2
    waited=$((waited + 1))
  done
  touch "$home/exit-now"
  wait $pid
  local rc=$?
  if [ $rc -ne 0 ]; then echo "FAIL: $path: the program ended with $rc"; cat "$home/page.log"; failed=1; return; fi
  for served in "$@"; do
    if tail -n +$((before + 1)) "$DEV_STATE_DIR/dev-service.log" | grep -q "$served"; then
      echo "ok: $path: $served"
    else
      echo "FAIL: $path: the dev service never served $served"; cat "$home/page.log"; failed=1
    fi
  done
}
# The embedded web player: its page, and the page's video fetched by the engine.
check_page /videos/4 "GET /embed/videos/4 -> 200" "GET /dev/videos/clip-720.webm"
# The in-app player.
check_page /videos/1 "GET /dev/videos/clip-"
exit $failed

#!/usr/bin/env bash
# The program on the desktop under Xvfb: at scale 2 on a 1920x1200 screen the first window fits
# the screen; a second start on the same store brings the first forward and ends; the lock of a
# killed program is taken over.
set -u
program=$1
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is missing"; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" VELORA_STORE_DIR="$home/Documents" VELORA_SECURE_DIR="$home/secure" VELORA_SECURE_STORAGE=file
unset QT_QPA_PLATFORM VELORA_SMOKE_EXIT_MS
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# 1: scale 2 on 1920x1200 (960x600 logical).
# Each run picks its display from its own random start: `-a` alone starts at :99 for everyone, and two runs side by side may take one display.
QT_SCALE_FACTOR=2 VELORA_SMOKE_EXIT_MS=2500 xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb "$program" \
  >"$home/scaled.log" 2>&1
read -r w h < <(sed -n 's/^window size: \([0-9]*\)x\([0-9]*\)$/\1 \2/p' "$home/scaled.log")
read -r x y aw ah < <(sed -n 's/^window place: \(-\?[0-9]*\),\(-\?[0-9]*\) on a screen of \([0-9]*\)x\([0-9]*\)$/\1 \2 \3 \4/p' "$home/scaled.log")
if [ -z "${w:-}" ] || [ -z "${x:-}" ]; then
  fail "no window reported at scale 2"; cat "$home/scaled.log"
elif [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$aw" ] || [ $((y + h)) -gt "$ah" ]; then
  fail "the window ${w}x${h} at $x,$y leaves the screen of ${aw}x${ah}"
else
  echo "ok: the window ${w}x${h} at $x,$y fits the screen of ${aw}x${ah} at scale 2"
fi

# 2: a second start on the same store.
export VELORA_STORE_DIR="$home/shared"
xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1400x900x24" env QT_QPA_PLATFORM=xcb bash -c '
  VELORA_SMOKE_EXIT_MS=6000 "$0" >"$1/first.log" 2>&1 & first=$!
  for i in $(seq 1 100); do [ -e "$VELORA_STORE_DIR/.velora.lock" ] && break; sleep 0.1; done
  sleep 0.5
  timeout 20 "$0" >"$1/second.log" 2>&1; echo "second exit: $?" >>"$1/second.log"
  wait $first' "$program" "$home"
grep -q "already runs on the store" "$home/second.log" || { fail "the second start did not say so"; cat "$home/second.log"; }
grep -q "second exit: 0" "$home/second.log" || fail "the second start did not end cleanly"
grep -q "window title" "$home/second.log" && fail "the second start opened a window"
grep -q "brought this window forward" "$home/first.log" || { fail "the first program was not asked to come forward"; cat "$home/first.log"; }
[ "$failed" = 0 ] && echo "ok: a second start brought the first forward and ended"

# 3: a killed program's lock is taken over.
xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1400x900x24" env QT_QPA_PLATFORM=xcb bash -c '
  "$0" >"$1/killed.log" 2>&1 & first=$!
  for i in $(seq 1 100); do [ -e "$VELORA_STORE_DIR/.velora.lock" ] && break; sleep 0.1; done
  sleep 0.5
  kill -9 $first; wait $first 2>/dev/null
  VELORA_SMOKE_EXIT_MS=2500 timeout 20 "$0" >"$1/after.log" 2>&1' "$program" "$home"
if grep -q "window title: Велора" "$home/after.log"; then
  echo "ok: the lock of a killed program was taken over"
else
  fail "the start after a killed program did not open its window"; cat "$home/after.log"
fi
exit $failed

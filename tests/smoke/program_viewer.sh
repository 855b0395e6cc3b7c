#!/usr/bin/env bash
# The image viewer in the real program: a 4:3 picture of the dev service opened at "/viewer" fills
# the window's height, centred; Ctrl+wheel down halves it; a drag pans it.
set -u
program=$1
cd "$(dirname "$0")/../.."
for tool in xvfb-run xdotool import convert; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool is missing"; exit 1; }
done
home=$(mktemp -d)
export DEV_STATE_DIR="$home/dev-run" DEV_SERVICE_PORT=0
source tools/dev-service-env.sh
trap 'dev_service_stop; rm -rf "$home"' EXIT
dev_service_start || exit 1
port=$(sed -n 1p "$DEV_STATE_DIR/ready")
export HOME="$home" VELORA_STORE_DIR="$home/store" VELORA_SECURE_DIR="$home/secure" VELORA_SECURE_STORAGE=file
export VELORA_SMOKE_OPEN="/viewer?image=https%3A%2F%2Flocalhost%3A$port%2Fuploads%2Fchat%2Froad.svg"
unset QT_QPA_PLATFORM VELORA_SMOKE_EXIT_MS
export SMOKE_HOME=$home

# Each run picks its display from its own random start: `-a` alone starts at :99 for everyone, and two runs side by side may take one display.
xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1400x900x24" bash -c '
  program=$1
  "$program" >"$SMOKE_HOME/program.log" 2>&1 &
  pid=$!
  trap "kill $pid 2>/dev/null; wait $pid 2>/dev/null" EXIT
  window=""
  for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --name "Велора" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "FAIL: no window"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "window: ${WIDTH}x${HEIGHT}"
  # The picture'\''s sky (#8FD3E3) along the middle row: "<first x> <count>".
  sky() {
    import -window "$window" "$SMOKE_HOME/shot.png" 2>/dev/null || { echo "0 0"; return; }
    convert "$SMOKE_HOME/shot.png" -crop "${WIDTH}x1+0+$((HEIGHT / 2))" +repage -fuzz 6% -fill "#FF00FF" \
      -opaque "#8FD3E3" txt:- | awk -F"[,:]" "/#FF00FF/ { if (n == 0) first = \$1; n++ } END { print first + 0, n + 0 }"
  }
  # Waits until the sky spans about `want` pixels (the picture may still be loading).
  expect() {
    local want=$1 what=$2 first count
    for _ in $(seq 1 100); do
      read -r first count < <(sky)
      if [ $((count - want)) -le 8 ] && [ $((want - count)) -le 8 ]; then
        echo "ok: $what: $count px wide from x=$first"
        echo "$first"
        return 0
      fi
      sleep 0.2
    done
    echo "FAIL: $what: the sky is $count px wide from x=$first, not $want"
    return 1
  }
  fitted=$((HEIGHT * 4 / 3))
  [ $fitted -le $WIDTH ] || fitted=$WIDTH
  out=$(expect $fitted "fitted") || { echo "$out"; exit 1; }
  echo "$out" | head -n 1
  first=$(echo "$out" | tail -n 1)
  centre=$(( (WIDTH - fitted) / 2 ))
  [ $((first - centre)) -le 8 ] && [ $((centre - first)) -le 8 ] || { echo "FAIL: not centred ($first, not $centre)"; exit 1; }

  xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2))
  sleep 0.3
  xdotool keydown ctrl
  for _ in $(seq 1 12); do xdotool click 5; sleep 0.05; done
  xdotool keyup ctrl
  out=$(expect $((fitted / 2)) "zoomed out with Ctrl+wheel") || { echo "$out"; exit 1; }
  echo "$out" | head -n 1
  before=$(echo "$out" | tail -n 1)

  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --window "$window" $((WIDTH / 2 + step * 10)) $((HEIGHT / 2))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.5
  read -r after count < <(sky)
  [ $((after - before)) -ge 80 ] || { echo "FAIL: a drag of 100 px moved the picture from x=$before to x=$after"; exit 1; }
  echo "ok: panned from x=$before to x=$after"
' _ "$program"
rc=$?
if grep -q "cannot embed" "$home/program.log"; then
  echo "FAIL: the console says the picture was not embedded"
  rc=1
fi
[ $rc -eq 0 ] || cat "$home/program.log"
[ $rc -eq 0 ] && echo "the viewer fits, zooms and pans the picture"
exit $rc

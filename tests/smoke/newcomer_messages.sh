#!/usr/bin/env bash
# What a newcomer meets first: run.sh without a display, and the dev service on a taken port,
# each say what to do in one line instead of aborting or printing a stack trace.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
fail=0
out=$(cd "$root" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bash tools/run.sh 2>&1) && { echo "FAIL: run.sh went on without a display"; fail=1; }
case "$out" in *xvfb-run*) ;; *) echo "FAIL: run.sh without a display does not name xvfb-run: $out"; fail=1 ;; esac

state=$(mktemp -d)
trap 'kill $holder 2>/dev/null; rm -rf "$state"' EXIT
# Hold a free port with a plain listener, then start the service on it.
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(1)
print(s.getsockname()[1], flush=True); time.sleep(60)' >"$state/port" &
holder=$!
for _ in $(seq 1 50); do [ -s "$state/port" ] && break; sleep 0.1; done
port=$(cat "$state/port")
out=$(node "$root/tools/dev-service/server.js" --state-dir "$state/dev" --port "$port" --battle-port 0 2>&1)
rc=$?
[ $rc -ne 0 ] || { echo "FAIL: the service started on a taken port"; fail=1; }
case "$out" in *"port $port is already taken"*DEV_SERVICE_PORT*) ;; *) echo "FAIL: no clear message for a taken port: $out"; fail=1 ;; esac
if printf '%s\n' "$out" | grep -qE '^\s+at '; then echo "FAIL: a stack trace was printed: $out"; fail=1; fi
[ $fail -eq 0 ] && echo "newcomer messages are clear"
exit $fail

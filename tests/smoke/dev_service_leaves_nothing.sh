#!/usr/bin/env bash
# Runs the dev-service smoke test in a temporary folder of its own and checks that it leaves
# neither a running Node process nor a state folder (with its CA key) behind.
set -u
test_program=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
TMPDIR="$tmp" "$test_program" >"$tmp.log" 2>&1
rc=$?
cat "$tmp.log"; rm -f "$tmp.log"
[ $rc -eq 0 ] || { echo "the smoke test failed ($rc)"; exit 1; }
sleep 0.5
left=$(pgrep -f -- "--state-dir $tmp" || true)
if [ -n "$left" ]; then
  echo "dev service still running: $left"
  for pid in $left; do kill "$pid"; done
  exit 1
fi
# runtime-<user> is Qt's stand-in for XDG_RUNTIME_DIR, not ours.
if [ -n "$(ls -A "$tmp" | grep -v '^runtime-')" ]; then
  echo "left in the temporary folder:"; ls -la "$tmp"
  exit 1
fi
echo "nothing left behind"

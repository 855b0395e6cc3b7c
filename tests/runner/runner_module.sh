#!/usr/bin/env bash
# A test copy of the runner with a test module beside it: the arguments the entry receives, the
# exit code after the window closes, and the refusals of a missing module and of one that lies
# only in the current folder.
set -u
# One X server for every run.
if [ -z "${VELORA_UNDER_XVFB:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  VELORA_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi
runner=$1
module=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin/data" "$work/cwd/data"
cp "$runner" "$work/bin/tarnwick_app"
export HOME="$work" VELORA_TEST_MODULE_LOG="$work/args.log"
if [ -n "${VELORA_UNDER_XVFB:-}" ]; then unset QT_QPA_PLATFORM; else export QT_QPA_PLATFORM=offscreen; fi
failed=0
expect() { # what, expected, actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected [$2], got [$3]"; failed=1; fi
}

# No module at all, then one only in the current folder: exit 1, and the entry never runs.
(cd "$work/cwd" && "$work/bin/tarnwick_app" >"$work/out.log" 2>&1); rc=$?
expect "no module: exit code" 1 $rc
grep -q "could not load its module" "$work/out.log" && echo "ok: no module: a clear line" || { echo "FAIL: no module: no line"; failed=1; }
cp "$module" "$work/cwd/data/app.so"
(cd "$work/cwd" && "$work/bin/tarnwick_app" >"$work/out.log" 2>&1); rc=$?
expect "module only in the current folder: exit code" 1 $rc
expect "module only in the current folder: never loaded" "" "$(cat "$work/args.log" 2>/dev/null)"

cp "$module" "$work/bin/data/app.so"
# A run that fails shows what the program printed (on stderr, beside the verdict).
args() {
  rm -f "$work/args.log"
  (cd "$work/cwd" && "$work/bin/tarnwick_app" "$@" >"$work/out.log" 2>&1); local rc=$?
  echo "rc $rc"; cat "$work/args.log"
  [ "$rc" = 0 ] || cat "$work/out.log" >&2
}
expect "no arguments" "$(printf 'rc 0\ncount 0')" "$(args)"
expect "an empty argument, then x" "$(printf 'rc 0\ncount 2\narg \narg 78')" "$(args "" x)"
expect "an argument that is not UTF-8" "$(printf 'rc 0\ncount 3\narg 61\narg \narg d0b6')" "$(args a "$(printf '\xff\xfe')" "$(printf '\xd0\xb6')")"
exit $failed

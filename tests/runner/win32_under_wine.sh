#!/usr/bin/env bash
# Runs the runner's Win32 test program under Debian's wine64 (no wine64 command on PATH: its
# loader), in a prefix of its own that is removed afterwards (it takes some 700 MB), with no Mono
# or Gecko install tried, under Xvfb for the window pieces.
set -u
program=$1
prefix=$2
loader=$(command -v wine64 || true)
[ -z "$loader" ] && [ -x /usr/lib/wine/wine64 ] && loader=/usr/lib/wine/wine64
if [ -z "$loader" ]; then
  echo "FAIL: wine64 is not installed (tools/setup.sh installs it)"
  exit 1
fi
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
server=$(dirname "$loader")/wineserver64
cleanup() {
  [ -x "$server" ] && "$server" -k 2>/dev/null
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
xvfb-run -a -s "-screen 0 1400x900x24" "$loader" "$program" 2>/dev/null

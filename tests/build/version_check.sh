#!/usr/bin/env bash
# The build refuses a version text the Windows version block cannot carry, with a clear message.
set -u
check=$(dirname "$0")/../../cmake/check_version.cmake
fail=0
for good in 1.3.5+26 0.0.0+0 65535.1.2+65535; do
  cmake -DVERSION="$good" -P "$check" >/dev/null 2>&1 || { echo "FAIL: $good refused"; fail=1; }
done
for bad in 1.3.5 1.3.5-26 1.3+26 v1.3.5+26 1.3.5+70000 ""; do
  out=$(cmake -DVERSION="$bad" -P "$check" 2>&1) && { echo "FAIL: '$bad' accepted"; fail=1; continue; }
  case "$out" in
    *"X.Y.Z+N"*|*"at most 65535"*) ;;
    *) echo "FAIL: '$bad' refused without saying why: $out"; fail=1 ;;
  esac
done
[ $fail -eq 0 ] && echo "version texts checked"
exit $fail

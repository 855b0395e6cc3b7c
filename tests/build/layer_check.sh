#!/usr/bin/env bash
# The layer check passes on the repository and fails on a planted include that crosses a layer.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/cmake/check_layers.cmake
fail=0
out=$(cmake -DROOT="$root" -P "$check" 2>&1) || { echo "FAIL: the repository breaks its layers:"; echo "$out"; fail=1; }

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
# file|include|expected ("ok" or "bad")
cases=(
  'toolkit/http/planted.cpp|src/classes/dio_client.h|bad'
  'toolkit/planted.h|app/main.h|bad'
  'toolkit/router/planted.cpp|../../app/src/shared/fonts.h|bad'
  'toolkit/planted.cpp|tests/support/fake_service.h|bad'
  'toolkit/planted.cpp|toolkit/http/http_client.h|ok'
  'app/src/videos/planted.cpp|src/exams/exam_view.h|bad'
  'app/src/home/parts/planted.h|src/messages/messages_view.h|bad'
  'app/src/library/planted.cpp|tests/support/fake_service.h|bad'
  'app/src/schools/planted.cpp|src/school/parts/school_details.h|ok'
  'app/src/school/planted.cpp|src/schools/schools_view.h|bad'
  'app/src/videos/planted.cpp|src/videos/parts/video_tile.h|ok'
  'app/src/videos/planted.cpp|src/shared/fonts.h|ok'
  'app/src/videos/planted.cpp|src/profile/classes/profile.h|ok'
  'app/src/videos/planted.cpp|src/profile/parts/profile_rows.h|bad'
  'app/src/messages/planted.cpp|src/schedule/events/parts/user_info_view.h|ok'
  'app/src/messages/planted.cpp|src/schedule/events/event_view.h|bad'
  'app/src/main_with_tabs/planted.cpp|src/messages/messages_view.h|ok'
)
for row in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$row"
  rm -rf "$tree"/*
  mkdir -p "$tree/toolkit" "$tree/app/src" "$tree/$(dirname "$file")"
  printf '#pragma once\n#include <QString>\n#include "%s"\n' "$include" >"$tree/$file"
  if out=$(cmake -DROOT="$tree" -P "$check" 2>&1); then got=ok; else got=bad; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $file including \"$include\" was taken as $got: $out"; fail=1
  elif [ "$got" = bad ] && ! grep -q "LAYER: .*$(basename "$file").*\"$include\"" <<<"$out"; then
    echo "FAIL: $file including \"$include\" refused without naming it: $out"; fail=1
  fi
done
[ $fail -eq 0 ] && echo "layers checked"
exit $fail

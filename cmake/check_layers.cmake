# Checks what may include what (cmake -DROOT=<repository> -P check_layers.cmake):
# - toolkit knows nothing of the application: it includes nothing of app/, runner/ or tests/;
# - a feature folder of app/src includes another feature only through the common pieces
#   (the ones every feature may use) or one of the known cases below.
# Prints one line per offending include and fails when there is any.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: pass -DROOT=<repository root>")
endif()

# Reachable from every feature: the common module, the shared records and controls, sign-in,
# the records that other features carry (profile, battle results) and the user card.
set(common_prefixes
  classes/ shared/ login/ profile/classes/ quiz_battle/classes/
  schedule/events/parts/user_info_view)
# Folders that compose the others: the route table and tab frame.
set(composing_features main_with_tabs)
# "from -> to" prefixes under app/src where one feature shows another's part.
set(known_cases
  "home/quiz/ -> exams/"
  "profile/bookmarks/ -> exams/"
  "schools/ -> school/"
  "home/ -> school/parts/"
  "home/ -> schedule/calendar/event/modals/event_show_modal"
  "inner_exams/ -> library/lessons/lesson_tiles"
  "study/ -> library/"
  "quiz_battle/ -> home/parts/school_block"
  "quiz_battle/ -> profile/parts/profile_rows"
  "school/ -> profile/parts/"
  "school/ -> schedule/calendar/parts/calendar_bar_button")

set(faults "")

function(includes_of file out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

function(starts_with text prefix out)
  string(LENGTH "${prefix}" n)
  string(SUBSTRING "${text}" 0 ${n} head)
  if(head STREQUAL prefix)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# toolkit → anything of ours but toolkit
file(GLOB_RECURSE toolkit_files "${ROOT}/toolkit/*.h" "${ROOT}/toolkit/*.cpp")
foreach(file IN LISTS toolkit_files)
  file(RELATIVE_PATH rel "${ROOT}" "${file}")
  includes_of("${file}" names)
  foreach(name IN LISTS names)
    if(name MATCHES "^(src|app|runner|tests|benchmarks)/" OR name MATCHES "\\.\\./")
      list(APPEND faults "${rel}: toolkit includes \"${name}\" from outside toolkit")
    endif()
  endforeach()
endforeach()

# feature → feature inside app/src
file(GLOB_RECURSE app_files "${ROOT}/app/src/*.h" "${ROOT}/app/src/*.cpp")
foreach(file IN LISTS app_files)
  file(RELATIVE_PATH rel "${ROOT}/app/src" "${file}")
  if(NOT rel MATCHES "/")
    continue() # start-up and global keys at the top
  endif()
  string(REGEX REPLACE "/.*$" "" feature "${rel}")
  if(feature IN_LIST composing_features)
    continue()
  endif()
  includes_of("${file}" names)
  foreach(name IN LISTS names)
    if(name MATCHES "^(runner|tests|benchmarks)/")
      list(APPEND faults "app/src/${rel}: includes \"${name}\"")
      continue()
    endif()
    if(NOT name MATCHES "^src/[^/]+/")
      continue()
    endif()
    string(SUBSTRING "${name}" 4 -1 target)
    string(REGEX REPLACE "/.*$" "" target_feature "${target}")
    if(target_feature STREQUAL feature)
      continue()
    endif()
    set(allowed FALSE)
    foreach(prefix IN LISTS common_prefixes)
      starts_with("${target}" "${prefix}" hit)
      if(hit)
        set(allowed TRUE)
        break()
      endif()
    endforeach()
    if(NOT allowed)
      foreach(case IN LISTS known_cases)
        string(REGEX REPLACE " -> .*$" "" from "${case}")
        string(REGEX REPLACE "^.* -> " "" to "${case}")
        starts_with("${rel}" "${from}" from_hit)
        starts_with("${target}" "${to}" to_hit)
        if(from_hit AND to_hit)
          set(allowed TRUE)
          break()
        endif()
      endforeach()
    endif()
    if(NOT allowed)
      list(APPEND faults "app/src/${rel}: feature \"${feature}\" includes \"${name}\" of feature \"${target_feature}\"")
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  foreach(fault IN LISTS faults)
    message("LAYER: ${fault}")
  endforeach()
  message(FATAL_ERROR "${count} include(s) cross the layers (see cmake/check_layers.cmake for what may include what)")
endif()
message("layers hold")

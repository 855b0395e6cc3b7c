# The version text must be X.Y.Z+N: the Windows version block is built from its four numbers,
# each at most 65535. Included by the project; also runs alone:
#   cmake -DVERSION=1.3.5+26 -P cmake/check_version.cmake
function(velora_check_version name value)
  if(NOT value MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\+([0-9]+)$")
    message(FATAL_ERROR "${name} \"${value}\" is not of the form X.Y.Z+N (for example 1.3.5+26): "
                        "the Windows version block needs four numbers.")
  endif()
  foreach(part ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
    if(part GREATER 65535)
      message(FATAL_ERROR "${name} \"${value}\": each of its four numbers must be at most 65535.")
    endif()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED VERSION)
  velora_check_version(VERSION "${VERSION}")
endif()

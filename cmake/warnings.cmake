# Our own libraries build warning-free: a new warning in them fails the build. Text from a
# char literal must say how it is decoded (QStringLiteral, u""_s, QString::fromUtf8). The
# sanitizers change the compiler's flow analysis and bring false alarms, so there they only warn.
function(velora_strict_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(NOT VELORA_SANITIZE)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII)
endfunction()

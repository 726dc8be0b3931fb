# Compiles SOURCE as it stands, which must succeed (the includes and flags are
# right and the rule-keeping form builds), and then once with
# -DZAV_BREAK_RULE=<v> for each v in VARIANTS, each of which must fail with a
# message matching EXPECT: the compiler, not a text match, refuses the form
# that breaks the rule.
#   cmake -DCOMPILER=c++ -DROOT=<source tree> -DSOURCE=<file> -DVARIANTS=1;2
#         -DEXPECT=<regex> [-DDEFINES=<name>;...] -P expect_compile_error.cmake
# DEFINES: macros every compile of the source has (a source that stands for a
# file of an area compiled with the area's own definitions).
foreach(required COMPILER ROOT SOURCE VARIANTS EXPECT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "expect_compile_error: ${required} is not given")
  endif()
endforeach()

# The compiler's messages in English with plain quotes, whatever the locale.
set(ENV{LC_ALL} C)
set(ENV{LANGUAGE} "")
set(flags -std=c++20 -fsyntax-only -Wall -Wextra -Werror=unused-result -I${ROOT})
foreach(define IN LISTS DEFINES)
  list(APPEND flags -D${define})
endforeach()

execute_process(COMMAND ${COMPILER} ${flags} ${SOURCE}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the form of ${SOURCE} that keeps the rule does not compile:\n${output}")
endif()

foreach(variant IN LISTS VARIANTS)
  execute_process(COMMAND ${COMPILER} ${flags} -DZAV_BREAK_RULE=${variant} ${SOURCE}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0)
    message(FATAL_ERROR "ZAV_BREAK_RULE=${variant} of ${SOURCE} compiles: the compiler does not keep the rule")
  endif()
  if(NOT output MATCHES "${EXPECT}")
    message(FATAL_ERROR "ZAV_BREAK_RULE=${variant} of ${SOURCE} fails, but not with \"${EXPECT}\":\n${output}")
  endif()
  message(STATUS "ZAV_BREAK_RULE=${variant}: refused as expected")
endforeach()

# The tests' time scale when they run, not when CMake configures: included by
# the CTest files that the build writes (zav_add_test, zav_test_suites), which
# ctest evaluates at the start of every run, and by the suite discovery after
# a link. So `ZAV_TEST_TIME_SCALE=3 ctest` stretches the time-outs of that run
# without configuring again.
#
# ZAV_TEST_WHOLE_PROGRAMS: on when the variable of that name is set when ctest
# runs (to anything but 0 or nothing): the CTest files then register every
# program, and every windowed pass that runs in parts, as one test
# (cmake/ZavTargets.cmake, cmake/ZavSuiteDiscovery.cmake).
#
# zav_scaled_seconds(<variable> <seconds>)
#   <seconds> (a whole number) times ZAV_TEST_TIME_SCALE of the environment,
#   rounded up to whole seconds. The variable is read as tools/time_scale.h
#   reads it for the test programs' own waits: a decimal number from 1 to 100
#   ("3", "1.5"); unset, empty or anything else counts as 1. A GTEST_REPEAT
#   from 1 to 99 multiplies it too.
function(zav_scaled_seconds variable seconds)
  set(text "$ENV{ZAV_TEST_TIME_SCALE}")
  set(thousandths 1000)
  if(text MATCHES "^0*([0-9][0-9]?[0-9]?)(\\.([0-9]*))?$")
    set(whole "${CMAKE_MATCH_1}")
    # Three decimals, without leading zeros that math() could misread.
    string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 decimals)
    string(REGEX REPLACE "^0+(.)" "\\1" decimals "${decimals}")
    math(EXPR value "${whole} * 1000 + ${decimals}")
    if(value GREATER_EQUAL 1000 AND value LESS_EQUAL 100000)
      set(thousandths ${value})
    endif()
  endif()
  # A program told to repeat its tests (GTEST_REPEAT, as GoogleTest reads
  # it) takes that many times as long.
  set(repeat "$ENV{GTEST_REPEAT}")
  if(repeat MATCHES "^[1-9][0-9]?$")
    math(EXPR thousandths "${thousandths} * ${repeat}")
  endif()
  math(EXPR scaled "(${seconds} * ${thousandths} + 999) / 1000")
  set(${variable} ${scaled} PARENT_SCOPE)
endfunction()

if(DEFINED ENV{ZAV_TEST_WHOLE_PROGRAMS} AND NOT "$ENV{ZAV_TEST_WHOLE_PROGRAMS}" MATCHES "^0?$")
  set(ZAV_TEST_WHOLE_PROGRAMS ON)
else()
  set(ZAV_TEST_WHOLE_PROGRAMS OFF)
endif()

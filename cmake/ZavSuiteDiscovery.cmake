# Run as a script after a test executable is linked: lists its tests and
# writes one CTest test per test suite (all the suite's tests in one process).
#
#   cmake -D EXECUTABLE=<program> -D STEM=<name> -D OUTPUT=<file>
#         -D WORKING_DIRECTORY=<folder> -D DISCOVERY_TIMEOUT=<s>
#         -D TIMEOUT=<s> -D TIMEOUT_PER_TEST=<s>
#         -D TIME_SCALE_SCRIPT=<ZavTestTimeScale.cmake>
#         [-D GTEST_XML_DIR=<folder>] -P ZavSuiteDiscovery.cmake
#
# The seconds are those of an unstretched run: the listing's time-out is
# scaled by ZAV_TEST_TIME_SCALE as this script finds it, and the file written
# scales each suite's time-out by the variable as ctest finds it when it runs.
#
# A test process of the sanitizer tree costs about half a second before its
# first test runs (loading, the sanitizers' start and the leak scan at exit);
# run test by test, that was most of the suite's time on a small machine.
# The suite is the unit because its tests share a fixture and were written
# to run one after another. Each CTest test is named <STEM>::<suite>, since
# suites of the same name live in several executables. A suite whose tests
# are all disabled is not registered. A suite passes when none of its tests
# failed, also when some skipped: CTest is never told to read a skip from
# the output, which GoogleTest prints beside failures too. Each suite's
# program writes its results to <GTEST_XML_DIR>/<name>.xml (names with
# ':' as '_'), where scripts/test_report lists the cases that skipped.

include("${TIME_SCALE_SCRIPT}")
zav_scaled_seconds(discovery_timeout ${DISCOVERY_TIMEOUT})
execute_process(
  COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  TIMEOUT ${discovery_timeout}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "Listing the tests of ${EXECUTABLE} failed (${result}):\n${listing}${errors}")
endif()

# GoogleTest lists "Suite." at the line start (with a "# TypeParam" comment
# for typed suites), then each test indented by two spaces.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(suite AND line MATCHES "^  ([^ ]+)")
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endif()
endforeach()

set(script "include([==[${TIME_SCALE_SCRIPT}]==])\n")
# The environment change that writes the results of test <name>.
function(gtest_output variable name)
  set(${variable} "" PARENT_SCOPE)
  if(GTEST_XML_DIR)
    string(REGEX REPLACE "[^A-Za-z0-9._-]" "_" file "${name}")
    set(${variable} " ENVIRONMENT_MODIFICATION [==[GTEST_OUTPUT=set:xml:${GTEST_XML_DIR}/${file}.xml]==]" PARENT_SCOPE)
  endif()
endfunction()
# ZAV_TEST_WHOLE_PROGRAMS set when ctest runs: the program is one test, all
# its suites in one process, so GTEST_SHUFFLE and GTEST_REPEAT show whether
# its tests depend on order, repetition or state another suite left behind.
# Its time-out is that of one suite holding all the tests.
set(whole_count 0)
foreach(suite IN LISTS suites)
  math(EXPR whole_count "${whole_count} + ${count_${suite}}")
endforeach()
if(whole_count GREATER 0)
  math(EXPR whole_limit "${TIMEOUT} + (${whole_count} - 1) * ${TIMEOUT_PER_TEST}")
  set(name "${STEM}::whole")
  string(APPEND script "if(DEFINED ENV{ZAV_TEST_WHOLE_PROGRAMS})\n")
  string(APPEND script "add_test([==[${name}]==] [==[${EXECUTABLE}]==])\n")
  string(APPEND script "zav_scaled_seconds(_zav_timeout ${whole_limit})\n")
  gtest_output(output "${name}")
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]${output} TIMEOUT \${_zav_timeout})\n")
  string(APPEND script "return()\nendif()\n")
endif()
foreach(suite IN LISTS suites)
  set(count ${count_${suite}})
  if(count EQUAL 0)
    continue()
  endif()
  math(EXPR limit "${TIMEOUT} + (${count} - 1) * ${TIMEOUT_PER_TEST}")
  set(name "${STEM}::${suite}")
  string(APPEND script "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n")
  string(APPEND script "zav_scaled_seconds(_zav_timeout ${limit})\n")
  gtest_output(output "${name}")
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]${output} TIMEOUT \${_zav_timeout})\n")
endforeach()
file(WRITE "${OUTPUT}" "${script}")

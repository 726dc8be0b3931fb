# Run as a script after a test executable is linked: lists its tests and
# writes the CTest tests that run them, whole suites in each process.
#
#   cmake -D EXECUTABLE=<program> -D STEM=<name> -D OUTPUT=<file>
#         -D WORKING_DIRECTORY=<folder> -D DISCOVERY_TIMEOUT=<s>
#         -D TIMEOUT=<s> -D TIMEOUT_PER_TEST=<s>
#         -D TIME_SCALE_SCRIPT=<ZavTestTimeScale.cmake>
#         [-D PARTS=<count>] [-D COST=<seconds>] [-D GTEST_XML_DIR=<folder>]
#         -P ZavSuiteDiscovery.cmake
#
# The seconds are those of an unstretched run: the listing's time-out is
# scaled by ZAV_TEST_TIME_SCALE as this script finds it, and the file written
# scales each test's time-out by the variable as ctest finds it when it runs.
#
# A test process of the sanitizer tree costs up to a second of processor time
# besides its tests (loading, registering the instrumented globals, the leak
# scan of its data at exit, and their page faults), more on a busy machine:
# run suite by suite, that was two thirds of the non-windowed tests' time. So
# the program is one CTest test named <STEM>, all its suites in one process,
# or, given PARTS above 1 for a program whose suites take long, <PARTS> tests
# named <STEM>-<i>of<PARTS> that run side by side, the suites dealt out to
# them in turn in the listing's order, each suite whole in exactly one. A
# suite's tests share a fixture and were written to run one after another,
# so a suite is never split. A suite whose tests are all disabled is not
# registered. A test passes when none of its tests failed, also when some
# skipped: CTest is never told to read a skip from the output, which
# GoogleTest prints beside failures too. COST: about the seconds the whole
# program takes, given to the program's test (or over PARTS to each part),
# so that CTest starts a long program among the first while it has no
# timings of an earlier run, not after every windowed pass that has a cost.
# Each test's program writes its
# results to <GTEST_XML_DIR>/<name>.xml, where scripts/test_report lists the
# cases that skipped.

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
# The parts, the suites dealt out to them in turn. ZAV_TEST_WHOLE_PROGRAMS
# set when ctest runs makes the program one test whatever PARTS says, so
# that GTEST_SHUFFLE and GTEST_REPEAT show whether its tests depend on order,
# repetition or state another suite left behind.
if(NOT DEFINED PARTS OR NOT PARTS MATCHES "^[1-9][0-9]*$")
  set(PARTS 1)
endif()
set(index 0)
set(whole_count 0)
foreach(part RANGE 1 ${PARTS})
  set(tests_${part} 0)
  set(suites_${part})
endforeach()
foreach(suite IN LISTS suites)
  if(count_${suite} EQUAL 0)
    continue()
  endif()
  math(EXPR part "${index} % ${PARTS} + 1")
  math(EXPR index "${index} + 1")
  list(APPEND suites_${part} "${suite}")
  math(EXPR tests_${part} "${tests_${part}} + ${count_${suite}}")
  math(EXPR whole_count "${whole_count} + ${count_${suite}}")
endforeach()
# One test of <count> tests, running the suites <filter> names (all when
# empty): the time-out of one suite holding them all.
function(add_part name count filter)
  math(EXPR limit "${TIMEOUT} + (${count} - 1) * ${TIMEOUT_PER_TEST}")
  set(arguments "")
  if(filter)
    set(arguments " [==[--gtest_filter=${filter}]==]")
  endif()
  gtest_output(output "${name}")
  string(APPEND script "add_test([==[${name}]==] [==[${EXECUTABLE}]==]${arguments})\n")
  string(APPEND script "zav_scaled_seconds(_zav_timeout ${limit})\n")
  set(cost "")
  if(COST MATCHES "^[1-9][0-9]*$")
    math(EXPR part_cost "(${COST} + ${ARGN} - 1) / ${ARGN}")
    set(cost " COST ${part_cost}")
  endif()
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]${output}${cost} TIMEOUT \${_zav_timeout})\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()
if(index GREATER 0)
  if(PARTS GREATER 1)
    string(APPEND script "if(ZAV_TEST_WHOLE_PROGRAMS)\n")
  endif()
  add_part("${STEM}" ${whole_count} "" 1)
  if(PARTS GREATER 1)
    string(APPEND script "return()\nendif()\n")
    foreach(part RANGE 1 ${PARTS})
      if(NOT suites_${part})
        continue()
      endif()
      list(TRANSFORM suites_${part} APPEND ".*")
      list(JOIN suites_${part} ":" filter)
      add_part("${STEM}-${part}of${PARTS}" ${tests_${part}} "${filter}" ${PARTS})
    endforeach()
  endif()
endif()
file(WRITE "${OUTPUT}" "${script}")

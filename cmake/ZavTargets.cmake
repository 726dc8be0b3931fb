# Helpers that turn a folder of sources into a library or a test executable.
#
# zav_area(<target> <folder> [DEPS <targets>...])
#   A static library of every .cpp in <folder> (not recursive). A folder that
#   holds only headers yet gives an INTERFACE library, so dependants need not
#   care. Includes are always from the repository root.
#
# zav_area_tests(<folder> [DEPS <targets>...])
#   One GoogleTest executable of every .cpp in tests/<folder>, named
#   zav_<folder with / as _>_tests, linked with the multi-process test support
#   and registered with CTest (zav_test_suites).
#
# zav_test_suites(<target>)
#   After <target> links, lists its GoogleTest tests and registers them with
#   CTest as one test named <folder stem>, all its suites in one process, or,
#   when the target's property ZAV_TEST_PARTS gives a count above 1 (for a
#   program whose suites take long), as that many tests named
#   <folder stem>-<i>of<count> that run side by side, each running whole
#   suites dealt out to them in turn (cmake/ZavSuiteDiscovery.cmake says why
#   processes are few). The target's property ZAV_TEST_COST (about the
#   seconds the whole program takes) lets CTest start a long program among
#   the first when it has no timings of an earlier run.
#
# zav_test_runs(<test target> <target>...)
#   The test program starts (or loads) the other targets' files when it runs:
#   its link waits for them, so that building it builds them, while its
#   sources compile beside them. add_dependencies would hold every compile
#   of the test program until the programs were linked, which for the
#   display's process tests made their long compiles the cold build's tail.
#
# zav_add_test(NAME <name> TIMEOUT <seconds> COMMAND <program> [<arg>...]
#              [PROPERTIES <property> <value>...])
#   A CTest test as add_test(NAME ...) makes it (a target as <program> stands
#   for its file; generator expressions work), whose time-out is <seconds>
#   times ZAV_TEST_TIME_SCALE as ctest finds it when it runs. The test is
#   written into a CTest file of the folder's own, since a TIMEOUT given to
#   CMake is a fixed number. A GoogleTest program writes its results to
#   Testing/gtest/<name>.xml of the build tree (GTEST_OUTPUT), where
#   scripts/test_report finds the cases that skipped and why.
#
# zav_add_windowed_test(NAME <name> TIMEOUT <seconds> [COST <seconds>]
#                       [SCREEN <width>x<height>] [MANAGER <manager>]
#                       [LEAVE_OUT <pattern> <reason>]... [ENVIRONMENT <var>=<value>...]
#                       [SHARDS <count>] [PART | WHOLE]
#                       COMMAND <program> [<arg>...] [PROPERTIES <property> <value>...])
#   A windowed pass: zav_add_test of <program> on a virtual X server of its
#   own (tests/support/with_x_server, a 24-bit screen of SCREEN, 1280x1024
#   unless told), under a window manager when MANAGER names one (openbox,
#   xfwm4, metacity or fluxbox; departed: openbox killed once it manages the
#   screen; weston: weston with XWayland nested in that server, with no
#   GDK_BACKEND), with the toolkit pinned to X11, no scaling, no
#   accessibility bus and the toolkit's known leaks suppressed; the
#   sanitizers' reports are symbolized as they are printed
#   (tests/support/with_symbolized_reports). Passes run
#   side by side, each with its own server and manager: two that must not
#   run together share a RESOURCE_LOCK in PROPERTIES, with why beside it.
#   COST: about the seconds the pass takes, so that CTest starts the long
#   ones first while it has no timings of an earlier run.
#   SHARDS: the pass as <count> CTest tests that run side by side, named
#   <name>-<i>of<count>, each on a server and under a manager of its own;
#   GoogleTest deals the cases of the pass out to them in turn
#   (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX), so each case runs in exactly
#   one of them, and the cases left out are named by the first. Each has COST over <count> and the whole TIMEOUT. For a pass that
#   mostly waits (for its windows, a manager or a peer's bounds): split, its
#   waits overlap instead of making the run's longest chain.
#   With ZAV_TEST_WHOLE_PROGRAMS set when ctest runs
#   (cmake/ZavTestTimeScale.cmake) a pass in shards is one test, <name>, of
#   the whole COST and TIMEOUT, so that GTEST_SHUFFLE and GTEST_REPEAT mix
#   all its cases. Passes of one program in one environment (server, screen,
#   manager) that split its cases by filter for time are each marked PART,
#   and registered only in a run of parts; a pass of their cases together
#   marked WHOLE stands for them in a run of whole programs, and only there.
#   A pass whose environment differs (another manager, screen or session)
#   is a pass of its own in both runs.
#   The pass is failed whenever a case of it failed, also when others
#   skipped; it is reported skipped only when it could not run at all (the
#   wrappers exit with 77, after a line saying why: no Xvfb, no such window
#   manager or no weston installed); a program that ends with 77 by itself
#   fails it (tests/support/not_run.sh). LEAVE_OUT names cases (GoogleTest
#   filter patterns on Suite.Case, several joined by ':') that this pass
#   does not try: they leave the run through the filter before any fixture
#   exists, and each is named in the output and the results as skipped with
#   <reason> (no ';' or '|' in it), through ZAV_TEST_LEFT_OUT
#   (tests/support/left_out_cases.h).
#
#   The harness's own test (tests/harness) checks these verdicts.
#
# ZAV_UNITY_BUILD (ON by default, so scripts/test and CI use it): each area
# library and each area test program compiles its sources in batches of
# ZAV_UNITY_BATCH_SIZE (16),
# one translation unit per batch, so GoogleTest, Boost and the platform
# headers are parsed once per batch instead of once per source; that parsing
# was most of a test source's compile time. In a cold sanitizer build it takes
# about 70 % off the test sources' compile time; batches of 8 took 60 %, a
# whole program per batch hardly more than 16 while an edit recompiles every
# source of the program (docs/architecture.md, "Build and test time"). For
# the libraries, whose sources parse the platform layer's headers and Boost,
# it takes about 70 % off their compile time. The
# sources of one library or program share one anonymous namespace per batch,
# so no two of them may define a file-local helper or constant of the same
# name (a same-named helper of other parameters would even become an overload
# that a call of the other file could pick silently).
#
# ZAV_TEST_TIME_SCALE (from the environment when the tests run, default 1):
# a number that multiplies every test's CTest time-out, the listing time-out
# of the suite discovery after a link, the test programs' own waits and the
# controller driver's (tools/time_scale.h); scripts/test chooses it from the
# machine's cores and how busy it is. Nothing of it is fixed when CMake
# configures: the CTest files compute the time-outs when ctest reads them
# (cmake/ZavTestTimeScale.cmake), so setting the variable for a later plain
# `ctest` run takes effect.
set(ZAV_TEST_TIME_SCALE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ZavTestTimeScale.cmake)
get_filename_component(ZAV_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/../tests/support ABSOLUTE)
get_filename_component(ZAV_TOOLKIT_LEAKS ${CMAKE_CURRENT_LIST_DIR}/../tests/platform/gdi/window/toolkit_leaks.supp ABSOLUTE)

option(ZAV_UNITY_BUILD "Compile the area libraries and test programs in unity batches" ON)
set(ZAV_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch of an area library or test program (0: all of it)")

# Unity batches for <target> when ZAV_UNITY_BUILD is on. A folder listed here
# (a library's, or tests/<area> for a test program) compiles one source per
# unit: the place for a folder whose sources have yet to lose a file-local
# name they share. Every folder is batched today.
set(ZAV_UNITY_PENDING)
function(zav_unity target folder)
  if(ZAV_UNITY_BUILD AND NOT folder IN_LIST ZAV_UNITY_PENDING)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZAV_UNITY_BATCH_SIZE})
    # GCC takes every source after the first of a batch for a header and warns
    # that a test derived from a fixture in an anonymous namespace has a base
    # of internal linkage, which is what the fixture is meant to have.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

function(zav_test_runs target)
  foreach(needed IN LISTS ARGN)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${needed}>)
  endforeach()
endfunction()

function(zav_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 ZT "" "NAME;TIMEOUT" "COMMAND;PROPERTIES")
  if(NOT ZT_NAME OR NOT ZT_TIMEOUT MATCHES "^[0-9]+$" OR NOT ZT_COMMAND)
    message(FATAL_ERROR "zav_add_test: NAME, TIMEOUT <seconds> and COMMAND are needed")
  endif()
  list(GET ZT_COMMAND 0 program)
  if(TARGET ${program})
    list(REMOVE_AT ZT_COMMAND 0)
    list(INSERT ZT_COMMAND 0 "$<TARGET_FILE:${program}>")
  endif()
  set(text "add_test([==[${ZT_NAME}]==]")
  foreach(argument IN LISTS ZT_COMMAND)
    string(APPEND text " [==[${argument}]==]")
  endforeach()
  string(APPEND text ")\nzav_scaled_seconds(_zav_timeout ${ZT_TIMEOUT})\n")
  string(APPEND text "set_tests_properties([==[${ZT_NAME}]==] PROPERTIES")
  foreach(item IN LISTS ZT_PROPERTIES)
    string(APPEND text " [==[${item}]==]")
  endforeach()
  # Tests that share a lock run one after another. Without timings of an
  # earlier run CTest starts tests in the order of their cost, so these go
  # first and their chain runs beside the others rather than alone at the end.
  if("RESOURCE_LOCK" IN_LIST ZT_PROPERTIES AND NOT "COST" IN_LIST ZT_PROPERTIES)
    string(APPEND text " COST 1000")
  endif()
  zav_gtest_output(gtest_output ${ZT_NAME})
  string(APPEND text " ENVIRONMENT_MODIFICATION [==[${gtest_output}]==]")
  string(APPEND text " TIMEOUT \${_zav_timeout})\n")
  zav_append_test_text("${text}")
endfunction()

# Appends <text> to the folder's CTest file, which is made at the first call.
function(zav_append_test_text text)
  get_property(file DIRECTORY PROPERTY ZAV_TEST_FILE)
  if(NOT file)
    # One CTest file per folder, written once the folder is read.
    set(file ${CMAKE_CURRENT_BINARY_DIR}/zav_tests.cmake)
    set_property(DIRECTORY PROPERTY ZAV_TEST_FILE ${file})
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
    set_property(DIRECTORY PROPERTY ZAV_TEST_TEXT "include([==[${ZAV_TEST_TIME_SCALE_SCRIPT}]==])\n")
    cmake_language(DEFER CALL zav_write_tests)
  endif()
  set_property(DIRECTORY APPEND_STRING PROPERTY ZAV_TEST_TEXT "${text}")
endfunction()

# <variable>: the environment change (ENVIRONMENT_MODIFICATION) that has a
# GoogleTest program of the CTest test <name> write its results to a file of
# that test's own, Testing/gtest/<name>.xml of the build tree.
function(zav_gtest_output variable name)
  string(REGEX REPLACE "[^A-Za-z0-9._-]" "_" file "${name}")
  set(${variable} "GTEST_OUTPUT=set:xml:${CMAKE_BINARY_DIR}/Testing/gtest/${file}.xml" PARENT_SCOPE)
endfunction()

function(zav_add_windowed_test)
  cmake_parse_arguments(PARSE_ARGV 0 ZW "PART;WHOLE" "NAME;TIMEOUT;COST;SCREEN;MANAGER;SHARDS"
                        "LEAVE_OUT;ENVIRONMENT;COMMAND;PROPERTIES")
  if(NOT ZW_NAME OR NOT ZW_COMMAND)
    message(FATAL_ERROR "zav_add_windowed_test: NAME, TIMEOUT <seconds> and COMMAND are needed")
  endif()
  if(DEFINED ZW_SHARDS AND NOT ZW_SHARDS MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "zav_add_windowed_test: SHARDS takes a count of at least 1")
  endif()
  if(ZW_PART AND ZW_WHOLE)
    message(FATAL_ERROR "zav_add_windowed_test: a pass is a PART or the WHOLE of its parts, not both")
  endif()
  # A PART is registered only in a run of parts, the WHOLE only in a run of
  # whole programs; a pass in shards is, in a run of whole programs, one test
  # of its whole time-out and cost.
  if(ZW_PART OR ZW_WHOLE OR ZW_SHARDS GREATER 1)
    set(kept_arguments ${ARGN})
    list(REMOVE_ITEM kept_arguments PART WHOLE)
    if(ZW_PART)
      zav_append_test_text("if(NOT ZAV_TEST_WHOLE_PROGRAMS)\n")
    elseif(ZW_WHOLE)
      zav_append_test_text("if(ZAV_TEST_WHOLE_PROGRAMS)\n")
    else()
      zav_append_test_text("if(ZAV_TEST_WHOLE_PROGRAMS)\n")
      _zav_add_windowed_test(${kept_arguments} SHARDS 1)
      zav_append_test_text("else()\n")
    endif()
    _zav_add_windowed_test(${kept_arguments})
    zav_append_test_text("endif()\n")
  else()
    _zav_add_windowed_test(${ARGN})
  endif()
endfunction()

function(_zav_add_windowed_test)
  cmake_parse_arguments(PARSE_ARGV 0 ZW "" "NAME;TIMEOUT;COST;SCREEN;MANAGER;SHARDS"
                        "LEAVE_OUT;ENVIRONMENT;COMMAND;PROPERTIES")
  if(ZW_SHARDS GREATER 1)
    set(forwarded TIMEOUT ${ZW_TIMEOUT} SCREEN "${ZW_SCREEN}" MANAGER "${ZW_MANAGER}")
    if(ZW_LEAVE_OUT)
      list(APPEND forwarded LEAVE_OUT ${ZW_LEAVE_OUT})
    endif()
    if(ZW_COST)
      math(EXPR shard_cost "(${ZW_COST} + ${ZW_SHARDS} - 1) / ${ZW_SHARDS}")
      list(APPEND forwarded COST ${shard_cost})
    endif()
    if(ZW_PROPERTIES)
      list(APPEND forwarded PROPERTIES ${ZW_PROPERTIES})
    endif()
    math(EXPR last "${ZW_SHARDS} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      _zav_add_windowed_test(NAME "${ZW_NAME}-${number}of${ZW_SHARDS}" ${forwarded}
        ENVIRONMENT ${ZW_ENVIRONMENT} "GTEST_TOTAL_SHARDS=${ZW_SHARDS}" "GTEST_SHARD_INDEX=${index}"
        COMMAND ${ZW_COMMAND})
    endforeach()
    return()
  endif()
  if(NOT ZW_SCREEN)
    set(ZW_SCREEN 1280x1024)
  endif()
  list(GET ZW_COMMAND 0 program)
  if(TARGET ${program})
    list(REMOVE_AT ZW_COMMAND 0)
    list(INSERT ZW_COMMAND 0 "$<TARGET_FILE:${program}>")
  endif()
  # The sanitizers print their reports without symbols and the outermost
  # wrapper looks the frames up (tests/support/with_symbolized_reports):
  # matching the toolkit's leaks against suppressions that name modules
  # then loads no symbol tables at each process's end.
  set(wrappers ${ZAV_TEST_SUPPORT_DIR}/with_symbolized_reports
      ${ZAV_TEST_SUPPORT_DIR}/with_x_server --screen ${ZW_SCREEN}x24)
  set(environment "GDK_BACKEND=x11" "GDK_SCALE=1" "NO_AT_BRIDGE=1"
      "LSAN_OPTIONS=suppressions=${ZAV_TOOLKIT_LEAKS}:print_suppressions=0:symbolize=0")
  if(NOT ZW_MANAGER)
  elseif(ZW_MANAGER MATCHES "^(openbox|xfwm4|metacity|fluxbox)$")
    list(APPEND wrappers ${ZAV_TEST_SUPPORT_DIR}/with_window_manager --manager ${ZW_MANAGER})
  elseif(ZW_MANAGER STREQUAL "departed")
    list(APPEND wrappers ${ZAV_TEST_SUPPORT_DIR}/with_window_manager --manager openbox --departed)
  elseif(ZW_MANAGER STREQUAL "weston")
    # The programs choose their backend themselves in a Wayland session.
    list(APPEND wrappers ${ZAV_TEST_SUPPORT_DIR}/with_weston --nested)
    list(REMOVE_ITEM environment "GDK_BACKEND=x11")
  else()
    message(FATAL_ERROR "zav_add_windowed_test: unknown MANAGER '${ZW_MANAGER}'")
  endif()
  list(LENGTH ZW_LEAVE_OUT count)
  math(EXPR odd "${count} % 2")
  if(odd)
    message(FATAL_ERROR "zav_add_windowed_test: LEAVE_OUT takes a pattern and a reason each time")
  endif()
  set(left_out "")
  while(ZW_LEAVE_OUT)
    list(POP_FRONT ZW_LEAVE_OUT pattern reason)
    if(reason MATCHES "[|]" OR pattern MATCHES "[|=]")
      message(FATAL_ERROR "zav_add_windowed_test: a LEAVE_OUT pattern has no '|' or '=', its reason no '|'")
    endif()
    if(left_out)
      string(APPEND left_out "|")
    endif()
    string(APPEND left_out "${pattern}=${reason}")
  endwhile()
  if(left_out)
    list(APPEND environment "ZAV_TEST_LEFT_OUT=${left_out}")
  endif()
  list(APPEND environment ${ZW_ENVIRONMENT})
  set(cost)
  if(ZW_COST)
    set(cost COST ${ZW_COST})
  endif()
  # The environment stays one argument: its ';' separate variables.
  zav_add_test(NAME ${ZW_NAME} TIMEOUT ${ZW_TIMEOUT} COMMAND ${wrappers} ${ZW_COMMAND}
               PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT "${environment}" ${cost} ${ZW_PROPERTIES})
endfunction()

function(zav_write_tests)
  get_property(file DIRECTORY PROPERTY ZAV_TEST_FILE)
  get_property(text DIRECTORY PROPERTY ZAV_TEST_TEXT)
  file(GENERATE OUTPUT ${file} CONTENT "${text}")
endfunction()

function(zav_area target folder)
  cmake_parse_arguments(ZA "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ZA_DEPS})
    zav_unity(${target} ${folder})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ZA_DEPS})
  endif()
endfunction()

function(zav_area_tests folder)
  cmake_parse_arguments(ZT "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" stem ${folder})
  set(target zav_${stem}_tests)
  add_executable(${target} ${sources})
  zav_unity(${target} tests/${folder})
  target_link_libraries(${target} PRIVATE zav_test_support ${ZT_DEPS} GTest::gtest GTest::gmock)
  zav_test_suites(${target})
endfunction()

function(zav_test_suites target)
  string(REGEX REPLACE "^zav_(.*)_tests$" "\\1" stem ${target})
  # Listing the tests may take 60 s; a CTest test may take one test's
  # time-out, 120 s, and 10 s more for each further test it runs. All scaled
  # when they apply.
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}> -D STEM=${stem}
      -D OUTPUT=${ctest_file} -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
      -D DISCOVERY_TIMEOUT=60 -D TIMEOUT=120 -D TIMEOUT_PER_TEST=10
      -D PARTS=$<TARGET_PROPERTY:${target},ZAV_TEST_PARTS> -D COST=$<TARGET_PROPERTY:${target},ZAV_TEST_COST>
      -D TIME_SCALE_SCRIPT=${ZAV_TEST_TIME_SCALE_SCRIPT} -D GTEST_XML_DIR=${CMAKE_BINARY_DIR}/Testing/gtest
      -P ${PROJECT_SOURCE_DIR}/cmake/ZavSuiteDiscovery.cmake
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  # CTest reads the list when it runs; an executable not built yet shows as
  # one test that fails.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${ctest_file}]==])\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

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
#   and registered with CTest suite by suite (zav_test_suites).
#
# zav_test_suites(<target>)
#   After <target> links, lists its GoogleTest tests and registers one CTest
#   test per suite, named <folder stem>::<suite> (cmake/ZavSuiteDiscovery.cmake
#   says why suites rather than single tests).
#
# zav_test_timeout(<variable> <seconds>)
#   <seconds> times ZAV_TEST_TIME_SCALE, for a test's TIMEOUT property.
#
# ZAV_UNITY_BUILD (ON by default, so scripts/test and CI use it): each area
# library and each area test program compiles its sources in batches of
# ZAV_UNITY_BATCH_SIZE (16),
# one translation unit per batch, so GoogleTest, Boost and the platform
# headers are parsed once per batch instead of once per source; that parsing
# was most of a test source's compile time. In a cold sanitizer build it takes
# about 70 % off the test sources' compile time; batches of 8 took 60 %, a
# whole program per batch hardly more than 16 while an edit recompiles every
# source of the program (figures in docs/architecture.md, "Build and test
# time"). For the libraries, whose sources parse the platform layer's
# headers and Boost, it takes about 70 % off their compile time. The
# sources of one library or program share one anonymous namespace per batch,
# so no two of them may define a file-local helper or constant of the same
# name (a same-named helper of other parameters would even become an overload
# that a call of the other file could pick silently).
#
# ZAV_TEST_TIME_SCALE (from the environment when CMake runs, default 1): a
# whole number that multiplies every test's time-out; scripts/test raises it on
# machines with few cores. The tests and the controller driver read the same
# variable at run time for their own waits (tools/time_scale.h).
set(ZAV_TEST_TIME_SCALE "$ENV{ZAV_TEST_TIME_SCALE}")
if(NOT ZAV_TEST_TIME_SCALE MATCHES "^[1-9][0-9]*$")
  set(ZAV_TEST_TIME_SCALE 1)
endif()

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

function(zav_test_timeout variable seconds)
  math(EXPR scaled "${seconds} * ${ZAV_TEST_TIME_SCALE}")
  set(${variable} ${scaled} PARENT_SCOPE)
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
  zav_test_timeout(discovery 60)
  # A suite may take a test's time-out, and 10 s more for each further test.
  zav_test_timeout(timeout 120)
  zav_test_timeout(per_test 10)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}> -D STEM=${stem}
      -D OUTPUT=${ctest_file} -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
      -D DISCOVERY_TIMEOUT=${discovery} -D TIMEOUT=${timeout} -D TIMEOUT_PER_TEST=${per_test}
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

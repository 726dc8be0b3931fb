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
#   and registered with CTest test by test.

function(zav_area target folder)
  cmake_parse_arguments(ZA "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ZA_DEPS})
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
  target_link_libraries(${target} PRIVATE zav_test_support ${ZT_DEPS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

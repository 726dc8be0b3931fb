# Compiler settings shared by every target: warnings, sanitizers, ccache and
# the linker. What a cold build costs and the choices weighed for it are in
# docs/architecture.md ("Build and test time"); the one that changed the test
# programs (one replay program for every fuzz target) is in
# tests/fuzz/CMakeLists.txt.
#
# No precompiled headers: one of GoogleTest and the standard library (110 MB)
# took 2 % off the test sources' compile time in a cold build, since mapping
# it costs most of what it saves in parsing, and ccache cannot cache a source
# compiled with one unless its sloppiness is loosened.

find_program(ZAV_CCACHE ccache)
if(ZAV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${ZAV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZAV_CCACHE})
endif()

# Linker for every program: mold when it is installed (scripts/packages.sh
# installs it). Linking a large test program of the sanitizer tree (-g1,
# fixed address) took 12 to 16 s of processor time and 20 to 36 s on a busy
# machine with the toolchain's linker, 3 to 4 s with mold (run with --no-fork,
# so that its own processes are counted); about seventy programs are linked.
# ZAV_LINKER=default keeps the toolchain's linker, lld uses lld.
find_program(ZAV_MOLD_PROGRAM mold)
if(ZAV_MOLD_PROGRAM)
  set(ZAV_LINKER_DEFAULT mold)
else()
  set(ZAV_LINKER_DEFAULT default)
endif()
set(ZAV_LINKER "${ZAV_LINKER_DEFAULT}" CACHE STRING "Linker for every program: default, mold or lld")
if(NOT ZAV_LINKER STREQUAL "default")
  find_program(ZAV_LINKER_PROGRAM ${ZAV_LINKER})
  if(ZAV_LINKER_PROGRAM)
    add_link_options(-fuse-ld=${ZAV_LINKER})
  endif()
endif()

add_compile_options(-Wall -Wextra -Werror=unused-result)
# GCC collects its garbage once its heap has grown past a size chosen from the
# machine's memory, at most 128 MB: a sanitizer unit's compile allocates about
# 1 GB and spent 6 % of its processor time collecting. Collecting only past
# 1 GB takes that off, for about a third more memory per compile (0.8 GB
# instead of 0.6 GB for a test batch). It changes no output.
add_compile_options("$<$<OR:$<COMPILE_LANG_AND_ID:CXX,GNU>,$<COMPILE_LANG_AND_ID:C,GNU>>:--param=ggc-min-heapsize=1048576;--param=ggc-min-expand=400>")
# GCC 12's -Wrestrict misfires inside libstdc++'s own string code in optimised
# builds (GCC bug 105651); it reports nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
# Debug builds carry line tables only: full debug info makes the static
# libraries and test links several times slower for little gain here.
string(REPLACE "-g" "-g1" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")

if(ZAV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The standard library's own checks (an empty optional dereferenced, an
  # index past a vector's or string's end): undefined behaviour that the
  # sanitizers do not see inside libstdc++'s inline code.
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  # Programs are linked at a fixed address: the sanitizers' records of every
  # check and global are pointers, which a position-independent program must
  # relocate at each start (about 700,000 relocations in a test program, a
  # quarter of the processor time of a process that runs one short test).
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
  # Every program leaves what shared libraries allocate in their own
  # initializers, before any code of ours runs, out of the leak check, lets
  # the toolkit's font caches go before it when nothing holds them, copies
  # the memory our own Xlib calls get into blocks our stack names, and notes
  # the font patterns our own code makes with such a block
  # (library_initializers.cpp, toolkit_font_caches.cpp, own_xlib_data.cpp and
  # own_font_objects.cpp in tests/support/sanitizer say why). Added once
  # every folder has declared its programs.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zav_add_leak_check_scope ${CMAKE_SOURCE_DIR})
  # Our own code's calls of these go through the wrappers of those files;
  # the shared libraries' calls are not routed. Every Xlib function our code
  # calls that returns memory is here (tests/harness/verdict_check checks
  # the sources against its list of them).
  set(ZAV_OWN_LIBRARY_CALLS XGetWindowProperty XQueryTree XGetImage XShapeGetRectangles
      FcNameParse FcFontMatch FcPatternDestroy)
  foreach(call IN LISTS ZAV_OWN_LIBRARY_CALLS)
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:LINKER:--wrap=${call}>)
  endforeach()
endif()

function(zav_add_leak_check_scope directory)
  if(NOT TARGET zav_leak_check_scope)
    # Compiled once; its object is linked into each program.
    add_library(zav_leak_check_scope OBJECT
                ${PROJECT_SOURCE_DIR}/tests/support/sanitizer/library_initializers.cpp
                ${PROJECT_SOURCE_DIR}/tests/support/sanitizer/toolkit_font_caches.cpp
                ${PROJECT_SOURCE_DIR}/tests/support/sanitizer/own_xlib_data.cpp
                ${PROJECT_SOURCE_DIR}/tests/support/sanitizer/own_font_objects.cpp)
  endif()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE zav_leak_check_scope)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    zav_add_leak_check_scope(${folder})
  endforeach()
endfunction()

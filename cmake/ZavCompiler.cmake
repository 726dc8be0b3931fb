# Compiler settings shared by every target: warnings, sanitizers, ccache and
# the choices that keep a cold build short (linker, precompiled headers). The
# test programs' share of those choices (one precompiled header for all of
# them, one replay program for every fuzz target) is in ZavTargets.cmake and
# tests/fuzz/CMakeLists.txt.

find_program(ZAV_CCACHE ccache)
if(ZAV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${ZAV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZAV_CCACHE})
endif()

# Linker for every program. Measured on a test program of the sanitizer tree
# (55 MB, -g1), mold took as much processor time as the toolchain's linker
# (about 4 s, most of it outside the link proper), so the toolchain's linker
# stays the default and the package list does not need mold; ZAV_LINKER=mold
# or lld uses that linker when it is installed.
set(ZAV_LINKER "default" CACHE STRING "Linker for every program: default, mold or lld")
if(NOT ZAV_LINKER STREQUAL "default")
  find_program(ZAV_LINKER_PROGRAM ${ZAV_LINKER})
  if(ZAV_LINKER_PROGRAM)
    add_link_options(-fuse-ld=${ZAV_LINKER})
  endif()
endif()

add_compile_options(-Wall -Wextra)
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
endif()

# The test sources spend about half their compile time parsing GoogleTest and
# the standard library: one precompiled header, made once and reused by every
# test program (ZavTargets.cmake), saves that. OFF compiles them plainly.
option(ZAV_PRECOMPILE_HEADERS "Precompile the headers every test program includes" ON)

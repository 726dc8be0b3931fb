# Resource scripts compiled into a program's resource table.
#
# zav_resources(<target> SCRIPTS <script>... [INCLUDES <folder>...])
#   Runs the resource compiler on the scripts (paths relative to the calling
#   folder) and adds the generated registration source to <target>, which
#   must be an executable (a static library would let the linker drop the
#   registration). Included headers and images are tracked through a
#   dependency file. The repository root is always an include folder.

function(zav_resources target)
  cmake_parse_arguments(ZR "" "" "SCRIPTS;INCLUDES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(dep ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.d)
  set(scripts)
  foreach(script ${ZR_SCRIPTS})
    get_filename_component(absolute ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND scripts ${absolute})
  endforeach()
  set(include_args -I ${PROJECT_SOURCE_DIR})
  foreach(folder ${ZR_INCLUDES})
    get_filename_component(absolute ${folder} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND include_args -I ${absolute})
  endforeach()
  add_custom_command(
    OUTPUT ${out}
    COMMAND resource_compiler -o ${out} -d ${dep} ${include_args} ${scripts}
    DEPENDS resource_compiler ${scripts}
    DEPFILE ${dep}
    COMMENT "Compiling resource scripts of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_link_libraries(${target} PRIVATE zav_platform_win32)
endfunction()

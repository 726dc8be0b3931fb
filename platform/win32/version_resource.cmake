# The program's version texts, generated into a source of zav_platform_win32
# at configure time. Each value is a cache variable, so a build can set its own
# (-DZAV_VERSION_PRODUCT_VERSION=2.1 ...).
set(ZAV_VERSION_COMPANY_NAME "ZAV" CACHE STRING "CompanyName of the version resource")
set(ZAV_VERSION_FILE_DESCRIPTION "Marivane echo-sounder display" CACHE STRING "FileDescription of the version resource")
set(ZAV_VERSION_FILE_VERSION "1.0.0.0" CACHE STRING "FileVersion of the version resource (dotted numbers)")
set(ZAV_VERSION_INTERNAL_NAME "marivane" CACHE STRING "InternalName of the version resource")
set(ZAV_VERSION_LEGAL_COPYRIGHT "Copyright (C) ZAV" CACHE STRING "LegalCopyright of the version resource")
set(ZAV_VERSION_ORIGINAL_FILENAME "marivane" CACHE STRING "OriginalFilename of the version resource")
set(ZAV_VERSION_PRODUCT_NAME "Marivane" CACHE STRING "ProductName of the version resource")
set(ZAV_VERSION_PRODUCT_VERSION "1.0" CACHE STRING "ProductVersion of the version resource (dotted numbers)")

# Each value as the inside of a C string literal.
foreach(field COMPANY_NAME FILE_DESCRIPTION FILE_VERSION INTERNAL_NAME LEGAL_COPYRIGHT ORIGINAL_FILENAME
              PRODUCT_NAME PRODUCT_VERSION)
  set(value "${ZAV_VERSION_${field}}")
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  set(ZAV_VERSION_${field}_C "${value}")
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/version_resource_table.cpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/version_resource_table.cpp @ONLY)
target_sources(zav_platform_win32 PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/version_resource_table.cpp)

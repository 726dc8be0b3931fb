// The running program's version: the texts of the table generated at
// configure time (platform/win32/version_resource.cmake, values
// overridable as cache variables), and the program's version resource built
// from them.
#pragma once

#include "platform/win32/types.h"

#include <vector>

namespace Zav::platform {

// The generated texts; each a UTF-8 text, possibly empty.
struct VersionResourceTable {
  const char* company_name;
  const char* file_description;
  const char* file_version;       // dotted numbers, such as "1.0.0.0"
  const char* internal_name;
  const char* legal_copyright;
  const char* original_filename;
  const char* product_name;
  const char* product_version;    // dotted numbers, such as "1.0"
};

// The table of this build (defined in the generated source).
const VersionResourceTable& ProgramVersionTable();

// The program's VS_VERSIONINFO block: the table's texts in the string table
// "040904b0" (U.S. English, Unicode) and a fixed record whose file and product
// versions are the first four numbers of the two dotted texts (missing ones
// 0). Built once.
const std::vector<BYTE>& ProgramVersionResource();

}  // namespace Zav::platform

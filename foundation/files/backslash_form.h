// The form in which the standard folder layout hands its paths out: boost.filesystem
// gives "/" separators on Linux, while the system's paths use the backslash.
#pragma once

#include <string>

namespace Zav::files_detail {

// `path` with every "/" turned into "\".
inline std::string to_backslash_form(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace Zav::files_detail

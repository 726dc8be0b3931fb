// The one crossing from this system's narrow path texts to boost.filesystem:
// a "\" is a separator here as it was on Windows, so it is mapped to "/"
// before the text reaches boost.filesystem.
#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

namespace Zav::files_detail {

inline boost::filesystem::path to_fs_path(std::string text) {
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return boost::filesystem::path(std::move(text));
}

}  // namespace Zav::files_detail

// The error every file reader of the system throws when a file cannot be
// opened: the whole-file reader here, the geodesy grid loaders and the
// graphics-file reader.
#pragma once

#include <stdexcept>

#include <boost/filesystem/path.hpp>

namespace Zav {

// what() is "cannot open " followed by the path as narrow text; path is the
// path whose opening failed. Copyable; a copy carries both.
struct file_open_error : std::runtime_error {
  explicit file_open_error(const boost::filesystem::path& file)
      : std::runtime_error("cannot open " + file.string()), path(file) {}

  boost::filesystem::path path;
};

}  // namespace Zav

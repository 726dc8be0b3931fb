// The error a file reader throws when a file opened but its bytes could not
// be read: the graphics-file reader's whole-file read and the grid loaders.
#pragma once

#include <stdexcept>

#include <boost/filesystem/path.hpp>

namespace Zav {

// what() is "cannot read from " followed by the path as narrow text; path is
// the path whose reading failed. Copyable; a copy carries both.
struct file_read_error : std::runtime_error {
  explicit file_read_error(const boost::filesystem::path& file)
      : std::runtime_error("cannot read from " + file.string()), path(file) {}

  boost::filesystem::path path;
};

}  // namespace Zav

// One seek for the size, one read for the bytes.
#include "geometry/vkd/read_file_contents.h"

#include <algorithm>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

namespace Zav {

bool read_file_contents(const boost::filesystem::path& file, std::string& out, std::size_t max) {
  boost::filesystem::ifstream stream(file, std::ios::in | std::ios::binary);
  // A folder opens as a stream here but not on Windows; it is no file to read.
  boost::system::error_code ignored;
  if (!stream.is_open() || boost::filesystem::is_directory(file, ignored)) throw file_open_error(file);
  stream.seekg(0, std::ios::end);
  const std::streamoff size = stream.tellg();
  if (!stream || size < 0) throw file_read_error(file);
  stream.seekg(0, std::ios::beg);
  const auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(size), max);
  out.resize(static_cast<std::size_t>(count));
  if (count != 0) {
    stream.read(out.data(), static_cast<std::streamsize>(count));
    if (!stream || stream.gcount() != static_cast<std::streamsize>(count)) throw file_read_error(file);
  }
  return static_cast<std::uint64_t>(size) >= max;
}

}  // namespace Zav

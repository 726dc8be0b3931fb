// The whole-file reader: size by seeking to the end, then one read, with the
// stream and the count checked so that a truncated read is never passed off
// as the file.
#include "foundation/files/read_file_bytes.h"

#include <limits>
#include <stdexcept>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

namespace Zav {

namespace {

[[noreturn]] void ThrowCannotRead(const boost::filesystem::path& file, const char* why) {
  throw std::runtime_error("cannot read " + file.string() + ": " + why);
}

}  // namespace

std::uint32_t read_file_bytes(const boost::filesystem::path& file, std::vector<char>& bytes) {
  // One read of a known length: no stream buffer (it would only be
  // allocated and filled to be copied out again).
  boost::filesystem::ifstream stream;
  stream.rdbuf()->pubsetbuf(nullptr, 0);
  stream.open(file, std::ios::in | std::ios::binary);
  // A folder opens as a stream here but not on Windows; it is no file to read.
  boost::system::error_code ignored;
  if (!stream.is_open() || boost::filesystem::is_directory(file, ignored)) throw file_open_error(file);

  stream.seekg(0, std::ios::end);
  const std::streamoff end = stream.tellg();
  if (!stream || end < 0) ThrowCannotRead(file, "size unknown");
  if (static_cast<unsigned long long>(end) > std::numeric_limits<std::uint32_t>::max())
    ThrowCannotRead(file, "file too large");
  const auto size = static_cast<std::uint32_t>(end);
  stream.seekg(0, std::ios::beg);

  bytes.resize(size);
  if (size != 0) {
    stream.read(bytes.data(), static_cast<std::streamsize>(size));
    if (!stream || stream.gcount() != static_cast<std::streamsize>(size)) ThrowCannotRead(file, "short read");
  }
  return size;
}

}  // namespace Zav

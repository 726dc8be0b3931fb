// The header read of the grid format loaders: one open, the length, one read.
#include "geo2/engine/loaders/read_file_head.h"

#include <algorithm>
#include <fstream>

#include <boost/filesystem/operations.hpp>

#include "foundation/files/file_open_error.h"
#include "foundation/files/file_read_error.h"

namespace Zav::geo2 {

bool read_file_head(const std::string& path, std::vector<char>& head, std::size_t size, std::uint64_t& length) {
  head.clear();
  length = 0;
  boost::system::error_code error;
  if (!boost::filesystem::is_regular_file(path, error)) throw Zav::file_open_error(path);
  // One read of a known length: no stream buffer (it would only be
  // allocated and filled to be copied out again).
  std::ifstream in;
  in.rdbuf()->pubsetbuf(nullptr, 0);
  in.open(path, std::ios::binary | std::ios::in);
  if (!in.is_open()) throw Zav::file_open_error(path);
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  if (!in || end < 0) throw Zav::file_read_error(path);
  in.seekg(0, std::ios::beg);
  length = static_cast<std::uint64_t>(end);
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length, size));
  head.resize(wanted);
  if (wanted != 0) in.read(head.data(), static_cast<std::streamsize>(wanted));
  if (!in || static_cast<std::size_t>(in.gcount()) != wanted) throw Zav::file_read_error(path);
  return length >= size;
}

}  // namespace Zav::geo2

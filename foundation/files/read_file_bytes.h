// Reads a whole file into memory, the loader of the geodesy grids and the
// graphics files.
#pragma once

#include "foundation/files/file_open_error.h"

#include <cstdint>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace Zav {

// Replaces bytes with the whole content of file (read as bytes, no line-end
// translation) and returns the byte count. An empty file gives 0 and empty
// bytes. Throws file_open_error when file cannot be opened (a folder cannot
// be opened either), and std::runtime_error with "cannot read ", the path, ": "
// and the reason when the size cannot be taken, is 4 GiB or more (more than
// the count holds), or fewer bytes arrive than the size promised; bytes is
// then unspecified.
std::uint32_t read_file_bytes(const boost::filesystem::path& file, std::vector<char>& bytes);

}  // namespace Zav

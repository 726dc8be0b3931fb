// The graphics reader's whole-file read: small files are parsed from memory.
#pragma once

#include <cstddef>
#include <string>

#include <boost/filesystem/path.hpp>

#include "foundation/files/file_open_error.h"
#include "foundation/files/file_read_error.h"

namespace Zav {

// Reads at most max bytes from the start of file into out (resized to the
// smaller of the file size and max). Returns true when the file holds max
// bytes or more. Throws file_open_error when the file cannot be opened and
// file_read_error when its size cannot be taken or the read falls short.
bool read_file_contents(const boost::filesystem::path& file, std::string& out, std::size_t max);

}  // namespace Zav

// read_file_head, the first bytes of a grid file for the format loaders'
// header readers, together with the file's length so that a header can be
// checked against the bytes the file really holds before anything is sized
// from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zav::geo2 {

// Opens `path` for binary reading, stores its length in `length`, replaces
// `head` with its first min(length, size) bytes and answers whether the file
// holds at least `size` bytes. Throws Zav::file_open_error when the file
// cannot be opened (a folder neither) and Zav::file_read_error when its
// length cannot be taken or the read fails.
bool read_file_head(const std::string& path, std::vector<char>& head, std::size_t size, std::uint64_t& length);

}  // namespace Zav::geo2

// Small operations on the byte vectors (std::vector<char>) that archives and
// database blobs are held in.
#pragma once

#include <cstddef>
#include <vector>

namespace Zav {

// Appends count bytes from data; nothing when count is 0 or data is null. data
// must not point into bytes itself.
void append_bytes(std::vector<char>& bytes, const void* data, std::size_t count);

// The first byte, or null when the vector is empty.
char* byte_vector_data(std::vector<char>& bytes) noexcept;
const char* byte_vector_data(const std::vector<char>& bytes) noexcept;

// A new vector holding a copy of count bytes; empty when count is 0 or data is null.
std::vector<char> make_byte_vector(const void* data, std::size_t count);

// Shortens bytes to new_size when it is smaller and returns the number of bytes
// removed; otherwise returns 0 and leaves bytes unchanged.
std::size_t truncate_bytes(std::vector<char>& bytes, std::size_t new_size);

// Removes count bytes at position, moving the tail down, and returns count;
// returns 0 and changes nothing when position + count passes the end.
std::size_t erase_bytes(std::vector<char>& bytes, std::size_t position, std::size_t count);

// Appends the count bytes that start at offset in source (source may be
// destination itself); nothing when source is empty or count is 0. A range
// that passes the end of source throws std::out_of_range.
void append_byte_range(std::vector<char>& destination, const std::vector<char>& source, std::size_t offset,
                       std::size_t count);

// True when both vectors have the same size and bytes.
bool equal_bytes(const std::vector<char>& a, const std::vector<char>& b) noexcept;

// Index of the first byte equal to value at or after start; -1 when there is
// none or start >= size.
std::ptrdiff_t find_byte(const std::vector<char>& bytes, char value, std::size_t start) noexcept;

// Index of the first byte at or after start that occurs in set; -1 when there is
// none, start >= size or set is empty.
std::ptrdiff_t find_first_of_bytes(const std::vector<char>& bytes, const std::vector<char>& set,
                                   std::size_t start) noexcept;

} // namespace Zav

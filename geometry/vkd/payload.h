// Payload reads shared by the vkd readers: every read is checked against the
// block's length first (structure_error) and against the bytes the stream
// delivers (unexpected_eof_error), so no length field can make the reader
// take the next block's bytes or allocate beyond the input.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "geometry/cad/primitive.h"
#include "geometry/vkd/file_iterator.h"
#include "geometry/vkd/tag.h"

namespace Zav::vkd::payload {

static_assert(std::endian::native == std::endian::little, "vkd values are read as little-endian memory");

// Reads count bytes from the stream; unexpected_eof_error when fewer arrive.
inline void read_bytes(std::istream& stream, void* out, std::size_t count) {
  if (count == 0) return;
  stream.read(static_cast<char*>(out), static_cast<std::streamsize>(count));
  if (stream.gcount() != static_cast<std::streamsize>(count)) throw unexpected_eof_error();
}

// The first N bytes of the block's payload; structure_error when the block is shorter.
template <std::size_t N>
std::array<char, N> fixed(file_iterator& block) {
  if (block.length() < N) throw structure_error();
  std::array<char, N> bytes{};
  read_bytes(block.stream(), bytes.data(), N);
  return bytes;
}

// A value of type T at offset of a byte array.
template <class T, std::size_t N>
T at(const std::array<char, N>& bytes, std::size_t offset) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// A payload that is a single value of type T.
template <class T>
T value(file_iterator& block) {
  return at<T>(fixed<sizeof(T)>(block), 0);
}

// Colour stored r, g, b, a (the Colr blocks of the primitive readers).
inline Zav::cad::colour rgba(std::uint32_t packed) {
  auto part = [packed](int shift) { return static_cast<float>((packed >> shift) & 0xFFu) / 255.0f; };
  return {part(0), part(8), part(16), part(24)};
}

// Colour stored b, g, r, a (the colour attributes).
inline Zav::cad::colour bgra(std::uint32_t packed) {
  auto part = [packed](int shift) { return static_cast<float>((packed >> shift) & 0xFFu) / 255.0f; };
  return {part(16), part(8), part(0), part(24)};
}

// A text payload: the whole payload; length 0 leaves text as it was.
inline void text(file_iterator& block, std::string& out) {
  const std::uint64_t length = block.length();
  if (length == 0) return;
  out.resize(static_cast<std::size_t>(length));
  read_bytes(block.stream(), out.data(), out.size());
}

// An array payload of elements of element_size bytes each, read straight into
// values (whose element type has exactly that size). The length must be a
// multiple of element_size (structure_error); a length of 0 empties values
// unless keep_when_empty is set.
template <class T>
void array(file_iterator& block, std::vector<T>& values, bool keep_when_empty) {
  static_assert(std::is_trivially_copyable_v<T>);
  const std::uint64_t length = block.length();
  if (length % sizeof(T) != 0) throw structure_error();
  if (length == 0) {
    if (!keep_when_empty) values.clear();
    return;
  }
  values.resize(static_cast<std::size_t>(length / sizeof(T)));
  read_bytes(block.stream(), values.data(), static_cast<std::size_t>(length));
}

}  // namespace Zav::vkd::payload

// Bounds-checked reads of values and counted arrays from a byte buffer, for
// payloads that are read whole before they are decoded (splines). Every read
// checks the bytes left before it copies or allocates anything.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Zav {

// A read that needs more bytes than the buffer has left.
struct end_of_buffer_read_error : std::runtime_error {
  end_of_buffer_read_error() : std::runtime_error("read_checked_buffer: read past end of buffer") {}

 protected:
  explicit end_of_buffer_read_error(const char* message) : std::runtime_error(message) {}
};

// A counted array longer than the rest of the buffer.
struct array_read_error : end_of_buffer_read_error {
  array_read_error() : end_of_buffer_read_error("binary_read: array extends past the end of the input") {}
};

// Copies sizeof(T) bytes at cursor into value and advances cursor; throws
// end_of_buffer_read_error (cursor unchanged) when fewer than that remain
// before end.
template <class T>
void read_checked_buffer(const char*& cursor, const char* end, T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (end - cursor < static_cast<std::ptrdiff_t>(sizeof(T))) throw end_of_buffer_read_error();
  std::memcpy(&value, cursor, sizeof(T));
  cursor += sizeof(T);
}

// Reads a uint32 count (end_of_buffer_read_error when fewer than 4 bytes
// remain), then that many values of T into values (replacing them); throws
// array_read_error when the values do not fit in the rest of the buffer.
template <class T>
void binary_read(const char*& cursor, const char* end, std::vector<T>& values) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::uint32_t count = 0;
  read_checked_buffer(cursor, end, count);
  const auto bytes = static_cast<std::uint64_t>(count) * sizeof(T);
  if (static_cast<std::uint64_t>(end - cursor) < bytes) throw array_read_error();
  values.resize(count);
  if (count != 0) std::memcpy(values.data(), cursor, static_cast<std::size_t>(bytes));
  cursor += bytes;
}

}  // namespace Zav

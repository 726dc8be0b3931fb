// The archive over a growable byte vector: values little-endian, unpadded, no
// type tags; strings as a 4-byte length and their bytes. Writes append; a read
// past the end throws IArchiveException (code 7, "Tried to serialize outside
// block") and leaves the read position where it was. Also the two helpers that
// turn an ISerializable into bytes and back.
#pragma once

#include <cstddef>
#include <vector>

#include "foundation/archive/archive.h"

namespace Zav {

class ByteVectorArchive final : public IArchive {
public:
    // Reads from and appends to bytes, which the caller keeps alive while the
    // archive is used. The read position starts at 0.
    explicit ByteVectorArchive(std::vector<char>& bytes);
    // Read-only archive over bytes; a write throws std::logic_error.
    explicit ByteVectorArchive(const std::vector<char>& bytes);
    ByteVectorArchive(std::vector<char>&&) = delete;
    ByteVectorArchive(const std::vector<char>&&) = delete;

    // Byte offset of the next read from the start of the vector.
    std::size_t read_position() const noexcept { return position_; }

    void write_string(const std::string& value) override;
    void write_bool(bool value) override;
    void write_double(double value) override;
    void write_float(float value) override;
    void write_int64(std::int64_t value) override;
    void write_uint64(std::uint64_t value) override;
    void write_int(std::int32_t value) override;
    void write_uint(std::uint32_t value) override;
    void write_short(std::int16_t value) override;
    void write_ushort(std::uint16_t value) override;
    void write_char(std::int8_t value) override;
    void write_uchar(std::uint8_t value) override;
    void write_bytes(const void* data, std::ptrdiff_t count) override;

    // read_string empties value first, then reads the 4-byte length (which stays
    // consumed if the characters are missing) and exactly that many bytes,
    // NULs included. read_bool gives true for any non-zero byte.
    void read_string(std::string& value) override;
    void read_bool(bool& value) override;
    void read_double(double& value) override;
    void read_float(float& value) override;
    void read_int64(std::int64_t& value) override;
    void read_uint64(std::uint64_t& value) override;
    void read_int(std::int32_t& value) override;
    void read_uint(std::uint32_t& value) override;
    void read_short(std::int16_t& value) override;
    void read_ushort(std::uint16_t& value) override;
    void read_char(std::int8_t& value) override;
    void read_uchar(std::uint8_t& value) override;
    void read_bytes(void* data, std::ptrdiff_t count) override;

    // Throws IArchiveException(code, text).
    [[noreturn]] void error(int code, const std::string& text) override;

private:
    template <typename T>
    void write_value(T value);
    template <typename T>
    void read_value(T& value);
    // Checks that count bytes remain at the read position (error 7 otherwise),
    // copies them to destination and advances.
    void take(void* destination, std::size_t count);
    std::vector<char>& writable();

    const std::vector<char>* source_;
    std::vector<char>* target_; // null for a read-only archive
    std::size_t position_ = 0;
};

// Empties bytes, reserves at least reserve bytes, and writes object through a
// ByteVectorArchive with version argument 0. Returns true; exceptions of the
// object's serialize_to pass through.
bool serialize_to_bytes(std::vector<char>& bytes, const ISerializable& object, unsigned reserve = 0);

// Reads object from bytes starting at offset 0. An empty vector leaves object
// untouched. Returns true; IArchiveException and the object's own exceptions
// pass through (the object keeps what it had read).
bool serialize_from_bytes(ISerializable& object, const std::vector<char>& bytes);

} // namespace Zav

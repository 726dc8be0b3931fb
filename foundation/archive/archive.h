// The versioned serialisation interface: objects that are saved as bytes
// implement ISerializable and write themselves through an abstract IArchive.
// ByteVectorArchive (byte_vector_archive.h) is the archive in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zav {

// An archive of typed values. Writers append a value; readers fill the
// destination with the next value, or call error() when the data ends first and
// then leave the destination unchanged. The operations keep the order of the
// original interface.
class IArchive {
public:
    virtual void write_string(const std::string& value) = 0;
    virtual void write_bool(bool value) = 0;
    virtual void write_double(double value) = 0;
    virtual void write_float(float value) = 0;
    virtual void write_int64(std::int64_t value) = 0;
    virtual void write_uint64(std::uint64_t value) = 0;
    virtual void write_int(std::int32_t value) = 0;
    virtual void write_uint(std::uint32_t value) = 0;
    virtual void write_short(std::int16_t value) = 0;
    virtual void write_ushort(std::uint16_t value) = 0;
    virtual void write_char(std::int8_t value) = 0;
    virtual void write_uchar(std::uint8_t value) = 0;
    // count raw bytes from data, no length; nothing for a null data or count <= 0.
    virtual void write_bytes(const void* data, std::ptrdiff_t count) = 0;

    virtual void read_string(std::string& value) = 0;
    virtual void read_bool(bool& value) = 0;
    virtual void read_double(double& value) = 0;
    virtual void read_float(float& value) = 0;
    virtual void read_int64(std::int64_t& value) = 0;
    virtual void read_uint64(std::uint64_t& value) = 0;
    virtual void read_int(std::int32_t& value) = 0;
    virtual void read_uint(std::uint32_t& value) = 0;
    virtual void read_short(std::int16_t& value) = 0;
    virtual void read_ushort(std::uint16_t& value) = 0;
    virtual void read_char(std::int8_t& value) = 0;
    virtual void read_uchar(std::uint8_t& value) = 0;
    // count raw bytes into data; nothing is copied for count <= 0.
    virtual void read_bytes(void* data, std::ptrdiff_t count) = 0;

    // Reports a failure by throwing (IArchiveException for the byte-vector
    // archive); never returns. Code 7 is the only code in use.
    [[noreturn]] virtual void error(int code, const std::string& text) = 0;

protected:
    // Archives are used by reference and never deleted through this interface.
    ~IArchive() = default;
};

// An object that saves itself through an archive. serialize_to writes the base
// class's part first, then an int version of its own, then its fields;
// serialize_from reads in the same order and calls archive.error(7, ...) for a
// version it does not know.
class ISerializable {
public:
    virtual ~ISerializable() = default;
    // version: passed down by the caller (0 from serialize_to_bytes); an
    // implementation may ignore it.
    virtual void serialize_to(IArchive& archive, int version) const = 0;
    virtual void serialize_from(IArchive& archive) = 0;
};

// The error code every reader and version check uses.
inline constexpr int kArchiveErrorCode = 7;

} // namespace Zav

// Reading and writing little-endian values on a byte vector. Every read checks
// the remaining length before it copies, so a short vector raises the archive
// error instead of reading past the end.
#include "foundation/archive/byte_vector_archive.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "foundation/archive/archive_exception.h"
#include "foundation/archive/byte_vector_utils.h"

namespace Zav {

// Turns typed values into a flat run of bytes and back. Writes pass through writable(), which
// refuses a read-only archive, and append at the vector's end, while reads advance position_ from
// the front. Nothing in the bytes marks a value's type, so a reader must ask for the same types in
// the same order as the writer. The two helpers at the end run an object's own serialize methods
// over such an archive.
static_assert(std::endian::native == std::endian::little,
              "the archive's byte format is the little-endian memory image of its values");

namespace {
constexpr const char* kOutsideBlock = "Tried to serialize outside block";
}

ByteVectorArchive::ByteVectorArchive(std::vector<char>& bytes) : source_(&bytes), target_(&bytes) {}

// The null target_ is what marks the archive as read-only; source_ alone serves the reads.
ByteVectorArchive::ByteVectorArchive(const std::vector<char>& bytes) : source_(&bytes), target_(nullptr) {}

std::vector<char>& ByteVectorArchive::writable()
{
    if (target_ == nullptr) {
        throw std::logic_error("ByteVectorArchive: write to a read-only archive");
    }
    return *target_;
}

template <typename T>
void ByteVectorArchive::write_value(T value)
{
    append_bytes(writable(), &value, sizeof value);
}

template <typename T>
void ByteVectorArchive::read_value(T& value)
{
    // The bytes land in a local first, so when take throws, the caller's variable keeps its old
    // value.
    T read;
    take(&read, sizeof read);
    value = read;
}

void ByteVectorArchive::take(void* destination, std::size_t count)
{
    // Subtracting cannot wrap while position_ stays within the size, whereas position_ + count
    // could overflow. With 10 bytes and position_ 8, a 4-byte read finds 2 left and fails,
    // position_ still 8.
    if (source_->size() - position_ < count) {
        error(kArchiveErrorCode, kOutsideBlock);
    }
    if (count > 0) {
        std::memcpy(destination, source_->data() + position_, count);
        position_ += count;
    }
}

void ByteVectorArchive::write_string(const std::string& value)
{
    std::vector<char>& bytes = writable();
    const auto length = static_cast<std::uint32_t>(value.size());
    // The string "ab" becomes six bytes: 2, 0, 0, 0, then the two characters, with no terminating
    // NUL.
    append_bytes(bytes, &length, sizeof length);
    append_bytes(bytes, value.data(), value.size());
}

void ByteVectorArchive::write_bool(bool value) { write_value<std::uint8_t>(value ? 1 : 0); }
void ByteVectorArchive::write_double(double value) { write_value(value); }
void ByteVectorArchive::write_float(float value) { write_value(value); }
void ByteVectorArchive::write_int64(std::int64_t value) { write_value(value); }
void ByteVectorArchive::write_uint64(std::uint64_t value) { write_value(value); }
void ByteVectorArchive::write_int(std::int32_t value) { write_value(value); }
void ByteVectorArchive::write_uint(std::uint32_t value) { write_value(value); }
void ByteVectorArchive::write_short(std::int16_t value) { write_value(value); }
void ByteVectorArchive::write_ushort(std::uint16_t value) { write_value(value); }
void ByteVectorArchive::write_char(std::int8_t value) { write_value(value); }
void ByteVectorArchive::write_uchar(std::uint8_t value) { write_value(value); }

void ByteVectorArchive::write_bytes(const void* data, std::ptrdiff_t count)
{
    // Fetched before the count is looked at, so a read-only archive throws even for an empty
    // write.
    std::vector<char>& bytes = writable();
    if (data == nullptr || count <= 0) {
        return;
    }
    append_bytes(bytes, data, static_cast<std::size_t>(count));
}

void ByteVectorArchive::read_string(std::string& value)
{
    value.clear();
    std::uint32_t length = 0;
    read_value(length);
    if (length == 0) {
        return;
    }
    // The length comes from the data itself, so it is compared with the bytes left before assign
    // allocates or copies anything.
    if (source_->size() - position_ < length) {
        error(kArchiveErrorCode, kOutsideBlock);
    }
    value.assign(source_->data() + position_, length);
    position_ += length;
}

void ByteVectorArchive::read_bool(bool& value)
{
    std::uint8_t byte = 0;
    read_value(byte);
    value = byte != 0;
}

void ByteVectorArchive::read_double(double& value) { read_value(value); }
void ByteVectorArchive::read_float(float& value) { read_value(value); }
void ByteVectorArchive::read_int64(std::int64_t& value) { read_value(value); }
void ByteVectorArchive::read_uint64(std::uint64_t& value) { read_value(value); }
void ByteVectorArchive::read_int(std::int32_t& value) { read_value(value); }
void ByteVectorArchive::read_uint(std::uint32_t& value) { read_value(value); }
void ByteVectorArchive::read_short(std::int16_t& value) { read_value(value); }
void ByteVectorArchive::read_ushort(std::uint16_t& value) { read_value(value); }
void ByteVectorArchive::read_char(std::int8_t& value) { read_value(value); }
void ByteVectorArchive::read_uchar(std::uint8_t& value) { read_value(value); }

void ByteVectorArchive::read_bytes(void* data, std::ptrdiff_t count)
{
    // A count of 0 or less copies nothing and cannot fail.
    take(data, count > 0 ? static_cast<std::size_t>(count) : 0);
}

void ByteVectorArchive::error(int code, const std::string& text)
{
    throw IArchiveException(code, text);
}

bool serialize_to_bytes(std::vector<char>& bytes, const ISerializable& object, unsigned reserve)
{
    bytes.clear();
    // clear() keeps the capacity, so a vector reused for several objects reserves again only when
    // it is too small.
    if (bytes.capacity() < reserve) {
        bytes.reserve(reserve);
    }
    ByteVectorArchive archive(bytes);
    object.serialize_to(archive, 0);
    return true;
}

bool serialize_from_bytes(ISerializable& object, const std::vector<char>& bytes)
{
    // Without this return, an object's first read would find no bytes and throw.
    if (bytes.empty()) {
        return true;
    }
    // Since bytes is const, the read-only constructor is chosen, and a serialize_from that tried
    // to write would throw std::logic_error.
    ByteVectorArchive archive(bytes);
    object.serialize_from(archive);
    return true;
}

} // namespace Zav

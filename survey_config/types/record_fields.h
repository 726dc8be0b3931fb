// A value at a byte offset of a record, read or written with memcpy: the
// record layouts are packed, so a field need not be aligned. The caller has
// checked that the field lies inside the record.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

template <class T>
T RecordField(const void* record, std::size_t offset)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

template <class T>
void SetRecordField(void* record, std::size_t offset, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}

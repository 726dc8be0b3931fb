// Field access of header record data for the lookups: little-endian values at
// byte offsets, read and written only inside the record's data block (a field
// that would leave it reads as zero and is not written).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "survey_config/header/hdr_entry.h"
#include "survey_config/lists/bounded_bytes.h"

namespace Zav::hdr {

inline std::int32_t I32(const BoundedBytes& data, std::size_t offset)
{
    return data.ReadOr<std::int32_t>(offset, 0);
}

inline std::int32_t I32(const sHdrEntry& entry, std::size_t offset)
{
    return I32(entry.DataView(), offset);
}

// Writes `value` at `offset` when it lies inside the block; false otherwise.
template <class T>
bool Put(std::vector<std::uint8_t>& block, std::size_t offset, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (offset > block.size() || sizeof(T) > block.size() - offset) {
        return false;
    }
    std::memcpy(block.data() + offset, &value, sizeof(T));
    return true;
}

// The data block of a found entry, or null when none was found.
inline void* DataOf(sHdrEntry* entry)
{
    return entry == nullptr ? nullptr : entry->pData();
}

// Ids above 9999 name the same thing as their remainder.
inline int Mod10000(int key)
{
    return key > 9999 ? key % 10000 : key;
}

} // namespace Zav::hdr

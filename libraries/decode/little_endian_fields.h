// The fields of the little-endian sonar formats (Reson 7k, Teledyne PDS,
// KMALL) read in place: the host is little-endian, so a field is its bytes as
// they stand. No bounds checks: callers check lengths.
#pragma once

#include <cstdint>
#include <cstring>

namespace Zav::Decode::LittleEndian {

template <typename Field>
inline Field Read(const uint8_t* p)
{
    Field v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint16_t U16(const uint8_t* p) { return Read<uint16_t>(p); }
inline uint32_t U32(const uint8_t* p) { return Read<uint32_t>(p); }
inline int32_t S32(const uint8_t* p) { return Read<int32_t>(p); }
inline float F32(const uint8_t* p) { return Read<float>(p); }

}  // namespace Zav::Decode::LittleEndian

// Fuzz target of the Seabat packet decoder: any bytes as one packet through
// CSeabat::Decode, the packet typing, the beam-count test and the checksum
// writers on a copy. Refusal is the only expected outcome of bad input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/seabat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // An exact-size copy lets the sanitizers see any read past the end.
    const std::vector<uint8_t> bytes(data, data + size);
    const int length = static_cast<int>(bytes.size());
    int subtype = 0;
    (void)GetSeabatPacketType(bytes.data(), length, &subtype);
    CSeabat seabat;
    (void)seabat.Decode(bytes.data(), length);
    (void)seabat.IsValidBeamCount(bytes.data(), length);
    std::vector<uint8_t> copy = bytes;
    WriteSeabatChecksum(copy.data(), static_cast<unsigned>(copy.size()));
    (void)ComputeSeabatChecksum(copy.data(), static_cast<unsigned>(copy.size()));
    return 0;
}

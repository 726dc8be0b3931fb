// Fuzz target of the EM water-column decoder: any bytes as one datagram
// (start byte to checksum) are decoded into a ping; the checksum test is
// skipped on odd inputs so the body is reached. Refusal is the only expected
// outcome of bad input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/em_water_column.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    // An exact-size copy lets the sanitizers see any read past the end.
    const std::vector<uint8_t> bytes(data, data + size);
    WaterColumnPing ping;
    KongsbergEM::CWaterColumn decoder(&ping);
    decoder.SetSkipChecksum(size % 2 == 1);
    if (decoder.Decode(bytes.data(), static_cast<int>(bytes.size()))) {
        (void)ping.GetMaxSampleExtent();
        (void)decoder.GetMaxSampleCount();
    }
    CByteOrder order;
    (void)KongsbergEM::ReadWaterColumnHeader(bytes.data(), static_cast<int>(bytes.size()), &order);
    (void)KongsbergEM::VerifyChecksum(bytes.data(), static_cast<int>(bytes.size()));
    return 0;
}

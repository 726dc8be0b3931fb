// Fuzz target of the R2Sonic water-column packet: any bytes as a WCD0 packet
// into a ping.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/r2sonic_water_column.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // An exact-size copy lets the sanitizers see any read past the end.
    const std::vector<uint8_t> bytes(data, data + size);
    WaterColumnPing ping;
    (void)CR2SonicWaterColumnDecoder().Decode(ping, bytes.data(), static_cast<int>(bytes.size()));
    return 0;
}

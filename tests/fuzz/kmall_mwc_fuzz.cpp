// Fuzz target of the KMALL #MWC parse and its translation into a ping: any
// bytes as one datagram. Only ParseError is an expected outcome.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/kmall_raw_water_column.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    using namespace Zav::Decode::Kongsberg::KMALL;
    try {
        const MwcDatagram datagram(bytes.data(), static_cast<unsigned>(bytes.size()));
        Translation::RawWaterColumn raw(&datagram, CZAVTime(), false);
        WaterColumnPing ping;
        raw.FillPing(&ping);
        (void)raw.GetSystemText(0);
        (void)raw.GetTime(0);
    } catch (const ParseError&) {
    }
    return 0;
}

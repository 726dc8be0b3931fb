// Fuzz target of the MB1 TDY packets: the kind of any bytes, the snippet
// decoder into a beam image, and the packed time of the first 23 bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/tdy_packets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    (void)GetTdyPacketType(bytes.data(), static_cast<int>(bytes.size()));
    CMBEImage image;
    (void)CTdySnippetDecoder(&image).Decode(bytes.data(), static_cast<int>(bytes.size()));
    if (bytes.size() >= 23) {
        const std::vector<uint8_t> record(bytes.begin(), bytes.begin() + 23);
        SYSTEMTIME time;
        UnpackTdyTime(&time, record.data());
    }
    return 0;
}

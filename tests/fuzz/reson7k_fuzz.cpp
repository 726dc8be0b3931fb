// Fuzz target of the Reson 7k records: any bytes as one record, decoded with
// an image target and with a ping target.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/reson7k_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    CMBEImage image;
    (void)CReson7kDecoder(&image).Decode(bytes.data(), static_cast<int>(bytes.size()));
    WaterColumnPing ping;
    (void)CReson7kDecoder(&ping).Decode(bytes.data(), static_cast<int>(bytes.size()));
    return 0;
}

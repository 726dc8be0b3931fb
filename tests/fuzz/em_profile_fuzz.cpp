// Fuzz target of the 32-byte profile datagram reader: the first bytes as the
// header, the rest as the range (and intensity) blocks.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "libraries/decode/simrad_em.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::vector<uint8_t> header(data, data + std::min<size_t>(size, 32));
    CSimradEM em;
    if (em.DecodeProfileHeader(header.data(), static_cast<int>(header.size())) != 32)
        return 0;
    // The data as aligned 16-bit words, exactly as many bytes as given.
    const size_t rest = size - 32;
    std::vector<uint16_t> words((rest + 1) / 2);
    if (rest > 0)
        std::memcpy(words.data(), data + 32, rest);
    (void)em.DecodeProfileData(words.empty() ? nullptr : words.data(), static_cast<int>(rest));
    return 0;
}

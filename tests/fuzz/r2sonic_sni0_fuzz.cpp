// Fuzz target of the R2Sonic snippet packet: any bytes as an SNI0 packet into
// a beam image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/r2sonic_snippets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    // One image for every input, as a reader keeps one: the decoder resets it,
    // and its beams are not made anew for each input.
    static CMBEImage image;
    R2SonicHeader header;
    (void)DecodeR2SonicSnippets(&image, &header, bytes.data(), static_cast<int>(bytes.size()));
    return 0;
}

// Fuzz target of the Seabat snippet chain: any bytes as a packet chain through
// CSeabatSnippetPing::Decode into a beam image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/seabat_snippet_ping.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // An exact-size copy lets the sanitizers see any read past the end.
    const std::vector<uint8_t> bytes(data, data + size);
    CMBEImage image;
    CSeabatSnippetPing ping;
    ping.keepRaw = size % 2;
    (void)ping.Decode(bytes.data(), static_cast<int>(bytes.size()), &image);
    return 0;
}

// Fuzz target of the R2Sonic TruePix sections: any bytes as a packet whose
// D0 and D1 sections go into a two-channel side-scan line (D1 both placed by
// angle and not).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/r2sonic_truepix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    CByteOrder order(true);
    R2SonicPacket packet(bytes.data(), static_cast<int>(bytes.size()), &order);
    R2SonicSectionReader reader(&order);
    R2SonicHeader header;
    const auto h0 = packet.FindSection(kR2SonicH0);
    if (h0 != packet.sections.end())
        (void)reader.DecodeH0(*h0, &header);
    C6041SideScanLine line;
    line.SetChannelCount(2, 0);
    line.soundSpeed = 1500;
    for (const R2SonicSection& s : packet.sections) {
        uint32_t a = 0, b = 0, c = 0, d = 0;
        (void)reader.PeekD(s, &a, &b, &c, &d);
        (void)reader.DecodeD0(s, header, line);
        (void)reader.DecodeD1(s, header, line, false);
        (void)reader.DecodeD1(s, header, line, true);
    }
    return 0;
}

// Fuzz target of the R2Sonic section walk and readers: any bytes as a packet;
// the first H0 gives a bathymetry head, then every reader runs on every
// section (bathymetry into the record, angles and magnitudes into a ping,
// snippets into a beam).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/r2sonic_bathymetry.h"
#include "libraries/decode/r2sonic_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    CByteOrder order(true);
    R2SonicPacket packet(bytes.data(), static_cast<int>(bytes.size()), &order);
    R2SonicSectionReader reader(&order);
    R2SonicBathyRecord record;
    double steering = 0.0;
    const auto h0 = packet.FindSection(kR2SonicH0);
    if (h0 != packet.sections.end())
        (void)reader.DecodeBathyHead(*h0, &record, &steering);
    WaterColumnPing ping;
    CBeamImage beam;
    for (const R2SonicSection& s : packet.sections) {
        (void)reader.DecodeR0(s, &record);
        (void)reader.DecodeA0(s, &record, steering);
        (void)reader.DecodeA2(s, &record, steering);
        (void)reader.DecodeQ0(s, &record);
        (void)reader.DecodeI1(s, &record);
        R2SonicMagnitudeHead m;
        (void)reader.PeekM(s, &m);
        (void)reader.DecodeM(s, ping);
        (void)reader.DecodeA1(s, ping);
        uint16_t index = 0;
        int pingNumber = 0;
        (void)reader.PeekS1(s, &index, &pingNumber);
        (void)reader.DecodeS1(s, beam);
    }
    return 0;
}

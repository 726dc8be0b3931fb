// WCD0: the packet walk, the header and the angle and magnitude sections
// into one ping.
#include "libraries/decode/r2sonic_water_column.h"

#include "libraries/decode/r2sonic_packet.h"

bool CR2SonicWaterColumnDecoder::Decode(WaterColumnPing& ping, const uint8_t* data, int length) const
{
    CByteOrder order(true);
    // One section list per thread, its storage reused packet after packet.
    thread_local R2SonicPacket packet;
    packet.Parse(data, length, &order);
    R2SonicSectionReader reader(&order);
    R2SonicHeader header;
    const auto h0 = packet.FindSection(kR2SonicH0);
    bool ok = h0 != packet.sections.end() && reader.DecodeH0(*h0, &header) && header.points <= kR2SonicMaxBeams;
    // A packet announcing more samples than a ping may hold is refused whole,
    // before any beam is made.
    for (const R2SonicSection& s : packet.sections) {
        if ((s.type != kR2SonicM1 && s.type != kR2SonicM2) || s.size < 32)
            continue;
        const int64_t samplesPerBeam = order.ReadUInt32(s.data + 8);
        const int64_t totalBeams = order.ReadUInt16(s.data + 18);
        if (totalBeams * samplesPerBeam > kR2SonicMaxPingValues || totalBeams > kR2SonicMaxBeams)
            ok = false;
    }
    if (!ok) {
        ping.Clear();
        return false;
    }
    ping.pingNumber = header.pingNumber;
    ping.time = header.time;
    ping.soundSpeed = header.soundSpeed;
    ping.sampleRate = header.sampleRate;
    ping.Resize(header.points, -1);
    for (const R2SonicSection& s : packet.sections) {
        if (s.type == kR2SonicA1)
            reader.DecodeA1(s, ping);
        else if (s.type == kR2SonicM1 || s.type == kR2SonicM2)
            reader.DecodeM(s, ping);
    }
    return true;
}

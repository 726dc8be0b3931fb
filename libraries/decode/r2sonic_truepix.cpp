// The R2Sonic TruePix section readers: per sample a magnitude for each side,
// placed by sample number or, with angles, by the sample the angle gives.
// Elements beyond a channel's samples are skipped.
#include "libraries/decode/r2sonic_truepix.h"

#include <algorithm>
#include <cmath>

namespace {

// Channel `c` of the line; throws the framework's invalid-argument exception
// when the line holds fewer channels.
C6041SideScanChannelData* Channel(C6041SideScanLine& line, int c)
{
    return line.GetChannel(c);
}

void Put(C6041SideScanChannelData* channel, int64_t index, uint16_t value)
{
    if (index >= 0 && index < channel->samples.GetSize())
        channel->samples[static_cast<INT_PTR>(index)] = value;
}

// The sample an angle places magnitude `r` at: trunc(|sin(angle) * r|) held
// to the last sample; -1 when the channel has none or the value is no number.
int64_t PlacedIndex(double angle, int64_t r, const C6041SideScanChannelData* channel)
{
    const INT_PTR count = channel->samples.GetSize();
    const double v = std::fabs(std::sin(angle) * static_cast<double>(r));
    if (count == 0 || std::isnan(v))
        return -1;
    if (v >= static_cast<double>(count - 1))
        return count - 1;
    return static_cast<int64_t>(v);
}

}  // namespace

bool R2SonicSectionReader::PeekD(const R2SonicSection& s, uint32_t* out0, uint32_t* out1, uint32_t* out2,
                                 uint32_t* out3) const
{
    if (!((s.type == kR2SonicD0 && s.size >= 48) || (s.type == kR2SonicD1 && s.size >= 52)))
        return false;
    if (out0 != nullptr)
        *out0 = U32(s.data);
    if (out1 != nullptr)
        *out1 = U32(s.data + 4);
    if (out2 != nullptr)
        *out2 = U16(s.data + 12);
    if (out3 != nullptr)
        *out3 = U32(s.data + 8) + U16(s.data + 12);
    return true;
}

bool R2SonicSectionReader::DecodeD0(const R2SonicSection& s, const R2SonicHeader& header,
                                    C6041SideScanLine& line) const
{
    if (s.type != kR2SonicD0 || s.size < 48 || line.channelCount < 2)
        return false;
    const uint8_t* p = s.data;
    const uint32_t A = U32(p + 4);
    const int64_t F = U32(p + 8);
    const int64_t N = U16(p + 12);
    if (s.size < 48 + 4 * N)
        return false;
    C6041SideScanChannelData* side0 = Channel(line, 0);
    C6041SideScanChannelData* side1 = Channel(line, 1);
    // A channel holds at most 65535 samples.
    const uint16_t count = static_cast<uint16_t>(std::min<uint32_t>(A, 65535));
    side0->Setup(count, header.sampleRate, 0.0, line.soundSpeed);
    side1->Setup(count, header.sampleRate, 0.0, line.soundSpeed);
    for (int64_t j = 0; j < N; ++j) {
        Put(side0, F + j, U16(p + 48 + 4 * j));
        Put(side1, F + j, U16(p + 50 + 4 * j));
    }
    return true;
}

bool R2SonicSectionReader::DecodeD1(const R2SonicSection& s, const R2SonicHeader& header,
                                    C6041SideScanLine& line, bool placeByAngle) const
{
    if (s.type != kR2SonicD1 || s.size < 52 || line.channelCount < 2)
        return false;
    const uint8_t* p = s.data;
    const uint32_t A = U32(p + 4);
    const int64_t F = U32(p + 8);
    const int64_t N = U16(p + 12);
    if (s.size < 52 + 8 * N)
        return false;
    float k = F32(p + 48);
    if (k == 0.0f)
        k = 1.0f;
    C6041SideScanChannelData* side0 = Channel(line, 0);
    C6041SideScanChannelData* side1 = Channel(line, 1);
    const uint16_t count = static_cast<uint16_t>(std::min<uint32_t>(A, 65535));
    side0->Setup(count, header.sampleRate, 0.0, line.soundSpeed);
    side1->Setup(count, header.sampleRate, 0.0, line.soundSpeed);
    if (placeByAngle) {
        line.flags = 4;
        side0->Fill(0);
        side1->Fill(0);
    }
    for (int64_t i = 0; i < N; ++i) {
        const uint8_t* r = p + 52 + 8 * i;
        if (placeByAngle) {
            const uint16_t v = U16(r);
            const int64_t at = F + i;
            Put(side0, PlacedIndex(static_cast<double>(S16(r + 2)) * k, at, side0), v);
            Put(side1, PlacedIndex(static_cast<double>(S16(r + 6)) * k, at, side1), v);
        } else {
            Put(side0, F + i, U16(r));
            Put(side1, F + i, U16(r + 4));
        }
    }
    return true;
}

// The R2Sonic section walk and the readers of the packet header, the
// water-column angles and magnitudes and the one-beam snippet section.
#include "libraries/decode/r2sonic_packet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/math/interpolation.h"
#include "libraries/decode/saturating_cast.h"

namespace {

// Splits an R2Sonic packet into sections and decodes single sections into a header, a water-column
// ping or a beam image. Parse stores pointers into the caller's bytes, which must stay alive while
// the sections are read. A section found in the list goes to a reader, which tests type and size
// before touching its fields. DecodeA1 sets angles only on beams the ping already has, and DecodeM
// can create them, so the order of those calls matters.
constexpr int kPacketHeadSize = 12;
// The size field in a section head counts these four bytes as well.
constexpr int kSectionHeadSize = 4;

struct sNamedType {
    char name[3];
    int type;
};

// A section is recognised only through a row here; Parse steps over other names.
constexpr sNamedType kNames[] = {
    {"H0", kR2SonicH0}, {"A0", kR2SonicA0}, {"A2", kR2SonicA2}, {"G0", kR2SonicG0}, {"G1", kR2SonicG1},
    {"Q0", kR2SonicQ0}, {"R0", kR2SonicR0}, {"I1", kR2SonicI1}, {"S1", kR2SonicS1}, {"D0", kR2SonicD0},
    {"D1", kR2SonicD1}, {"A1", kR2SonicA1}, {"M1", kR2SonicM1}, {"M2", kR2SonicM2},
};

// atoi of a fixed-width text field that need not be terminated.
int32_t TextNumber(const uint8_t* p, size_t width)
{
    char text[16] = {};
    // At most 15 bytes are copied into the zeroed buffer, so a terminator remains for atoi. Text
    // that does not begin with a number gives 0.
    std::memcpy(text, p, width < sizeof text - 1 ? width : sizeof text - 1);
    return static_cast<int32_t>(std::atoi(text));
}

}  // namespace

int R2SonicSectionTypeOf(const uint8_t* name)
{
    for (const sNamedType& n : kNames)
        if (name[0] == static_cast<uint8_t>(n.name[0]) && name[1] == static_cast<uint8_t>(n.name[1]))
            return n.type;
    return kR2SonicUnknown;
}

R2SonicPacket::R2SonicPacket(const uint8_t* bytes, int size, CByteOrder* order)
{
    Parse(bytes, size, order);
}

bool R2SonicPacket::Parse(const uint8_t* bytes, int size, CByteOrder* order)
{
    // Clearing first means a refused packet leaves no sections of the previous one behind, though
    // data and length already describe the new one.
    sections.clear();
    data = bytes;
    length = size;
    if (bytes == nullptr || order == nullptr || size <= kPacketHeadSize)
        return false;
    // The 64-bit offset cannot overflow when a section size is added near the top of the int
    // range.
    int64_t at = kPacketHeadSize;
    while (at + kSectionHeadSize <= size) {
        const uint8_t* p = bytes + at;
        const int type = R2SonicSectionTypeOf(p);
        const int sectionSize = order->ReadUInt16(p + 2);
        // A size below the section header would not advance the walk, and a
        // section past the end cannot be read: the chain ends there.
        if (sectionSize < kSectionHeadSize || at + sectionSize > size)
            break;
        // An H0 at offset 12 with size 116 is kept as 112 bytes starting at offset 16, and the
        // walk goes on at 128.
        if (type != kR2SonicUnknown && sectionSize != kSectionHeadSize)
            sections.push_back({p + kSectionHeadSize, sectionSize - kSectionHeadSize, type});
        at += sectionSize;
    }
    return !sections.empty();
}

std::vector<R2SonicSection>::const_iterator R2SonicPacket::FindSection(int type) const
{
    // The iterator returned is invalidated by the next Parse, and must be compared with
    // sections.end() before use.
    for (auto it = sections.begin(); it != sections.end(); ++it)
        if (it->type == type)
            return it;
    return sections.end();
}

bool R2SonicSectionReader::DecodeH0(const R2SonicSection& s, R2SonicHeader* out) const
{
    if (s.type != kR2SonicH0 || s.size < 112 || out == nullptr)
        return false;
    const uint8_t* p = s.data;
    out->modelNumber = TextNumber(p, 12);
    out->serialNumber = TextNumber(p + 12, 12);
    out->time = static_cast<double>(U32(p + 24)) + static_cast<double>(U32(p + 28)) * 1e-9;
    out->pingNumber = static_cast<int32_t>(U32(p + 32));
    const float period = F32(p + 36);
    // A period of 0.02 gives a rate of 50; the test avoids dividing by zero.
    out->pingRate = period != 0.0f ? 1.0 / static_cast<double>(period) : 0.0;
    out->soundSpeed = F32(p + 40);
    out->sampleRate = F32(p + 80);
    out->transmitPower = F32(p + 48);
    out->frequency = F32(p + 44);
    out->receiverGain = F32(p + 88);
    out->receiverRange = F32(p + 84);
    out->txSteeringVertical = static_cast<double>(F32(p + 64)) * kR2SonicDegreesPerRadian;
    out->txSteeringHorizontal = static_cast<double>(F32(p + 68)) * kR2SonicDegreesPerRadian;
    // Offsets 110 and 111 are the last bytes read, hence the minimum of 112.
    out->points = U16(p + 110);
    return true;
}

bool R2SonicSectionReader::DecodeA1(const R2SonicSection& s, WaterColumnPing& ping) const
{
    const int64_t beams = static_cast<int64_t>(ping.beams.size());
    // The count comes from the ping, not the section: 256 beams need 1048 bytes. A ping without
    // beams succeeds with nothing set.
    if (s.type != kR2SonicA1 || s.size < 24 + 4 * beams)
        return false;
    for (int64_t i = 0; i < beams; ++i)
        ping.beams[static_cast<size_t>(i)]->beamAngle =
            static_cast<double>(F32(s.data + 24 + 4 * i)) * kR2SonicDegreesPerRadian;
    return true;
}

bool R2SonicSectionReader::PeekM(const R2SonicSection& s, R2SonicMagnitudeHead* out) const
{
    if ((s.type != kR2SonicM1 && s.type != kR2SonicM2) || s.size < 36 || out == nullptr)
        return false;
    const uint8_t* p = s.data;
    out->word0 = U32(p);
    out->value4 = F32(p + 4);
    out->samplesPerBeam = U32(p + 8);
    out->firstSample = U32(p + 12);
    out->sectionSamples = U16(p + 16);
    out->totalBeams = U16(p + 18);
    out->firstBeam = U16(p + 20);
    out->sectionBeams = U16(p + 22);
    return true;
}

bool R2SonicSectionReader::DecodeM(const R2SonicSection& s, WaterColumnPing& ping) const
{
    if ((s.type != kR2SonicM1 && s.type != kR2SonicM2) || s.size < 32)
        return false;
    const uint8_t* p = s.data;
    // The fields are widened to 64 bits because products such as NBS * NS * element can exceed
    // int.
    const int64_t T = U32(p + 8);
    const int64_t S0 = U32(p + 12);
    const int64_t NS = U16(p + 16);
    const int NB = U16(p + 18);
    const int64_t B0 = U16(p + 20);
    const int64_t NBS = U16(p + 22);
    const int64_t element = s.type == kR2SonicM1 ? 2 : 4;
    // All limits are tested before the ping is changed. 1,024 beams of 65,536 samples are exactly
    // 2^26 values, which the regular limit still admits.
    if (s.size < 32 + NBS * NS * element || int64_t{NB} * T > kR2SonicMaxPingValues || NB > kR2SonicMaxBeams)
        return false;
    // Resizing only on a different beam count keeps the samples that earlier sections wrote. A
    // ping reused with the same count therefore also keeps its old samples.
    if (static_cast<int>(ping.beams.size()) != NB)
        ping.Resize(NB, -1);
    for (size_t i = 0; i < ping.beams.size(); ++i)
        ping.beams[i]->beamNumber = static_cast<int32_t>(i + 1);
    // The samples this section reaches, held to the declared T.
    const int64_t reach = std::min(T, S0 + NS);
    const uint8_t* e = p + 32;
    // The pointer advances one row of NS elements even for a skipped beam, so later rows stay
    // matched to their beams.
    for (int64_t i = 0; i < NBS; ++i, e += NS * element) {
        const int64_t beam = B0 + i;
        if (beam >= NB || S0 >= reach)
            continue;
        std::vector<float>& out = ping.beams[static_cast<size_t>(beam)]->samples;
        // With T = 1000, S0 = 400 and NS = 400 the beam grows to 800 samples, and 0 to 399 stay 0
        // unless another section fills them.
        if (static_cast<int64_t>(out.size()) < reach)
            out.resize(static_cast<size_t>(reach), 0.0f);
        // Only the first two bytes of each element are used, so the other two of an M2 element are
        // passed over.
        for (int64_t sample = S0; sample < reach; ++sample)
            out[static_cast<size_t>(sample)] = U16(e + (sample - S0) * element);
    }
    return true;
}

bool R2SonicSectionReader::PeekS1(const R2SonicSection& s, uint16_t* beamIndex, int* pingNumber) const
{
    if (s.type != kR2SonicS1 || s.size < 28)
        return false;
    // Either output may be null when the caller wants just the other value.
    if (beamIndex != nullptr)
        *beamIndex = U16(s.data + 4);
    if (pingNumber != nullptr)
        *pingNumber = static_cast<int>(U32(s.data));
    return true;
}

bool R2SonicSectionReader::DecodeS1(const R2SonicSection& s, CBeamImage& beam) const
{
    if (s.type != kR2SonicS1 || s.size < 28)
        return false;
    const uint8_t* p = s.data;
    const int n = U16(p + 6);
    beam.reversed = 0;
    beam.centerSample = 0;
    beam.txTiltAngle = 0.0f;
    beam.beamNumber = U16(p + 4);
    beam.sampleCount = n;
    if (s.size < 2 * n + 28 || n == 0)
        return false;
    // The samples are sized before GetData is called, because the loop writes n values through
    // that pointer.
    beam.SetSamples(n, nullptr);
    beam.detectedRange = static_cast<float>(static_cast<double>(U32(p + 8)) * 0.5);
    beam.beamAngle = static_cast<float>(static_cast<double>(F32(p + 12)) * kR2SonicDegreesPerRadian);
    const double g0 = F32(p + 16);
    const double g1 = F32(p + 20);
    // A zero in either gain switches the scaling off, and the samples are copied unchanged.
    const bool gain = g0 != 0.0 && g1 != 0.0;
    uint16_t* out = beam.samples.GetData();
    for (int i = 0; i < n; ++i) {
        const uint16_t m = U16(p + 28 + 2 * i);
        if (!gain) {
            out[i] = m;
            continue;
        }
        // Positions run from 1 to n, so the first sample gets g0 and the last g1. With n = 5 and
        // gains 1 to 3, the third sample has gain 2, and 100 becomes 200.
        const double g = InterpolateLinear(1.0, n, g0, g1, i + 1, true);
        // Gains come from the packet: the product is held to the sample range.
        const double v = std::trunc(m * g + 0.5);
        // NaN is tested first because no comparison would catch it and converting it to an integer
        // is undefined. A product of 70000 is stored as 65535.
        out[i] = std::isnan(v) ? 0 : v <= 0.0 ? 0 : v >= 65535.0 ? 65535 : static_cast<uint16_t>(v);
    }
    return true;
}

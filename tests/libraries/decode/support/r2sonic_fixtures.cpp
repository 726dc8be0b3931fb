// R2Sonic packet builders.
#include "tests/libraries/decode/support/r2sonic_fixtures.h"

#include <cstring>

namespace Zav::decode::test {

// Builds big-endian R2Sonic packets from the inside out. The appenders write fields and return the
// object, so calls chain in layout order. The data functions turn a struct into section data,
// r2_section puts a name and size before it, and r2_packet joins finished sections under the
// packet head. r2_wcd0 and r2_sni0 run that whole path to make complete packets.
be_bytes& be_bytes::u16(uint16_t v)
{
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    bytes.push_back(static_cast<uint8_t>(v));
    return *this;
}

be_bytes& be_bytes::u32(uint32_t v)
{
    u16(static_cast<uint16_t>(v >> 16));
    return u16(static_cast<uint16_t>(v));
}

be_bytes& be_bytes::f32(float v)
{
    uint32_t u;
    // Copies the bit pattern, not the numeric value: 1.0f becomes 0x3F800000 and is written as 3F
    // 80 00 00.
    std::memcpy(&u, &v, 4);
    return u32(u);
}

be_bytes& be_bytes::zeros(size_t n)
{
    bytes.insert(bytes.end(), n, 0);
    return *this;
}

be_bytes& be_bytes::text(const std::string& s, size_t width)
{
    // Writes exactly width bytes: longer text is cut, shorter text is padded with zeros, and text
    // that fills the width has no terminator.
    for (size_t i = 0; i < width; ++i)
        bytes.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    return *this;
}

std::vector<uint8_t> r2_section(const char* name, const std::vector<uint8_t>& data, int declaredSize)
{
    be_bytes b;
    b.bytes = {static_cast<uint8_t>(name[0]), static_cast<uint8_t>(name[1])};
    // The 4 covers the name and the size field itself. A declared 0 is written as given; only a
    // negative value selects the real size.
    b.u16(static_cast<uint16_t>(declaredSize >= 0 ? declaredSize : static_cast<int>(data.size()) + 4));
    b.bytes.insert(b.bytes.end(), data.begin(), data.end());
    return b.bytes;
}

std::vector<uint8_t> r2_packet(const char* name, const std::vector<std::vector<uint8_t>>& sections)
{
    // Name, size and stream id take 12 bytes. Sections count with their real length, so a false
    // declared size inside one does not alter the packet size.
    size_t size = 12;
    for (const auto& s : sections)
        size += s.size();
    be_bytes b;
    b.text(name, 4).u32(static_cast<uint32_t>(size)).u32(1);
    for (const auto& s : sections)
        b.bytes.insert(b.bytes.end(), s.begin(), s.end());
    return b.bytes;
}

std::vector<uint8_t> r2_h0_data(const r2_h0& h)
{
    be_bytes b;
    b.text(h.model, 12).text(h.serial, 12);
    b.u32(h.seconds).u32(h.nanoseconds).u32(h.ping).f32(h.period).f32(h.soundSpeed);
    b.f32(h.frequency).f32(h.power);   // 44, 48
    b.zeros(12);                       // 52 ... 63
    b.f32(h.steeringVertical).f32(h.steeringHorizontal);  // 64, 68
    b.zeros(8);                        // 72 ... 79
    b.f32(h.sampleRate).f32(h.range).f32(h.gain);  // 80, 84, 88
    // The fields so far end at 92, so 18 zeros put the point count at 110 and the data ends at
    // 112.
    b.zeros(110 - 92);
    b.u16(h.points);
    return b.bytes;
}

std::vector<uint8_t> r2_s1_data(const r2_s1& s)
{
    be_bytes b;
    const int n = s.declaredCount >= 0 ? s.declaredCount : static_cast<int>(s.magnitudes.size());
    b.u32(s.ping).u16(s.beam).u16(static_cast<uint16_t>(n)).u32(s.firstSample).f32(s.angle);
    b.f32(s.gain0).f32(s.gain1).zeros(4);
    for (uint16_t m : s.magnitudes)
        b.u16(m);
    return b.bytes;
}

std::vector<uint8_t> r2_m_data(const r2_m& m)
{
    be_bytes b;
    // These fields and the 8 zeros make 32 bytes; with the 4-byte section head that is the 36
    // subtracted in r2_wcd0.
    b.u32(0).f32(0.0f).u32(m.samplesPerBeam).u32(m.firstSample);
    b.u16(m.sectionSamples).u16(m.totalBeams).u16(m.firstBeam).u16(m.sectionBeams).zeros(8);
    size_t k = 0;
    for (int i = 0; i < m.sectionBeams; ++i)
        for (int j = 0; j < m.sectionSamples; ++j, ++k) {
            b.u16(k < m.values.size() ? m.values[k] : static_cast<uint16_t>(i * 1000 + j));
            // Fills the second half of a four-byte element with a fixed pattern, so reading the
            // wrong half shows.
            if (m.fourByte)
                b.u16(0xBEEF);
        }
    return b.bytes;
}

std::vector<uint8_t> r2_a1_data(const std::vector<float>& angles)
{
    be_bytes b;
    b.zeros(24);
    for (float a : angles)
        b.f32(a);
    return b.bytes;
}

std::vector<uint8_t> r2_wcd0(uint16_t beams, uint32_t samples, int sections)
{
    r2_h0 h;
    h.points = beams;
    std::vector<std::vector<uint8_t>> parts{r2_section("H0", r2_h0_data(h))};
    std::vector<float> angles;
    // Spreads the angles evenly from -1 to 1: five beams get -1, -0.5, 0, 0.5, 1. A single beam
    // divides by 1 instead of 0 and gets -1.
    for (int i = 0; i < beams; ++i)
        angles.push_back(-1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(beams > 1 ? beams - 1 : 1));
    parts.push_back(r2_section("A1", r2_a1_data(angles)));
    // Rounds up, so the ranges cover all beams: 10 beams in 4 sections give 3, 3, 3 and 1. A count
    // of zero or less gives one range.
    const int per = sections > 0 ? (beams + sections - 1) / sections : beams;
    // A section's size is 16 bits: a beam range too big for one section is
    // split further by samples.
    const uint32_t chunk = per > 0 ? static_cast<uint32_t>((65535 - 36) / (2 * per)) : samples;
    for (int first = 0; first < beams; first += per) {
        for (uint32_t s0 = 0; s0 < samples; s0 += chunk) {
            r2_m m;
            m.samplesPerBeam = samples;
            m.firstSample = s0;
            // The last chunk takes what is left: 256 beams per range allow 65499 / 512 = 127
            // samples, so 300 samples split into 127, 127 and 46.
            m.sectionSamples = static_cast<uint16_t>(s0 + chunk <= samples ? chunk : samples - s0);
            m.totalBeams = beams;
            m.firstBeam = static_cast<uint16_t>(first);
            m.sectionBeams = static_cast<uint16_t>(first + per <= beams ? per : beams - first);
            parts.push_back(r2_section("M1", r2_m_data(m)));
        }
    }
    return r2_packet("WCD0", parts);
}

std::vector<uint8_t> r2_sni0(uint16_t beams, uint16_t samples)
{
    r2_h0 h;
    h.points = beams;
    std::vector<std::vector<uint8_t>> parts{r2_section("H0", r2_h0_data(h))};
    // The ping is left at its default, which equals that of the H0 section, so header and snippets
    // agree.
    for (uint16_t i = 0; i < beams; ++i) {
        r2_s1 s;
        s.beam = i;
        s.angle = 0.01f * i;
        s.gain0 = 1.0f;
        s.gain1 = 2.0f;
        for (uint16_t j = 0; j < samples; ++j)
            s.magnitudes.push_back(static_cast<uint16_t>(100 + j));
        parts.push_back(r2_section("S1", r2_s1_data(s)));
    }
    return r2_packet("SNI0", parts);
}

}  // namespace Zav::decode::test

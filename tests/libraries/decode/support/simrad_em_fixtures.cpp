// Builders of CSimradEM's datagrams on the public EM layouts.
#include "tests/libraries/decode/support/simrad_em_fixtures.h"

#include <cstring>

#include "libraries/decode/em_codec.h"

namespace Zav::decode::test {

// Returns the body itself so that fields can be chained in layout order.
em_body& em_body::u8(uint8_t v) { bytes.push_back(v); return *this; }
em_body& em_body::u16(uint16_t v)
{
    if (big) { u8(static_cast<uint8_t>(v >> 8)); u8(static_cast<uint8_t>(v)); }
    else { u8(static_cast<uint8_t>(v)); u8(static_cast<uint8_t>(v >> 8)); }
    return *this;
}
// Orders the two halves by the same flag that u16 uses inside each half, so 0x01020304 comes out
// as 01 02 03 04 or fully reversed as 04 03 02 01.
em_body& em_body::u32(uint32_t v)
{
    if (big) { u16(static_cast<uint16_t>(v >> 16)); u16(static_cast<uint16_t>(v)); }
    else { u16(static_cast<uint16_t>(v)); u16(static_cast<uint16_t>(v >> 16)); }
    return *this;
}
// Copies the bit pattern into an integer so that floats follow the chosen byte order too.
em_body& em_body::f32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return u32(bits);
}
// The count must not be negative, as it becomes an unsigned size.
em_body& em_body::fill(int count, uint8_t v) { bytes.insert(bytes.end(), count, v); return *this; }

em_head em_head_of(uint8_t type, uint16_t model, bool bigEndian)
{
    em_head h;
    h.type = type;
    h.model = model;
    h.bigEndian = bigEndian;
    return h;
}

// Signed angles and heave are cast to unsigned of the same width, which keeps their two's
// complement bits: -1 is stored as 0xFFFF. Each sample takes 12 bytes after the count.
std::vector<uint8_t> em_attitude(const em_head& head, const std::vector<em_attitude_sample>& samples)
{
    em_body b{head.bigEndian, {}};
    b.u16(static_cast<uint16_t>(samples.size()));
    for (const auto& s : samples)
        b.u16(s.ms).u16(s.status).u16(static_cast<uint16_t>(s.roll)).u16(static_cast<uint16_t>(s.pitch))
            .u16(static_cast<uint16_t>(s.heave)).u16(s.heading);
    return em_frame(head, b.bytes);
}

std::vector<uint8_t> em_clock(const em_head& head, uint32_t date, uint32_t ms, uint8_t pps)
{
    em_body b{head.bigEndian, {}};
    b.u32(date).u32(ms).u8(pps);
    return em_frame(head, b.bytes);
}

// A zero word precedes the text, which is copied without a terminator or padding.
std::vector<uint8_t> em_installation(const em_head& head, const std::vector<uint8_t>& text)
{
    em_body b{head.bigEndian, {}};
    b.u16(0);
    b.bytes.insert(b.bytes.end(), text.begin(), text.end());
    return em_frame(head, b.bytes);
}

// The sentence length is a single byte, so above 255 it wraps although the whole sentence is still
// appended. The sentence starts 18 bytes into the body.
std::vector<uint8_t> em_position(const em_head& head, int32_t lat, int32_t lon, uint8_t descriptor,
                                 const std::vector<uint8_t>& sentence)
{
    em_body b{head.bigEndian, {}};
    b.u32(static_cast<uint32_t>(lat)).u32(static_cast<uint32_t>(lon)).u16(150).u16(250).u16(9000).u16(0);
    b.u8(descriptor).u8(static_cast<uint8_t>(sentence.size()));
    b.bytes.insert(b.bytes.end(), sentence.begin(), sentence.end());
    return em_frame(head, b.bytes);
}

// The profile's own date and time are copied from the head, so the two always agree here.
std::vector<uint8_t> em_profile_u(const em_head& head, uint16_t resolution,
                                  const std::vector<std::pair<uint32_t, uint32_t>>& entries)
{
    em_body b{head.bigEndian, {}};
    b.u32(head.date).u32(head.milliseconds).u16(static_cast<uint16_t>(entries.size())).u16(resolution);
    for (const auto& e : entries) b.u32(e.first).u32(e.second);
    return em_frame(head, b.bytes);
}

// Twelve bytes of fixed fields come before the 16-byte beams. The beam count is one byte, so 256
// beams would be written as 0.
std::vector<uint8_t> em_depth(const em_head& head, uint16_t transducerCm, int8_t multiplier, uint8_t maxBeams,
                              uint8_t zRes, uint8_t xyRes, const std::vector<em_d_beam>& beams)
{
    em_body b{head.bigEndian, {}};
    b.u16(0).u16(14900).u16(transducerCm).u8(maxBeams).u8(static_cast<uint8_t>(beams.size())).u8(zRes).u8(xyRes);
    b.u16(12000);
    for (const auto& r : beams)
        b.u16(static_cast<uint16_t>(r.depth)).u16(static_cast<uint16_t>(r.across)).u16(static_cast<uint16_t>(r.along))
            .u16(static_cast<uint16_t>(r.depression)).u16(r.azimuth).u16(r.range).u8(r.quality).u8(r.window)
            .u8(r.reflectivity).u8(r.number);
    // The multiplier sits after the last beam, so its position depends on the beam count; -1 is
    // stored as 0xFF.
    b.u8(static_cast<uint8_t>(multiplier));
    return em_frame(head, b.bytes);
}

// The beam count is written twice, both times from the vector. Sectors take 24 bytes and beams 16,
// and one zero byte closes the body.
std::vector<uint8_t> em_rho_theta_n(const em_head& head, const std::vector<em_sector>& sectors,
                                    const std::vector<em_n_beam>& beams)
{
    em_body b{head.bigEndian, {}};
    b.u16(14900).u16(static_cast<uint16_t>(sectors.size())).u16(static_cast<uint16_t>(beams.size()))
        .u16(static_cast<uint16_t>(beams.size())).f32(30000.0f).u32(0);
    for (const auto& s : sectors)
        b.u16(static_cast<uint16_t>(s.tilt)).u16(100).f32(0.0002f).f32(s.delay).f32(300000.0f).u16(0)
            .u8(1).u8(s.number).f32(0.0f);
    for (const auto& r : beams)
        b.u16(static_cast<uint16_t>(r.angle)).u8(r.sector).u8(r.detection).u16(0).u8(r.quality).u8(0)
            .f32(r.travelTime).u16(static_cast<uint16_t>(r.reflectivity)).u16(0);
    b.u8(0);
    return em_frame(head, b.bytes);
}

std::vector<uint8_t> em_rho_theta(const em_head& head, uint16_t maxBeams, const std::vector<em_sector>& sectors,
                                  const std::vector<em_f_beam>& beams)
{
    em_body b{head.bigEndian, {}};
    b.u16(static_cast<uint16_t>(sectors.size())).u16(static_cast<uint16_t>(beams.size())).u32(3000000).u32(0)
        .u16(14900).u16(maxBeams).u16(0).u16(0);
    // The delay turns from seconds into whole microseconds; adding 0.5 before the truncating cast
    // rounds to nearest, so 0.0015 s becomes 1500. Delays must not be negative, since the target
    // is unsigned.
    for (const auto& s : sectors)
        b.u16(static_cast<uint16_t>(s.tilt)).u16(100).u32(200).u32(static_cast<uint32_t>(s.delay * 1e6f + 0.5f))
            .u32(300000).u16(1000).u8(0).u8(s.number);
    for (const auto& r : beams)
        b.u16(static_cast<uint16_t>(r.angle)).u16(r.range).u8(r.sector).u8(static_cast<uint8_t>(r.reflectivity))
            .u8(r.quality).u8(0).u16(static_cast<uint16_t>(r.number)).u16(0);
    return em_frame(head, b.bytes);
}

// The 20-byte fixed part and 20 bytes per beam are followed by one zero byte.
std::vector<uint8_t> em_xyz(const em_head& head, const std::vector<em_x_beam>& beams)
{
    em_body b{head.bigEndian, {}};
    b.u16(9000).u16(14900).f32(5.5f).u16(static_cast<uint16_t>(beams.size())).u16(static_cast<uint16_t>(beams.size()))
        .f32(30000.0f).u8(0).u8(0).u16(0);
    for (const auto& r : beams)
        b.f32(r.depth).f32(r.across).f32(r.along).u16(0).u8(r.quality).u8(0).u8(0)
            .u8(static_cast<uint8_t>(r.cleaning)).u16(static_cast<uint16_t>(r.reflectivity));
    b.u8(0);
    return em_frame(head, b.bytes);
}

// All the 6-byte beam entries come first and the samples follow as one run, so a reader finds a
// beam's samples by adding up the counts before it. Samples keep only their low byte here, so
// values should fit in int8.
std::vector<uint8_t> em_seabed_s(const em_head& head, const std::vector<em_image_beam>& beams)
{
    em_body b{head.bigEndian, {}};
    b.fill(15).u8(static_cast<uint8_t>(beams.size()));
    for (const auto& r : beams)
        b.u8(r.index).u8(r.direction).u16(static_cast<uint16_t>(r.samples.size())).u16(0);
    for (const auto& r : beams)
        for (int16_t s : r.samples) b.u8(static_cast<uint8_t>(s));
    // Pads an even body to an odd length; the 16-byte head and three closing bytes then make the
    // frame even. One beam with two samples has 16 + 6 + 2 = 24 bytes, gets a pad and ends as a
    // 44-byte frame.
    if ((16 + b.bytes.size() - 1) % 2 != 0) b.u8(0);
    return em_frame(head, b.bytes);
}

// Beam entries precede the samples as in em_seabed_s, but samples are full 16-bit words and the
// closing zero byte is unconditional.
std::vector<uint8_t> em_seabed_y(const em_head& head, float sampleRate, const std::vector<em_image_beam>& beams)
{
    em_body b{head.bigEndian, {}};
    b.f32(sampleRate).u16(100).fill(8).u16(static_cast<uint16_t>(beams.size()));
    for (const auto& r : beams)
        b.u8(r.direction).u8(0).u16(static_cast<uint16_t>(r.samples.size())).u16(0);
    for (const auto& r : beams)
        for (int16_t s : r.samples) b.u16(static_cast<uint16_t>(s));
    b.u8(0);
    return em_frame(head, b.bytes);
}

// The counts inside the body stay as they were, so they promise more data than is left. The
// datagram must hold at least bytes + 3 bytes; a 50-byte one cut by 1 ends at 49.
std::vector<uint8_t> em_cut_short(const std::vector<uint8_t>& datagram, int bytes)
{
    // Frame = 16-byte head, body, end byte, checksum: drop the body's last bytes.
    em_head head;
    // The byte order is taken from the datagram, so the new checksum is stored in the order of the
    // other fields.
    head.bigEndian = KongsbergEM::IsBigEndianDatagram(datagram.data());
    std::vector<uint8_t> out(datagram.begin(), datagram.end() - 3 - bytes);
    out.push_back(0x03);
    uint16_t sum = 0;
    // Skips the start byte at 0 and stops before the end byte just appended; the sum wraps at 16
    // bits.
    for (size_t i = 1; i + 1 < out.size(); ++i) sum = static_cast<uint16_t>(sum + out[i]);
    out.push_back(head.bigEndian ? static_cast<uint8_t>(sum >> 8) : static_cast<uint8_t>(sum));
    out.push_back(head.bigEndian ? static_cast<uint8_t>(sum) : static_cast<uint8_t>(sum >> 8));
    return out;
}

}  // namespace Zav::decode::test

// EM datagram builders on the public layout.
#include "tests/libraries/decode/support/em_fixtures.h"

#include <cstddef>

namespace Zav::decode::test {
namespace {

// Writes EM datagrams field by field in either byte order. The writer splits wide values into
// single bytes, so the result does not depend on the host. k_frame fills a body vector and passes
// it to em_frame, which adds the head, end byte and checksum. The order of calls is the layout, so
// moving one shifts the fields after it.
struct em_writer {
    bool big;
    std::vector<uint8_t>& out;
    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v)
    {
        if (big) {
            u8(static_cast<uint8_t>(v >> 8));
            u8(static_cast<uint8_t>(v));
        } else {
            u8(static_cast<uint8_t>(v));
            u8(static_cast<uint8_t>(v >> 8));
        }
    }
    void u32(uint32_t v)
    {
        // The halves must follow the same order as the bytes in u16: 0x01020304 becomes 01 02 03
        // 04 when big, 04 03 02 01 when little.
        if (big) {
            u16(static_cast<uint16_t>(v >> 16));
            u16(static_cast<uint16_t>(v));
        } else {
            u16(static_cast<uint16_t>(v));
            u16(static_cast<uint16_t>(v >> 16));
        }
    }
};

}  // namespace

std::vector<uint8_t> em_frame(const em_head& head, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> out;
    em_writer w{head.bigEndian, out};
    w.u8(0x02);
    w.u8(head.type);
    w.u16(head.model);
    w.u32(head.date);
    w.u32(head.milliseconds);
    w.u16(head.counter);
    w.u16(head.serial);
    out.insert(out.end(), body.begin(), body.end());
    w.u8(0x03);
    uint32_t sum = 0;
    // Sums from the type to the last body byte: i starts past the start byte, and i + 1 stops
    // before the end byte just written.
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        sum += out[i];
    w.u16(static_cast<uint16_t>(sum));
    return out;
}

std::vector<uint8_t> k_frame(const k_datagram& k)
{
    std::vector<uint8_t> body;
    em_writer w{k.head.bigEndian, body};
    w.u16(k.datagramCount);
    w.u16(k.datagramNumber);
    // The extra changes only the declared count: 2 sectors with an extra of 1 store 3, and with -1
    // store 1, while 2 entries follow.
    w.u16(static_cast<uint16_t>(k.sectors.size() + static_cast<std::size_t>(k.extraDeclaredSectors)));
    w.u16(k.totalBeams != 0 ? k.totalBeams : static_cast<uint16_t>(k.beams.size()));
    w.u16(static_cast<uint16_t>(k.beams.size() + static_cast<std::size_t>(k.extraDeclaredBeams)));
    w.u16(k.soundSpeed);
    w.u32(k.sampleFrequency);
    w.u16(static_cast<uint16_t>(k.heave));
    w.u32(0);  // TVG function and offset
    w.u16(0);  // scanning info and spare
    for (const k_sector& s : k.sectors) {
        w.u16(static_cast<uint16_t>(s.tilt));
        w.u16(s.frequency);
        w.u8(s.number);
        w.u8(0);
    }
    for (const k_beam& b : k.beams) {
        w.u16(static_cast<uint16_t>(b.angle));
        w.u16(b.startSample);
        w.u16(static_cast<uint16_t>(b.samples.size() + static_cast<std::size_t>(b.extraDeclaredSamples)));
        w.u16(b.detectedRange);
        w.u8(b.sector);
        w.u8(b.number);
        for (int8_t s : b.samples)
            w.u8(static_cast<uint8_t>(s));
    }
    for (int i = 0; i < k.spareBytes; ++i)
        w.u8(0);
    return em_frame(k.head, body);
}

}  // namespace Zav::decode::test

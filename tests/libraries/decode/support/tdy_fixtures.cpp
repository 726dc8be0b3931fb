// MB1 TDY packet builder.
#include "tests/libraries/decode/support/tdy_fixtures.h"

#include <cstring>

namespace Zav::decode::test {

namespace {

// Writes in host byte order into bytes that must already exist.
template <class T>
void put(std::vector<uint8_t>& b, size_t at, T v)
{
    std::memcpy(b.data() + at, &v, sizeof v);
}

template <class T>
void append(std::vector<uint8_t>& b, T v)
{
    const size_t at = b.size();
    b.resize(at + sizeof v);
    put(b, at, v);
}

}  // namespace

// Each section starts at the current end of the buffer, so its offset is stored before the buffer
// grows.
std::vector<uint8_t> tdy_build(const tdy_packet& p)
{
    std::vector<uint8_t> b(96, 0);
    std::memcpy(b.data(), "TDYMB01", 7);
    put<uint32_t>(b, 32, p.ping);
    if (p.bathymetry) {
        put<uint32_t>(b, 41, static_cast<uint32_t>(b.size()));
        put<uint32_t>(b, 53, static_cast<uint32_t>(b.size()));
        b.resize(b.size() + 16, 0);
        // The rate lies 7 bytes into the 16-byte section: 96 + 7 = 103.
        put<float>(b, b.size() - 16 + 7, p.sampleRate);
    }
    if (p.snippets) {
        const size_t s = b.size();
        put<uint32_t>(b, 61, static_cast<uint32_t>(s));
        b.resize(s + 9, 0);
        append<uint16_t>(b, static_cast<uint16_t>(p.beams.size()));
        // Values are grouped by field, not by beam: all angles, all detections, all sample counts,
        // then every beam's samples in the same beam order.
        for (const tdy_beam& beam : p.beams)
            append<float>(b, beam.angle);
        for (const tdy_beam& beam : p.beams)
            append<uint32_t>(b, beam.detection);
        for (const tdy_beam& beam : p.beams)
            append<uint32_t>(b, static_cast<uint32_t>(beam.samples.size()));
        for (const tdy_beam& beam : p.beams)
            for (float v : beam.samples)
                append<float>(b, v);
    }
    if (p.sideScan) {
        put<uint32_t>(b, 69, static_cast<uint32_t>(b.size()));
        b.resize(b.size() + 8, 0);
    }
    // Comes last because the size is known only now; a nonzero sizeDelta makes the field disagree
    // with the real length.
    put<int32_t>(b, 7, static_cast<int32_t>(b.size()) + p.sizeDelta);
    return b;
}

}  // namespace Zav::decode::test

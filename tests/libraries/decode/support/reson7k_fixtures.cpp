// Reson 7k record builders.
#include "tests/libraries/decode/support/reson7k_fixtures.h"

#include <cstring>

namespace Zav::decode::test {

// Builds Reson 7k records by offset instead of by appending. Each builder first works out the full
// size, reson_record allocates it zeroed and sets the common fields, and the setters then
// overwrite single values. The setters check no bounds, so the size must cover every later write.
// They copy in the host's byte order and accept unaligned offsets. The two snippet records share
// one helper for all but their samples.
void reson_u16(std::vector<uint8_t>& r, size_t at, uint16_t v)
{
    std::memcpy(r.data() + at, &v, 2);
}
void reson_u32(std::vector<uint8_t>& r, size_t at, uint32_t v)
{
    std::memcpy(r.data() + at, &v, 4);
}
void reson_f32(std::vector<uint8_t>& r, size_t at, float v)
{
    std::memcpy(r.data() + at, &v, 4);
}

std::vector<uint8_t> reson_record(uint32_t type, size_t size)
{
    // Needs at least 36 bytes, since the type occupies 32 to 35. Fields that a builder does not
    // set stay zero.
    std::vector<uint8_t> r(size, 0);
    reson_u16(r, 0, 5);  // protocol version
    reson_u32(r, 4, 0x0000FFFF);  // sync pattern
    reson_u32(r, 8, static_cast<uint32_t>(size));
    reson_u32(r, 32, type);
    return r;
}

std::vector<uint8_t> reson_7000(float sampleRate, float soundVelocity)
{
    // 214 is the end of the last field written, a float at 210.
    std::vector<uint8_t> r = reson_record(7000, 214);
    reson_f32(r, 82, sampleRate);
    reson_f32(r, 210, soundVelocity);
    return r;
}

std::vector<uint8_t> reson_7018(uint16_t beams, uint32_t samples, const std::vector<uint16_t>& magnitudes)
{
    // Widening beams first makes the product a size_t instead of a 32-bit value that could wrap.
    const size_t n = size_t{beams} * samples;
    std::vector<uint8_t> r = reson_record(7018, 116 + 4 * n);
    reson_u16(r, 78, beams);
    reson_u32(r, 80, samples);
    for (size_t k = 0; k < n; ++k) {
        // The fallback starts at 1, so the first elements differ from bytes never written.
        reson_u16(r, 116 + 4 * k, k < magnitudes.size() ? magnitudes[k] : static_cast<uint16_t>(k + 1));
        reson_u16(r, 118 + 4 * k, 0x7777);  // phase, not read
    }
    return r;
}

std::vector<uint8_t> reson_7042(uint32_t samples, uint32_t flags, uint32_t first,
                                const std::vector<std::vector<uint16_t>>& beams)
{
    // Bit 0x4 makes values one byte wide and bit 0x2 leaves one value per element instead of two:
    // flags 0 give 4 bytes, 0x2 or 0x4 give 2, and both give 1.
    const size_t element = ((flags & 0x4u) ? 1u : 2u) * ((flags & 0x2u) ? 1u : 2u);
    size_t size = 108;
    for (const auto& b : beams)
        size += 6 + element * b.size();
    std::vector<uint8_t> r = reson_record(7042, size);
    reson_u16(r, 78, static_cast<uint16_t>(beams.size()));
    reson_u32(r, 84, samples);
    reson_u32(r, 88, flags);
    reson_u32(r, 92, first);
    size_t at = 108;
    for (size_t i = 0; i < beams.size(); ++i) {
        reson_u16(r, at, static_cast<uint16_t>(i));
        reson_u32(r, at + 2, static_cast<uint32_t>(beams[i].size()));
        at += 6;
        for (uint16_t v : beams[i]) {
            // Only the first value of an element is set; a second one stays zero. One-byte values
            // keep the low byte, so 0x1234 becomes 0x34.
            if (flags & 0x4u)
                r[at] = static_cast<uint8_t>(v);
            else
                reson_u16(r, at, v);
            at += element;
        }
    }
    return r;
}

namespace {

std::vector<uint8_t> snippets(uint32_t type, size_t descriptorsAt, size_t sampleSize, uint32_t ping,
                              const std::vector<reson_descriptor>& descriptors, size_t sampleCount,
                              uint8_t errorFlag)
{
    // A descriptor takes 14 bytes: a 16-bit beam and three 32-bit sample numbers.
    const size_t samplesAt = descriptorsAt + 14 * descriptors.size();
    std::vector<uint8_t> r = reson_record(type, samplesAt + sampleSize * sampleCount);
    reson_u32(r, 72, ping);
    reson_u16(r, 78, static_cast<uint16_t>(descriptors.size()));
    r[80] = errorFlag;
    for (size_t i = 0; i < descriptors.size(); ++i) {
        const size_t at = descriptorsAt + 14 * i;
        reson_u16(r, at, descriptors[i].beam);
        reson_u32(r, at + 2, descriptors[i].first);
        reson_u32(r, at + 6, descriptors[i].detection);
        reson_u32(r, at + 10, descriptors[i].last);
    }
    return r;
}

}  // namespace

std::vector<uint8_t> reson_7028(uint32_t ping, const std::vector<reson_descriptor>& descriptors,
                                const std::vector<uint16_t>& samples, uint8_t errorFlag)
{
    std::vector<uint8_t> r = snippets(7028, 110, 2, ping, descriptors, samples.size(), errorFlag);
    // Must equal samplesAt in snippets, which reserved this space. The samples form one run, and
    // their number is not checked against the descriptors' ranges.
    const size_t at = 110 + 14 * descriptors.size();
    for (size_t k = 0; k < samples.size(); ++k)
        reson_u16(r, at + 2 * k, samples[k]);
    return r;
}

std::vector<uint8_t> reson_7058(uint32_t ping, const std::vector<reson_descriptor>& descriptors,
                                const std::vector<float>& samples, uint8_t errorFlag)
{
    std::vector<uint8_t> r = snippets(7058, 113, 4, ping, descriptors, samples.size(), errorFlag);
    // The descriptors start at 113 here, not 110, so this start must use the same offset as the
    // call above.
    const size_t at = 113 + 14 * descriptors.size();
    for (size_t k = 0; k < samples.size(); ++k)
        reson_f32(r, at + 4 * k, samples[k]);
    return r;
}

}  // namespace Zav::decode::test

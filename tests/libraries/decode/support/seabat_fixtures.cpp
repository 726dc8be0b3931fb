// Seabat packet builders on the public layout.
#include "tests/libraries/decode/support/seabat_fixtures.h"

#include <cstddef>
using std::size_t;

namespace Zav::decode::test {
namespace {
// High byte goes first, and the two bytes must already exist in the buffer, because the write
// indexes and never grows it.
void be16(std::vector<uint8_t>& out, size_t at, uint16_t v)
{
    out[at] = static_cast<uint8_t>(v >> 8);
    out[at + 1] = static_cast<uint8_t>(v);
}
void append16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
// The sum is taken before the two checksum bytes are appended, so they never count towards
// themselves. Anything written inside the summed range must be in place by then.
void close(std::vector<uint8_t>& out, int from)
{
    const uint16_t sum = seabat_sum(out, from, static_cast<int>(out.size()));
    append16(out, sum);
}
}  // namespace

// Accumulates in 32 bits and truncates at the end: 300 bytes of 0xFF add up to 76500 and give
// 10964. An empty range gives 0.
uint16_t seabat_sum(const std::vector<uint8_t>& packet, int from, int end)
{
    uint32_t sum = 0;
    for (int i = from; i < end; ++i) sum += packet[static_cast<size_t>(i)];
    return static_cast<uint16_t>(sum);
}

// Types 19 and up have a header two bytes longer, which moves the spacing byte and the beam count
// along by two. A non-negative declaredBeams replaces only the count field, so a packet can claim
// more or fewer beams than it carries.
std::vector<uint8_t> seabat_r_theta(int type, const std::vector<seabat_beam>& beams, int declaredBeams)
{
    const bool late = type >= 19;
    const int n = static_cast<int>(beams.size());
    std::vector<uint8_t> out(late ? 36 : 34, 0);
    out[0] = out[1] = 0xFF;
    out[4] = static_cast<uint8_t>(type);
    out[5] = 7;
    be16(out, 8, 1000);     // seconds (low half of the 32-bit field)
    be16(out, 12, 250);     // milliseconds
    be16(out, 16, 1500);    // sound speed
    be16(out, 18, 20000);   // sample rate
    out[late ? 33 : 31] = 15;  // spacing 1.5 degrees
    be16(out, late ? 34 : 32, static_cast<uint16_t>(declaredBeams >= 0 ? declaredBeams : n));
    for (const auto& b : beams) append16(out, static_cast<uint16_t>(b.range));
    if (type == 20) {
        for (const auto& b : beams) out.push_back(b.quality);
        for (const auto& b : beams) append16(out, b.intensity);
    } else {
        // Two beams share a byte, the earlier one in the low nibble: qualities 3, 5, 7 become
        // 0x53, 0x07. With an odd count the last high nibble stays zero.
        for (int i = 0; i < n; i += 2)
            out.push_back(static_cast<uint8_t>((beams[i].quality & 0x0F) |
                                               (i + 1 < n ? (beams[i + 1].quality & 0x0F) << 4 : 0)));
        if (type == 18)
            for (const auto& b : beams) out.push_back(static_cast<uint8_t>(b.intensity));
    }
    // Starting at 4 leaves the FF FF 00 00 lead-in out of the sum.
    close(out, 4);
    return out;
}

std::vector<uint8_t> seabat_nine_thousand(int type, int subtype, const std::vector<int16_t>& words)
{
    std::vector<uint8_t> out(18, 0);
    out[0] = out[1] = 0xFF;
    out[4] = static_cast<uint8_t>(type);
    out[5] = static_cast<uint8_t>(subtype);
    be16(out, 12, 1500);
    be16(out, 16, 20000);
    for (int16_t w : words) append16(out, static_cast<uint16_t>(w));
    if (type == 2 || type == 4) {
        for (size_t i = 0; i < words.size(); ++i) out.push_back(static_cast<uint8_t>(i));
        // Words and index bytes end at 18 + 3N, so this adds ten zero bytes ahead of the checksum.
        // Four words give 40 bytes, 42 once closed.
        out.resize(28 + 3 * words.size());
    }
    close(out, 4);
    return out;
}

// The declared count goes in at 16 while the real one goes in at 42, so a test can make them
// disagree.
std::vector<uint8_t> seabat_samples(const std::vector<uint16_t>& samples, uint16_t declared)
{
    std::vector<uint8_t> out(44, 0);
    out[0] = 0x02;
    out[1] = 72;
    be16(out, 16, declared);
    be16(out, 42, static_cast<uint16_t>(samples.size()));
    for (uint16_t s : samples) append16(out, s);
    // L counts so that the checksum range 2 ... L + 3 ends before the stored sum.
    be16(out, 2, static_cast<uint16_t>(out.size() - 4));
    // Must follow the write of L, whose own bytes at 2 and 3 are part of the sum. With two samples
    // L is 44 and the sum covers bytes 2 to 47.
    close(out, 2);
    return out;
}

}  // namespace Zav::decode::test

namespace Zav::decode::test {
namespace {
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    be16(out, at, static_cast<uint16_t>(v >> 16));
    be16(out, at + 2, static_cast<uint16_t>(v));
}
}  // namespace

std::vector<uint8_t> seabat_snp0(uint32_t ping, uint16_t beams)
{
    std::vector<uint8_t> out(74, 0);
    out[0] = 'S', out[1] = 'N', out[2] = 'P', out[3] = '0';
    be16(out, 4, 74);
    put32(out, 8, ping);
    be16(out, 30, 1500);
    be16(out, 32, 20000);
    be16(out, 52, 15);
    be16(out, 54, 10);
    be16(out, 72, beams);
    return out;
}

// Offset 6 holds the payload in bytes and offset 22 holds it in samples; both follow the vector,
// while total is written as given.
std::vector<uint8_t> seabat_snp1(uint32_t ping, uint16_t beam, uint16_t total, uint16_t r,
                                 const std::vector<uint16_t>& samples)
{
    std::vector<uint8_t> out(24, 0);
    out[0] = 'S', out[1] = 'N', out[2] = 'P', out[3] = '1';
    be16(out, 4, 24);
    be16(out, 6, static_cast<uint16_t>(2 * samples.size()));
    put32(out, 8, ping);
    be16(out, 12, beam);
    be16(out, 14, total);
    be16(out, 16, 250);
    be16(out, 18, 100);
    be16(out, 20, r);
    be16(out, 22, static_cast<uint16_t>(samples.size()));
    for (uint16_t s : samples) append16(out, s);
    return out;
}
}  // namespace Zav::decode::test

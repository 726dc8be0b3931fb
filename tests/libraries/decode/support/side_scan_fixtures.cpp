// The side-scan record builder: big-endian fields at their offsets.
#include "tests/libraries/decode/support/side_scan_fixtures.h"

namespace Zav::decode::test {

namespace {

void Put16(std::vector<uint8_t>& b, std::size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}

}  // namespace

// The length of side0 sets the count for both sides: a shorter side1 is padded with zeros and a
// longer one is cut.
std::vector<uint8_t> side_scan_record_bytes(const side_scan_record& r)
{
    const std::size_t n = r.side0.size();
    std::vector<uint8_t> b(44 + 4 * n, 0);
    b[0] = 2;
    b[1] = 72;
    Put16(b, 4, static_cast<uint16_t>(r.ping >> 16));
    Put16(b, 6, static_cast<uint16_t>(r.ping));
    // Bytes per side, not samples.
    Put16(b, 16, static_cast<uint16_t>(2 * n));
    Put16(b, 20, static_cast<uint16_t>(r.soundSpeed));
    Put16(b, 22, r.sampleRate);
    Put16(b, 24, r.auxField);
    Put16(b, 26, r.range);
    Put16(b, 30, r.auxCodeField);
    // The sides are stored one after the other, not interleaved: with n = 3, side0 starts at 44
    // and side1 at 50.
    for (std::size_t j = 0; j < n; ++j) {
        Put16(b, 44 + 2 * j, r.side0[j]);
        Put16(b, 44 + 2 * n + 2 * j, j < r.side1.size() ? r.side1[j] : uint16_t{0});
    }
    return b;
}

}  // namespace Zav::decode::test

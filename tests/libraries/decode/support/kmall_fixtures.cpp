// KMALL datagram builders on the public layout.
#include "tests/libraries/decode/support/kmall_fixtures.h"

#include <cstring>

namespace Zav::decode::test {
namespace {

// Builds #MWC and #MRZ datagrams by appending parts to one vector and noting the offset where each
// part starts. Both builders run head, common, their own parts and samples, then finish, which
// fills in the size. The writer copies values in the host's byte order, so the little-endian
// layout needs a little-endian host. Explicit template arguments on put fix the width of each
// field.
struct kmall_writer {
    std::vector<uint8_t>& out;
    template <typename T>
    void put(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        out.insert(out.end(), raw, raw + sizeof(T));
    }
    void zeros(size_t n) { out.insert(out.end(), n, 0); }
};

void head(kmall_writer& w, const char* type, uint8_t version, uint16_t echoSounder, uint32_t s, uint32_t ns)
{
    // finish overwrites these four bytes, so they must stay first in the datagram.
    w.put<uint32_t>(0);  // size, set at the end
    // Copies exactly four characters without a terminator, so the type string needs at least four.
    w.out.insert(w.out.end(), type, type + 4);
    w.put<uint8_t>(version);
    w.put<uint8_t>(0);
    w.put<uint16_t>(echoSounder);
    w.put<uint32_t>(s);
    w.put<uint32_t>(ns);
    w.put<uint16_t>(1);  // partition: one datagram
    w.put<uint16_t>(1);
}

void common(kmall_writer& w, uint16_t pingCounter, uint8_t rxTransducer)
{
    // The part's own length: two 16-bit fields and eight single bytes make 12.
    w.put<uint16_t>(12);
    w.put<uint16_t>(pingCounter);
    w.put<uint8_t>(1);
    w.put<uint8_t>(0);
    w.put<uint8_t>(1);
    w.put<uint8_t>(0);
    w.put<uint8_t>(0);
    w.put<uint8_t>(rxTransducer);
    w.put<uint8_t>(1);
    w.put<uint8_t>(0);
}

void finish(std::vector<uint8_t>& bytes)
{
    // The 4 counts the trailing size copy, which is not appended yet. The same value then goes to
    // both ends, so this must run after the last change of length.
    const auto size = static_cast<uint32_t>(bytes.size() + 4);
    kmall_writer w{bytes};
    w.put<uint32_t>(size);
    std::memcpy(bytes.data(), &size, 4);
}

}  // namespace

// Overwrites two existing bytes without a bounds check: at + 2 must not exceed the vector's size.
void put_u16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) { std::memcpy(bytes.data() + at, &value, 2); }

built_datagram mwc_build(const mwc_datagram& m)
{
    built_datagram b;
    kmall_writer w{b.bytes};
    head(w, "#MWC", 2, m.echoSounderId, m.seconds, m.nanoseconds);
    b.commonAt = b.bytes.size();
    common(w, m.pingCounter, m.rxTransducerIndex);
    b.firstAt = b.bytes.size();
    w.put<uint16_t>(12);
    w.put<uint16_t>(static_cast<uint16_t>(m.tilts.size()));
    // Bytes per sector entry; it must match the loop below, which writes three floats and two
    // 16-bit values.
    w.put<uint16_t>(16);
    w.put<int16_t>(0);
    w.put<float>(0.1f);  // heave
    for (size_t s = 0; s < m.tilts.size(); ++s) {
        w.put<float>(m.tilts[s]);
        w.put<float>(300000.0f);
        w.put<float>(1.0f);
        w.put<uint16_t>(static_cast<uint16_t>(s));
        w.put<int16_t>(0);
    }
    b.secondAt = b.bytes.size();
    w.put<uint16_t>(16);
    w.put<uint16_t>(static_cast<uint16_t>(m.beams.size()));
    w.put<uint8_t>(m.bytesPerBeamEntry);
    w.put<uint8_t>(m.phaseFlag);
    w.put<uint8_t>(0);
    w.put<int8_t>(0);
    w.put<float>(m.sampleFrequency);
    w.put<float>(m.soundVelocity);
    b.entriesAt = b.bytes.size();
    // Flag 1 adds one phase byte to each amplitude byte and flag 2 adds two; other values write
    // amplitudes alone.
    const size_t bytesPerSample = m.phaseFlag == 1 ? 2 : m.phaseFlag == 2 ? 3 : 1;
    for (size_t i = 0; i < m.beams.size(); ++i) {
        const mwc_beam& beam = m.beams[i];
        w.put<float>(beam.angle);
        w.put<uint16_t>(beam.startSample);
        w.put<uint16_t>(beam.detectedRange);
        w.put<uint16_t>(beam.sector);
        w.put<uint16_t>(beam.sampleCount);
        w.put<float>(static_cast<float>(beam.detectedRange));
        // The fields above take 16 bytes, and padding fills a longer declared entry. The test also
        // keeps the unsigned subtraction from wrapping when fewer than 16 are declared.
        if (m.bytesPerBeamEntry > 16)
            w.zeros(m.bytesPerBeamEntry - 16u);
        // The cast to uint8_t keeps the low 8 bits: beam 1 starts at 7, and beam 18 has 126 + 2 =
        // 128 at k = 2, stored as -128.
        for (size_t k = 0; k < beam.sampleCount; ++k)
            w.put<int8_t>(static_cast<int8_t>(static_cast<uint8_t>(i * 7 + k)));
        w.zeros((bytesPerSample - 1) * beam.sampleCount);
    }
    // Cutting before finish keeps the size fields true to the bytes present, while the last beam
    // still declares its full sample count.
    b.bytes.resize(b.bytes.size() - static_cast<size_t>(m.sampleBytesShort));
    finish(b.bytes);
    return b;
}

built_datagram mrz_build(const mrz_datagram& m)
{
    built_datagram b;
    kmall_writer w{b.bytes};
    head(w, "#MRZ", 3, 2042, 1700000000, 0);
    b.commonAt = b.bytes.size();
    common(w, m.pingCounter, 0);
    b.firstAt = b.bytes.size();
    // Starts zeroed and is patched at fixed offsets. The 48 stored at 94 must match the bytes
    // added per sector below.
    std::vector<uint8_t> pingInfo(144, 0);
    put_u16(pingInfo, 0, 144);
    put_u16(pingInfo, 92, static_cast<uint16_t>(m.sectors));
    put_u16(pingInfo, 94, 48);
    std::memcpy(pingInfo.data() + 100, &m.soundSpeed, 4);
    b.bytes.insert(b.bytes.end(), pingInfo.begin(), pingInfo.end());
    w.zeros(48u * static_cast<size_t>(m.sectors));
    b.secondAt = b.bytes.size();
    std::vector<uint8_t> rxInfo(32, 0);
    put_u16(rxInfo, 0, 32);
    put_u16(rxInfo, 2, m.mainSoundings);
    // Stored entry lengths: 120 per sounding here and 16 per extra class at offset 30, matching
    // what is appended below.
    put_u16(rxInfo, 6, 120);
    std::memcpy(rxInfo.data() + 12, &m.seabedImageSampleRate, 4);
    put_u16(rxInfo, 26, m.extraDetections);
    put_u16(rxInfo, 28, m.extraClasses);
    put_u16(rxInfo, 30, 16);
    b.bytes.insert(b.bytes.end(), rxInfo.begin(), rxInfo.end());
    w.zeros(16u * m.extraClasses);
    b.entriesAt = b.bytes.size();
    const size_t soundings = size_t{m.mainSoundings} + m.extraDetections;
    size_t total = 0;
    for (size_t s = 0; s < soundings; ++s) {
        std::vector<uint8_t> sounding(120, 0);
        // One more per sounding, so a mixed-up index shows: the default gives 29.604, 30.604,
        // 31.604.
        const float angle = m.beamAngle + static_cast<float>(s);
        std::memcpy(sounding.data() + 72, &angle, 4);
        const uint16_t count = s < m.sampleCounts.size() ? m.sampleCounts[s] : 0;
        put_u16(sounding, 114, static_cast<uint16_t>(294 + s));
        put_u16(sounding, 116, 1);
        put_u16(sounding, 118, count);
        total += count;
        b.bytes.insert(b.bytes.end(), sounding.begin(), sounding.end());
    }
    // The samples follow all soundings as one run, and k does not restart: with counts 2 and 3,
    // the second sounding begins at -2.
    for (size_t k = 0; k < total; ++k)
        w.put<int16_t>(static_cast<int16_t>(-static_cast<int>(k)));
    b.bytes.resize(b.bytes.size() - static_cast<size_t>(m.sampleBytesShort));
    finish(b.bytes);
    return b;
}

}  // namespace Zav::decode::test

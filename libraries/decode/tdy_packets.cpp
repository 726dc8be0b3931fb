// TDY packet kinds, the packed time stamp and the snippet decoder.
#include "libraries/decode/tdy_packets.h"

#include <cmath>
#include <cstring>

#include "foundation/time/windows_time.h"
#include "foundation/time/zav_time.h"
#include "libraries/decode/little_endian_fields.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

using Zav::Decode::LittleEndian::F32;
using Zav::Decode::LittleEndian::U16;
using Zav::Decode::LittleEndian::S32;
using Zav::Decode::LittleEndian::U32;

bool IsLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table unchecked. UnpackTdyTime tests the month
// earlier in the same condition, and the short circuit keeps a bad one from getting here.
int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// A snippet sample: v * 0.2 in single precision held to the 16-bit range;
// not a number gives 0.
uint16_t SnippetValue(float raw)
{
    // The fraction is cut off, not rounded: a raw 12 gives 2.4 and is stored as 2, while 400000
    // gives 80000 and is held to 65535.
    const float v = raw * 0.2f;
    // Not a number fails every comparison, so without its own test it would reach the cast, which
    // is undefined for it.
    if (std::isnan(v) || v < 0.0f)
        return 0;
    if (v > 65535.0f)
        return 65535;
    return static_cast<uint16_t>(v);
}

}  // namespace

int GetTdyPacketType(const uint8_t* packet, int length)
{
    if (packet == nullptr || length < 8)
        return kTdyUnknown;
    // Tested before the 93-byte minimum, because this kind is told by its signature alone and no
    // offset is read.
    if (std::memcmp(packet, "TDYRTA1", 7) == 0)
        return kTdyRtaSerial;
    if (std::memcmp(packet, "TDYMB01", 7) != 0 || length < kTdyMinimumPacket)
        return kTdyUnknown;
    // Bathymetry wins when a packet also has a snippet section, so kTdyBathy does not rule
    // snippets out. With only one of the two offsets set, the later tests decide.
    if (U32(packet + 41) != 0 && U32(packet + 53) != 0)
        return kTdyBathy;
    if (U32(packet + 61) != 0)
        return kTdySnippets;
    if (U32(packet + 69) != 0)
        return kTdySidescan;
    return kTdyUnknown;
}

CString GetTdyPacketTypeName(int kind)
{
    switch (kind) {
    case kTdyUnknown: return CString("Unknown");
    case kTdyRtaSerial: return CString("RTA Serial");
    case kTdyBathy: return CString("Bathy");
    case kTdySnippets: return CString("Snippets");
    case kTdySidescan: return CString("Sidescan");
    default: return CString();
    }
}

// Bytes 0 to 7 of the record are left as they are, and the day of the week is not stored.
void PackTdyTime(uint8_t* record, const SYSTEMTIME* time)
{
    if (record == nullptr || time == nullptr)
        return;
    const uint16_t year = time->wYear;
    std::memcpy(record + 8, &year, 2);
    record[10] = static_cast<uint8_t>(time->wMonth);
    record[11] = static_cast<uint8_t>(time->wDay);
    record[12] = static_cast<uint8_t>(time->wHour);
    record[13] = static_cast<uint8_t>(time->wMinute);
    record[14] = static_cast<uint8_t>(time->wSecond);
    // 250 ms become 25000; UnpackTdyTime multiplies by 1e-5 and gets 0.25 s back.
    const uint64_t fraction = static_cast<uint64_t>(time->wMilliseconds) * 100u;
    std::memcpy(record + 15, &fraction, 8);
}

void UnpackTdyTime(SYSTEMTIME* out, const uint8_t* record)
{
    if (out == nullptr)
        return;
    // Cleared before any check, so every early return below leaves the all-zero time.
    std::memset(out, 0, sizeof *out);
    if (record == nullptr)
        return;
    SYSTEMTIME t{};
    t.wYear = U16(record + 8);
    t.wMonth = record[10];
    t.wDay = record[11];
    t.wHour = record[12];
    t.wMinute = record[13];
    t.wSecond = record[14];
    uint64_t fraction;
    std::memcpy(&fraction, record + 15, 8);
    // A fraction of a whole second or more, or a field outside the calendar,
    // is no time this record can carry.
    if (fraction >= 100000u || t.wYear < 1 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59)
        return;
    // The milliseconds of t are still 0 here, so the fraction added next is not counted twice.
    CZAVTime time(SystemTimeToTimeValue(t));
    time += static_cast<double>(fraction) * 1e-5;
    *out = TimeToSystemTime(time);
}

// Checks every offset and count against the length before the Reset, which is what leaves the
// image untouched on failure. Keep new checks above that line.
bool CTdySnippetDecoder::Decode(const uint8_t* packet, int length)
{
    if (m_image == nullptr || packet == nullptr || length < kTdyMinimumPacket)
        return false;
    const int kind = GetTdyPacketType(packet, length);
    if (kind != kTdyBathy && kind != kTdySnippets)
        return false;
    if (length < S32(packet + 7))
        return false;
    // Held in 64 bits so that adding to an offset near the 32-bit limit cannot wrap past the
    // length checks.
    const int64_t S = U32(packet + 61);
    const int64_t B = U32(packet + 41);
    // Needed although the kind was checked, since a bathymetry packet may have no snippet section.
    if (S == 0)
        return false;
    // The sample rate is a 4-byte float at B + 7 and so ends at B + 11.
    if (B != 0 && B + 11 > length)
        return false;
    if (S + 11 > length)
        return false;
    const int64_t N = U16(packet + S + 9);
    // Three blocks of N four-byte values follow: angles, detections, sample counts. With N = 2
    // they start at table + 0, + 8 and + 16, and the samples at table + 24.
    const int64_t table = S + 11;
    if (table + 12 * N > length)
        return false;
    int64_t total = 0;
    for (int64_t b = 0; b < N; ++b)
        total += U32(packet + table + 8 * N + 4 * b);
    const int64_t samplesAt = table + 12 * N;
    if (samplesAt + 4 * total > length)
        return false;

    m_image->Reset();
    m_image->pingNumber = static_cast<int32_t>(U32(packet + 32));
    m_image->amplitudeMode = 2;
    if (B != 0)
        m_image->sampleRate = F32(packet + B + 7);
    m_image->SetBeamCount(static_cast<int>(N));
    // Runs on through all beams, as the samples lie one beam after another; each beam must consume
    // exactly its count.
    const uint8_t* sample = packet + samplesAt;
    for (int64_t b = 0; b < N; ++b) {
        CBeamImage& beam = *m_image->beams[static_cast<INT_PTR>(b)];
        // Fits an int, because the total of all counts was checked against the length.
        const int c = static_cast<int>(U32(packet + table + 8 * N + 4 * b));
        const uint32_t detection = U32(packet + table + 4 * N + 4 * b);
        beam.SetSamples(c, nullptr);
        beam.beamNumber = static_cast<int32_t>(b + 1);
        beam.beamAngle = static_cast<float>(static_cast<double>(F32(packet + table + 4 * b)) * kDegreesPerRadian);
        beam.sampleCount = c;
        beam.centerSample = c / 2;
        // Added in double so a large detection cannot wrap. A count of 101 and a detection of 1000
        // give (50 + 1000) * 0.5 = 525.
        beam.detectedRange = static_cast<float>((static_cast<double>(c / 2) + detection) * 0.5);
        uint16_t* out = beam.samples.GetData();
        for (int j = 0; j < c; ++j, sample += 4)
            out[j] = SnippetValue(F32(sample));
    }
    return true;
}

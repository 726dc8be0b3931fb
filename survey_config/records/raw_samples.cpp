// The raw-samples accessor and the raw-data head converters.
#include "survey_config/records/raw_samples.h"

#include <cmath>
#include <cstring>

#include "foundation/time/windows_time.h"
#include "survey_config/records/reference_times.h"

namespace {

// Gives read access to the water-column samples of one ping and converts raw-data heads between
// their compact and wide forms. CESRawSamples keeps its own copy of the head but only points at
// the sample bytes, so the caller's buffer must outlive the object and its copies. A null m_record
// marks an object without usable data, and the getters test it first. GetSamples limits the count
// to the bytes present, then turns each sample into a float through Convert and ReadSample.
constexpr std::size_t kHeadSize = sizeof(sRawSamplesRecord);

// The bytes of one sample of a known type; 0 for an unknown type.
std::size_t SampleWidth(std::int32_t type)
{
    switch (type) {
    case 1: case -1: return 1;
    case 2: case -2: return 2;
    case 4: case -4: return 4;
    default: return 0;
    }
}

// Copies byte by byte because the samples may lie at any address. The bytes 01 02 read as 513 on
// this little-endian platform, and as 258 when swapped.
template <class T>
T ReadSample(const unsigned char* p, bool swap)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, p, sizeof(T));
    if (swap) {
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i) {
            std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        }
    }
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <class T>
void Convert(std::vector<float>& out, const unsigned char* samples, std::uint32_t count, bool swap, double scale,
             double offset, double full)
{
    out.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const double v = static_cast<double>(ReadSample<T>(samples + i * sizeof(T), swap));
        // A scale other than 0 is a plain factor and ignores the offset. With scale 0 the result
        // is decibels below full scale: for unsigned bytes 255 gives 0 and 51 about -14. The
        // offset moves signed samples to a range starting at 0; the lowest possible sample gives
        // minus infinity.
        out[i] = scale != 0.0 ? static_cast<float>(v * scale)
                              : static_cast<float>(20.0 * std::log10((v + offset) / full));
    }
}

} // namespace

// The later initialisers read m_record, so the class must declare it before m_samples and
// m_sampleBytes. A buffer shorter than the head gives an empty object.
CESRawSamples::CESRawSamples(const sRawSamplesRecord* record, std::size_t length)
    : m_head{},
      m_record(record != nullptr && length >= kHeadSize ? &m_head : nullptr),
      m_samples(m_record != nullptr ? reinterpret_cast<const unsigned char*>(record) + kHeadSize : nullptr),
      m_sampleBytes(m_record != nullptr ? length - kHeadSize : 0)
{
    if (m_record != nullptr) {
        std::memcpy(&m_head, record, kHeadSize);
    }
}

// The pointer must be aimed at this object's own head; a memberwise copy would keep pointing into
// the other object and dangle once that is gone. Assignment follows the same rule.
CESRawSamples::CESRawSamples(const CESRawSamples& other)
    : m_head(other.m_head),
      m_record(other.m_record != nullptr ? &m_head : nullptr),
      m_samples(other.m_samples),
      m_sampleBytes(other.m_sampleBytes)
{
}

CESRawSamples& CESRawSamples::operator=(const CESRawSamples& other)
{
    m_head = other.m_head;
    m_record = other.m_record != nullptr ? &m_head : nullptr;
    m_samples = other.m_samples;
    m_sampleBytes = other.m_sampleBytes;
    return *this;
}

std::uint32_t CESRawSamples::GetSampleCount() const
{
    if (m_record == nullptr) {
        return 0;
    }
    const std::size_t width = SampleWidth(m_head.SampleType);
    if (width == 0) {
        return 0;
    }
    const std::uint32_t count = m_head.SampleCount;
    // Guards against a head that announces more than the buffer holds: 1000 sample bytes of width
    // 2 fit 500 samples, so an announced 600 becomes 500. A partial sample at the end is dropped.
    const std::uint64_t fit = m_sampleBytes / width;
    return fit < count ? static_cast<std::uint32_t>(fit) : count;
}

double CESRawSamples::GetSampleWindowEnd() const
{
    if (m_record == nullptr || m_head.SampleRate == 0.0) {
        return 0.0;
    }
    // Uses the announced count, not the limited one from GetSampleCount. First sample 100 with 900
    // samples at 1000 per second ends at 1.0 seconds.
    const std::uint32_t end = m_head.FirstSample + m_head.SampleCount;
    return static_cast<double>(end) / m_head.SampleRate;
}

CZAVTime CESRawSamples::GetStartTime() const
{
    CZAVTime start;
    if (m_record == nullptr) {
        return start;
    }
    SYSTEMTIME raw;
    // Copied out because the packed head gives its members no alignment guarantee.
    std::memcpy(&raw, &m_head.Time, sizeof raw);
    const CZAVTime t(SystemTimeToTimeValue(raw));
    TimeAtFirstReference(start, m_head.TimeReferenceMode, t, 0.0, GetSampleWindowEnd());
    return start;
}

void CESRawSamples::GetSamples(std::vector<float>& out) const
{
    if (m_record == nullptr) {
        out.clear();
        return;
    }
    const std::int32_t type = m_head.SampleType;
    // An unknown type returns before the output is touched, so the vector keeps its old contents,
    // whereas an object without a record clears it.
    if (SampleWidth(type) == 0) {
        return;
    }
    const std::uint32_t n = GetSampleCount();
    const double s = m_head.Scale;
    const bool swap = (m_head.Flags & 1u) != 0;
    // One-byte samples have no byte order, so the swap flag is not passed on for them. For signed
    // types the offset is half the range: a 16-bit sample of 0 becomes 32768 of 65535, about -6
    // decibels.
    switch (type) {
    case 1: Convert<std::uint8_t>(out, m_samples, n, false, s, 0.0, 255.0); break;
    case 2: Convert<std::uint16_t>(out, m_samples, n, swap, s, 0.0, 65535.0); break;
    case 4: Convert<std::uint32_t>(out, m_samples, n, swap, s, 0.0, 4294967295.0); break;
    case -1: Convert<std::int8_t>(out, m_samples, n, false, s, 128.0, 255.0); break;
    case -2: Convert<std::int16_t>(out, m_samples, n, swap, s, 32768.0, 65535.0); break;
    case -4: Convert<std::int32_t>(out, m_samples, n, swap, s, 2147483648.0, 4294967295.0); break;
    default: break;
    }
}

void RawDataRecordFromCompact(sRawDataRecordFull* out, const sRawDataRecord* compact)
{
    if (out == nullptr || compact == nullptr) {
        return;
    }
    std::memset(static_cast<void*>(out), 0, sizeof *out);
    // The compact record's ObsId is not carried over; the id stays -1 for the caller to fill in.
    out->Id = -1;
    SYSTEMTIME time;
    std::memcpy(&time, &compact->Time, sizeof time);
    sTimeValue value;
    CZAVTime(SystemTimeToTimeValue(time)).GetTimeValue(value);
    std::memcpy(&out->Time, &value, sizeof value);
    out->Flags = compact->Flags;
    out->Carried24 = compact->Carried24;
    out->Carried28 = compact->Carried28;
    out->DecoderType = compact->DecoderType;
    out->PingNumber = compact->PingNumber;
    out->SoundVelocity = compact->SoundVelocity;
    out->SampleRate = compact->SampleRate;
    out->DatagramLength = compact->DatagramLength;
}

// The output is not cleared first: ObsId and the small reserved fields keep the caller's bytes, so
// they need to be set separately. SYSTEMTIME resolves milliseconds, so any finer part of the wide
// time is lost.
void ConvertToRawDataRecord(sRawDataRecord* out, const sRawDataRecordFull* wide)
{
    if (out == nullptr || wide == nullptr) {
        return;
    }
    sTimeValue value;
    std::memcpy(&value, &wide->Time, sizeof value);
    const SYSTEMTIME time = TimeToSystemTime(CZAVTime(value));
    std::memcpy(&out->Time, &time, sizeof time);
    out->Flags = wide->Flags;
    out->Carried24 = wide->Carried24;
    out->Carried28 = wide->Carried28;
    out->DecoderType = wide->DecoderType;
    out->PingNumber = wide->PingNumber;
    out->SoundVelocity = wide->SoundVelocity;
    out->SampleRate = wide->SampleRate;
    out->DatagramLength = wide->DatagramLength;
    std::memset(out->Reserved64, 0, sizeof out->Reserved64);
}

// The side-scan channel: timing, 16-bit sample arithmetic (or forwarding to
// the amplitude container), fixed-point resampling, the big-endian record
// and the little-endian stored form.
#include "libraries/decode/side_scan_channel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "libraries/decode/byte_order.h"
#include "libraries/decode/saturating_cast.h"

// The fixed part and the sample words are copied with memcpy in both directions, so another byte
// order would change the stored form without any error.
static_assert(std::endian::native == std::endian::little, "stored side-scan forms are the host's little-endian order");

namespace {

// GetStoredSize adds this part as a literal 24, so a change to the struct has to be made there
// too.
constexpr std::size_t kFixedSize = sizeof(sStoredSideScanChannel);
constexpr std::size_t kRecordHeader = 44;

// `count` 16-bit words at p as they lie in memory: the `held` values first,
// zeros for the rest; the end of what was written.
template <class T>
uint8_t* WriteWords(uint8_t* p, const T* values, INT_PTR held, int count)
{
    static_assert(sizeof(T) == 2, "16-bit words");
    // A negative count becomes 0 before the conversion to an unsigned size, and a negative `held`
    // is treated the same way below.
    const std::size_t total = count > 0 ? static_cast<std::size_t>(count) : 0u;
    const std::size_t have = std::min<std::size_t>(total, held > 0 ? static_cast<std::size_t>(held) : 0u);
    if (have > 0) std::memcpy(p, values, 2 * have);
    if (total > have) std::memset(p + 2 * have, 0, 2 * (total - have));
    return p + 2 * total;
}

uint16_t Clamp16(double v)
{
    // Out-of-range values stop at the limits: 70000 gives 65535 and -3 gives 0. Low16 below wraps
    // instead.
    return Zav::saturating_cast<uint16_t>(v);
}

// Truncated toward zero, then the low 16 bits.
uint16_t Low16(double v)
{
    // 70000 gives 4464 and -1 gives 65535. Going through int64_t first keeps the conversion
    // defined for values far outside 16 bits.
    return static_cast<uint16_t>(static_cast<uint64_t>(Zav::saturating_cast<int64_t>(v)));
}

}  // namespace

// Elements actually held. An amplitude container, when present, takes the place of samples here
// and in the accessors below; the sampleCount field is separate and can differ from this number.
int C6041SideScanChannelData::GetSampleCount() const
{
    return amplitudes ? amplitudes->GetSize() : static_cast<int>(samples.GetSize());
}

// A sampleCount of 0 is read as not set, and the held elements count instead.
int C6041SideScanChannelData::GetEffectiveCount() const
{
    if (sampleCount != 0) return sampleCount;
    return GetSampleCount();
}

// The duration is in microseconds: 1000 samples in 100000 give 10000 per second. A duration of 0
// gives 0 rather than a division by zero.
double C6041SideScanChannelData::GetSampleRate() const
{
    if (duration == 0) return 0.0;
    return GetEffectiveCount() / (duration / 1000000.0);
}

int C6041SideScanChannelData::GetDelaySamples() const
{
    if (delay == 0) return 0;
    // Adding 0.5 before the truncation rounds to the nearest sample: a delay of 2500 microseconds
    // at 10000 samples per second gives 25.
    const uint32_t d = Zav::saturating_cast<uint32_t>(GetSampleRate() * (delay / 1000000.0) + 0.5);
    return static_cast<int>(std::min<uint32_t>(d, 0x7FFFFFFFu));
}

// Derives the stored timing from a sample rate and a delay in seconds. 1000 samples at 10000 per
// second without delay give a duration of 100000; with a sound speed of 1500 the range is 0.1 *
// 1500 * 0.5 = 75, the half standing for the way out and back.
void C6041SideScanChannelData::Setup(uint16_t count, double sampleRate, double delaySeconds, uint16_t soundSpeed)
{
    if (amplitudes) {
        amplitudes->Resize(count);
    } else {
        samples.SetSize(count);
    }
    sampleCount = count;
    delay = Zav::saturating_cast<uint32_t>(delaySeconds * 1000000.0);
    duration = sampleRate == 0.0 ? 0u : Zav::saturating_cast<uint32_t>(count * 1000000.0 / sampleRate);
    const uint32_t total = duration + delay;
    range = static_cast<float>(total * 0.000001 * soundSpeed * 0.5);
}

// Leaves duration and range alone, so the rate GetSampleRate reports changes with the count.
// SetSampleCountKeepSpacing scales both instead.
void C6041SideScanChannelData::SetSampleCount(uint16_t n)
{
    if (amplitudes) {
        amplitudes->Resize(n);
    } else {
        samples.SetSize(n);
    }
    auxSamples.SetSize(n);
    sampleCount = n;
}

// Shortens the storage to sampleCount and never lengthens it. A sampleCount of 0 empties it,
// although GetEffectiveCount reads that value as not set.
void C6041SideScanChannelData::TrimToCount()
{
    if (samples.GetSize() > sampleCount) samples.SetSize(sampleCount);
    if (amplitudes && amplitudes->GetSize() > sampleCount) amplitudes->Resize(sampleCount);
}

// Cuts or extends the channel at its far end. Going from 1000 to 500 samples halves duration and
// range, so the sample rate stays the same. FALSE also comes back when the count is already n.
BOOL C6041SideScanChannelData::SetSampleCountKeepSpacing(int n)
{
    const int old = GetEffectiveCount();
    if (n == old || n < 0 || n > 65535) return FALSE;
    // Without any old samples there is nothing to scale by, so duration and range stay as they
    // are.
    const double ratio = old == 0 ? 1.0 : static_cast<double>(n) / old;
    if (amplitudes) {
        amplitudes->Resize(n);
    } else {
        const INT_PTR before = samples.GetSize();
        samples.SetSize(n);
        for (INT_PTR i = before; i < n; ++i) samples[i] = 0;
    }
    sampleCount = static_cast<uint16_t>(n);
    duration = Zav::saturating_cast<uint32_t>(duration * ratio + 0.5);
    range = static_cast<float>(range * ratio);
    return TRUE;
}

// Spreads the same time over n samples: duration and range are not touched, so the sample rate
// follows the count. 16-bit samples are interpolated linearly on an integer grid.
BOOL C6041SideScanChannelData::Resample(unsigned int n)
{
    if (n == 0 || n > 65535) return FALSE;
    if (amplitudes) {
        amplitudes->Resample(static_cast<int>(n));
        sampleCount = static_cast<uint16_t>(n);
        return TRUE;
    }
    if (samples.GetSize() > 65535) samples.SetSize(65535);
    const uint32_t old = sampleCount;
    if (n == old) return TRUE;
    uint64_t A = 0;
    uint64_t B = 0;
    if (n > old) {
        B = 65535;
        // A is the step between outputs and B the step between inputs on a common grid, the larger
        // step being 65535. From 100 to 200 samples A is 32768 and B 65535. With old above 0 and
        // both counts at most 65535 neither step can be 0, which the division by B and the advance
        // of p rely on.
        A = static_cast<uint64_t>(old) * 65536u / n;
    } else {
        A = 65535;
        B = static_cast<uint64_t>(n) * 65536u / old;
    }
    std::vector<uint32_t> in(old, 0);
    // Positions that sampleCount announces but samples does not hold enter the interpolation as 0.
    for (uint32_t j = 0; j < old && j < static_cast<uint32_t>(samples.GetSize()); ++j) in[j] = samples[j];
    std::vector<uint16_t> scratch(n + 10, 0);
    std::size_t written = 0;
    if (old > 0) {
        scratch[0] = static_cast<uint16_t>(in[0]);
        written = 1;
        uint64_t p = A;
        for (uint32_t j = 1; j < old && written < scratch.size(); ++j) {
            const uint64_t pos = j * B;
            // Emits the outputs that lie before input j, between it and its predecessor. The bound
            // on written keeps a rounding surplus inside the ten spare elements; the first n are
            // copied out below.
            while (p < pos && written < scratch.size()) {
                const uint64_t d = pos - p;
                const uint64_t cur = in[j];
                const uint64_t prev = in[j - 1];
                // The two cases keep the unsigned differences from wrapping. The division
                // truncates, so results lean toward cur: between 10 and 20, with d = 32767 and B =
                // 65535, 4 is subtracted and 16 results.
                const uint64_t v = cur >= prev ? cur - ((cur - prev) * d) / B : cur + ((prev - cur) * d) / B;
                scratch[written++] = static_cast<uint16_t>(v);
                p += A;
            }
        }
        // Upsampling: grid positions at or past the last input hold it,
        // rather than dropping the tail to 0.
        if (n > old) {
            for (std::size_t i = written; i < n; ++i) scratch[i] = static_cast<uint16_t>(in[old - 1]);
        }
    }
    samples.SetSize(n);
    for (unsigned i = 0; i < n; ++i) samples[i] = scratch[i];
    if (auxSamples.GetSize() > static_cast<INT_PTR>(n)) auxSamples.SetSize(n);
    sampleCount = static_cast<uint16_t>(n);
    return TRUE;
}

double C6041SideScanChannelData::GetSample(int i) const
{
    if (amplitudes) {
        if (i < 0 || i >= amplitudes->GetSize()) AfxThrowInvalidArgException();
        return amplitudes->GetAt(i);
    }
    return samples.GetAt(i);
}

void C6041SideScanChannelData::SetSample(int i, double v)
{
    if (amplitudes) {
        if (i < 0 || i >= amplitudes->GetSize()) AfxThrowInvalidArgException();
        amplitudes->SetAt(i, v);
        return;
    }
    // A value outside 16 bits wraps here, whereas Multiply and AddOffset clamp.
    samples.SetAt(i, Low16(v));
}

// Covers all held elements, while Multiply and AddOffset stop at sampleCount.
void C6041SideScanChannelData::Fill(uint16_t v)
{
    if (amplitudes) {
        amplitudes->Fill(v);
        return;
    }
    const INT_PTR size = samples.GetSize();
    if (v == 0 && size > 0) {
        std::memset(samples.GetData(), 0, static_cast<std::size_t>(size) * sizeof(WORD));
        return;
    }
    for (INT_PTR i = 0; i < size; ++i) samples[i] = v;
}

void C6041SideScanChannelData::Multiply(double f)
{
    if (amplitudes) {
        amplitudes->Multiply(f);
        return;
    }
    // The smaller of the two counts bounds the loop. A sampleCount of 0 therefore changes nothing,
    // unlike in methods that use GetEffectiveCount.
    const INT_PTR count = std::min<INT_PTR>(sampleCount, samples.GetSize());
    // Rounds to nearest with halves going up: 3 * 1.5 = 4.5 becomes 5. A negative product ends at
    // 0.
    for (INT_PTR i = 0; i < count; ++i) samples[i] = Clamp16(std::floor(samples[i] * f + 0.5));
}

void C6041SideScanChannelData::AddOffset(int o)
{
    if (amplitudes) {
        amplitudes->Add(o);
        return;
    }
    const INT_PTR count = std::min<INT_PTR>(sampleCount, samples.GetSize());
    for (INT_PTR i = 0; i < count; ++i) {
        // The 64-bit sum cannot overflow for any int offset: 10 with an offset of -20 gives 0.
        samples[i] = static_cast<WORD>(std::clamp<int64_t>(static_cast<int64_t>(samples[i]) + o, 0, 65535));
    }
}

// The storage grows by k while sampleCount, delay and duration stay. With 1000 samples and k = 10
// it holds 1010, and a following TrimToCount drops the last ten, which leaves the samples shifted.
void C6041SideScanChannelData::InsertAtStart(double v, int k)
{
    if (k <= 0) return;
    if (amplitudes) {
        amplitudes->InsertAtFront(v, k);
        return;
    }
    samples.InsertAt(0, Low16(v), k);
}

BOOL C6041SideScanChannelData::Reverse()
{
    if (amplitudes) {
        amplitudes->Reverse();
        return TRUE;
    }
    INT_PTR m = sampleCount != 0 ? sampleCount : samples.GetSize();
    m = std::min(m, samples.GetSize());
    std::reverse(samples.GetData(), samples.GetData() + m);
    if (hasAuxSamples) {
        // The auxiliary samples are turned over the same leading part, so that equal indices still
        // belong together.
        const INT_PTR ma = std::min(m, auxSamples.GetSize());
        std::reverse(auxSamples.GetData(), auxSamples.GetData() + ma);
    }
    reversed = !reversed;
    return TRUE;
}

// The first call fixes the container's element kind; later calls write through SetAt into whatever
// container exists. sampleCount is not updated here.
void C6041SideScanChannelData::SetAmplitudes(const uint32_t* first, const uint32_t* last)
{
    const int count = static_cast<int>(last - first);
    if (!amplitudes) {
        amplitudes = std::make_unique<C6041SidescanAmplitudeInt32>(first, last);
        return;
    }
    if (amplitudes->GetSize() < count) amplitudes->Resize(count);
    for (int i = 0; i < count; ++i) amplitudes->SetAt(i, first[i]);
}

void C6041SideScanChannelData::SetAmplitudes(const float* first, const float* last)
{
    const int count = static_cast<int>(last - first);
    if (!amplitudes) {
        amplitudes = std::make_unique<C6041SidescanAmplitudeFloat>(first, last);
        return;
    }
    if (amplitudes->GetSize() != count) amplitudes->Resize(count);
    for (int i = 0; i < count; ++i) amplitudes->SetAt(i, first[i]);
}

double C6041SideScanChannelData::GetMax(int first, int last) const
{
    int ignored = 0;
    return GetMaxWithIndex(&ignored, first, last);
}

// In 16-bit samples a last of 0, or one at or past sampleCount, means the end of the channel.
double C6041SideScanChannelData::GetMaxWithIndex(int* index, int first, int last) const
{
    if (amplitudes) {
        return amplitudes->GetMaxWithIndex(index, static_cast<unsigned>(first), static_cast<unsigned>(last));
    }
    const int end = (last == 0 || last >= sampleCount) ? sampleCount - 1 : last;
    uint16_t best = 0;
    for (int i = first; i <= end; ++i) {
        const uint16_t v = samples.GetAt(i);
        // The strict comparison reports the first of equal peaks: 5, 9, 9 gives index 1. If no
        // sample exceeds 0, *index is not written, so the caller must set it beforehand.
        if (v > best) {
            best = v;
            if (index) *index = i;
        }
    }
    return best;
}

// The limits may come in either order, and a larger limit of 0 stands for the whole channel. For
// 16-bit samples an empty span returns 65535.
double C6041SideScanChannelData::GetMin(int a, int b) const
{
    if (amplitudes) return amplitudes->GetMin(static_cast<unsigned>(a), static_cast<unsigned>(b));
    const int lo = std::min(a, b);
    int hi = std::max(a, b);
    if (hi == 0 || hi >= sampleCount) hi = sampleCount - 1;
    uint16_t least = 65535;
    for (int i = lo; i <= hi; ++i) least = std::min<uint16_t>(least, samples.GetAt(i));
    return least;
}

double C6041SideScanChannelData::GetMean(int a, int b) const
{
    if (amplitudes) return amplitudes->GetMean(static_cast<unsigned>(a), static_cast<unsigned>(b));
    const int lo = std::min(a, b);
    int hi = std::max(a, b);
    if (hi == 0 || hi >= sampleCount) hi = sampleCount - 1;
    const int64_t count = static_cast<int64_t>(hi) - lo + 1;
    if (count <= 0) return 0.0;
    // 32 bits suffice: 65535 samples of 65535 add up to 4294836225, just below the limit.
    uint32_t sum = 0;
    for (int i = lo; i <= hi; ++i) sum += samples.GetAt(i);
    return static_cast<uint16_t>(sum / static_cast<uint32_t>(count));
}

// Distance at the end of sample i, counted from transmission, so the delay enters both parts of
// the quotient. With 1000 samples, no delay and range 75, index 0 gives 0.075 and index 999 gives
// 75.
double C6041SideScanChannelData::GetSlantRange(int i) const
{
    const int n = GetEffectiveCount();
    if (i >= n) return 0.0;
    if (i < 0) i = 0;
    // Held as a double so that adding a very large delay cannot overflow an int.
    const double d = GetDelaySamples();
    return (i + d + 1.0) / (d + n) * range;
}

int C6041SideScanChannelData::GetSampleIndex(double r) const
{
    const int n = GetEffectiveCount();
    // Prevents a division by zero. The result 0 is also a valid index, so a caller cannot tell the
    // two cases apart.
    if (range == 0.0f || n == 0) return 0;
    const int d = GetDelaySamples();
    const int64_t i = Zav::saturating_cast<int64_t>(std::trunc((static_cast<double>(n) + d) * r / range + 0.5) - d);
    // Distances before the first sample give 0 and those beyond the range give the last index.
    return static_cast<int>(std::clamp<int64_t>(i, 0, n - 1));
}

double C6041SideScanChannelData::GetGroundRange(int i, double altitude) const
{
    if (i >= GetEffectiveCount()) return 0.0;
    const double r = GetSlantRange(i);
    const double sq = r * r - altitude * altitude;
    // Slant range 50 at altitude 30 gives 40. A sample nearer than the altitude has no ground
    // distance and gives 0 instead of the root of a negative number.
    return sq < 0.0 ? 0.0 : std::sqrt(sq);
}

double C6041SideScanChannelData::GetMaxGroundRange(double altitude) const
{
    return GetGroundRange(GetEffectiveCount() - 1, altitude);
}

double C6041SideScanChannelData::GetGroundRangeAt(double fraction, double altitude) const
{
    const int n = GetEffectiveCount();
    // The sign of the fraction is ignored. With 1000 samples, 0.5 and -0.5 both give index 499; a
    // fraction of 0 gives -1, which is raised to 0 below.
    const int64_t i = Zav::saturating_cast<int64_t>(std::fabs(fraction) * n + 0.5) - 1;
    if (i >= n) return 0.0;
    return GetGroundRange(static_cast<int>(std::max<int64_t>(i, 0)), altitude);
}

// Slant range of the first sample above 40 percent of the span's peak: with a peak of 1000, the
// first one over 400. Reading through GetSample and GetMax makes it work for both kinds of
// storage.
double C6041SideScanChannelData::FindFirstReturnRange(int first, int last) const
{
    if (first < 0 || last < 0) return 0.0;
    if (last == 0 || last >= sampleCount) last = sampleCount - 1;
    if (first >= last) return 0.0;
    const double peak = GetMax(first, last);
    const double threshold = 0.4 * peak;
    for (int i = first; i <= last; ++i) {
        // Because the comparison is strict, a span of zeros finds nothing and yields 0.0.
        if (GetSample(i) > threshold) return GetSlantRange(i);
    }
    return 0.0;
}

int C6041SideScanChannelData::GetStoredSize(uint16_t version) const
{
    const int n = sampleCount;
    const int c = hasAuxSamples ? 2 * n : 0;
    // Version 1 has no type byte ahead of 16-bit samples. 100 of them without auxiliary samples
    // take 224 bytes in version 1 and 225 in version 2.
    if (version == 1) return 24 + (amplitudes ? amplitudes->GetStoredSize() : 2 * n) + c;
    // Version 2: exactly what Write writes (the type byte is the container's own).
    if (version == 2) return 24 + (amplitudes ? amplitudes->GetStoredSize() : 1 + 2 * n) + c;
    return 0;
}

int C6041SideScanChannelData::Write(uint8_t* out, uint16_t version) const
{
    // The buffer's size is not passed in; the caller must provide GetStoredSize(2) bytes.
    if (out == nullptr || version != 2) return 0;
    const sStoredSideScanChannel fixed{side, sampleCount, delay, duration, auxValue, range, auxCode};
    std::memcpy(out, &fixed, kFixedSize);
    uint8_t* p = out + kFixedSize;
    if (amplitudes) {
        p = amplitudes->Write(p);
    } else {
        *p++ = 0;
        p = WriteWords(p, samples.GetData(), samples.GetSize(), sampleCount);
    }
    if (hasAuxSamples) p = WriteWords(p, auxSamples.GetData(), auxSamples.GetSize(), sampleCount);
    return static_cast<int>(p - out);
}

std::size_t C6041SideScanChannelData::GetStoredRecordSize(const uint8_t* in, std::size_t length, uint16_t version,
                                                          bool hasAux)
{
    if (in == nullptr || (version != 1 && version != 2)) return 0;
    // Version 2 needs one byte more because the type byte behind the fixed part is examined below.
    if (length < kFixedSize + (version == 2 ? 1u : 0u)) return 0;
    sStoredSideScanChannel fixed;
    std::memcpy(&fixed, in, kFixedSize);
    const std::size_t n = fixed.sampleCount;
    std::size_t size = kFixedSize;
    if (version == 1) {
        size += 2 * n;
    } else if (in[kFixedSize] == 0) {
        size += 1 + 2 * n;
    } else if (in[kFixedSize] == 1 || in[kFixedSize] == 2) {
        // Container values take four bytes each: 100 of them with auxiliary samples need 24 + 1 +
        // 400 + 200 = 625 bytes.
        size += 1 + 4 * n;
    } else {
        return 0;
    }
    if (hasAux) size += 2 * n;
    return size <= length ? size : 0;
}

int C6041SideScanChannelData::Read(const uint8_t* in, std::size_t length, uint16_t version)
{
    // The record does not say whether auxiliary samples follow, so hasAuxSamples must be set as it
    // was for writing before Read is called.
    const std::size_t size = GetStoredRecordSize(in, length, version, hasAuxSamples != 0);
    if (size == 0) return 0;
    sStoredSideScanChannel fixed;
    std::memcpy(&fixed, in, kFixedSize);
    const uint16_t n = fixed.sampleCount;
    const uint8_t* p = in + kFixedSize;
    std::unique_ptr<SamplesContainer> made;
    bool refilled = false;
    if (version == 2) {
        if (*p != 0) {
            // A container of the stored kind takes the values in place (the
            // record is whole, so nothing can fail after it); any other goes
            // to the factory, where type 1 throws before anything changes.
            refilled = amplitudes && amplitudes->AssignStored(p, n);
            if (!refilled) made = MakeSidescanAmplitude(p, n);
            p += 1 + 4 * static_cast<std::size_t>(n);
        } else {
            p += 1;
        }
    }
    side = fixed.side;
    sampleCount = n;
    delay = fixed.delay;
    duration = fixed.duration;
    auxValue = fixed.auxValue;
    range = fixed.range;
    auxCode = fixed.auxCode;
    if (made) {
        amplitudes = std::move(made);
    } else if (!refilled) {
        samples.SetSize(n);
        if (n != 0) std::memcpy(samples.GetData(), p, 2 * static_cast<std::size_t>(n));
        p += 2 * static_cast<std::size_t>(n);
    }
    auxSamples.SetSize(hasAuxSamples ? n : 0);
    if (hasAuxSamples && n != 0) {
        std::memcpy(auxSamples.GetData(), p, 2 * static_cast<std::size_t>(n));
        p += 2 * static_cast<std::size_t>(n);
    }
    return static_cast<int>(p - in);
}

uint32_t C6041SideScanChannelData::GetRecordDuration(const uint8_t* record, std::size_t length)
{
    if (record == nullptr || length < kRecordHeader || record[0] != 2 || record[1] != 72) return 0;
    // The word at 16 counts both sides together, so half of it belongs to each. The data is then
    // two blocks of n 16-bit words, 4n bytes.
    const uint32_t n = ReadBigEndian16(record + 16) / 2u;
    if (length < kRecordHeader + 4 * static_cast<std::size_t>(n)) return 0;
    const uint16_t rate = ReadBigEndian16(record + 22);
    uint32_t d = rate == 0 ? 0u : Zav::saturating_cast<uint32_t>(static_cast<double>(n) / rate * 1000000.0 + 0.5);
    const auto soundSpeed = static_cast<int16_t>(ReadBigEndian16(record + 20));
    if (n == 1024 && soundSpeed > 0) {
        const double slant = ReadBigEndian16(record + 26);
        // Two-way travel time over the record's range: 75 at a sound speed of 1500 gives 100000
        // microseconds. It replaces the duration from the sample rate when the two differ by more
        // than 100.
        const uint32_t a = Zav::saturating_cast<uint32_t>(2.0 * slant / soundSpeed * 1000000.0 + 0.5);
        // Both sides compared as unsigned 32-bit: a D below 100 always loses.
        if (a < d - 100u || a > d + 100u) d = a;
    }
    return d;
}

int C6041SideScanChannelData::ReadSideScanRecord(int sideIndex, const uint8_t* record, std::size_t length,
                                                 uint16_t version)
{
    if (record == nullptr || (sideIndex != 0 && sideIndex != 1) || (version != 1 && version != 2)) return 0;
    // The checks up to here and the length test below come before the first assignment, so a
    // refused record leaves the channel unchanged.
    if (length < kRecordHeader || record[0] != 2 || record[1] != 72) return 0;
    const uint16_t n = static_cast<uint16_t>(ReadBigEndian16(record + 16) / 2u);
    if (length < kRecordHeader + 4 * static_cast<std::size_t>(n)) return 0;
    side = static_cast<uint16_t>(sideIndex);
    delay = 0;
    sampleCount = n;
    duration = GetRecordDuration(record, length);
    auxValue = static_cast<float>(ReadBigEndian16(record + 24)) / 1000.0f;
    range = static_cast<float>(ReadBigEndian16(record + 26));
    auxCode = static_cast<float>(ReadBigEndian16(record + 30) & 0x3Fu);
    samples.SetSize(n);
    auxSamples.SetSize(hasAuxSamples ? n : 0);
    // The record brings no auxiliary samples, so values from an earlier use are cleared.
    if (auxSamples.GetSize() > 0) std::memset(auxSamples.GetData(), 0, static_cast<std::size_t>(auxSamples.GetSize()) * 2);
    const uint8_t* block = record + kRecordHeader + (sideIndex == 0 ? 0 : 2 * static_cast<std::size_t>(n));
    for (uint16_t j = 0; j < n; ++j) {
        const uint16_t v = ReadBigEndian16(block + 2 * static_cast<std::size_t>(j));
        // Side 0 is turned around while copying: with n = 4 its first word lands at index 3. Side
        // 1 keeps the record's order.
        samples[sideIndex == 0 ? n - 1 - j : j] = v;
    }
    if (n == 0) return 4;
    // Counts two bytes beyond the side's samples, which this method neither reads nor requires to
    // be present.
    return sideIndex == 0 ? 46 + 2 * n : 46 + 4 * n;
}

C6041SideScanChannelData& C6041SideScanChannelData::Copy(const C6041SideScanChannelData& other)
{
    if (this == &other) return *this;
    // A container of the other's kind takes its values in place; any other
    // is replaced by a clone, made before anything changes.
    const bool refilled = other.amplitudes && amplitudes && amplitudes->AssignFrom(*other.amplitudes);
    std::unique_ptr<SamplesContainer> clone =
        other.amplitudes && !refilled ? other.amplitudes->Clone() : nullptr;
    side = other.side;
    delay = other.delay;
    duration = other.duration;
    auxValue = other.auxValue;
    range = other.range;
    auxCode = other.auxCode;
    sampleCount = other.sampleCount;
    // The flag has to travel with auxSamples, since Write and GetStoredSize go by it and not by
    // the array's size.
    hasAuxSamples = other.hasAuxSamples;
    reversed = other.reversed;
    if (clone) {
        amplitudes = std::move(clone);
    } else if (!refilled) {
        samples.Copy(other.samples);
    }
    auxSamples.Copy(other.auxSamples);
    return *this;
}

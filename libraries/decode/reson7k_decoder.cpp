// The Reson 7k record handlers: sonar settings, water column (plain and
// compressed) and the two snippet records, each checked against the length
// before its target is written.
#include "libraries/decode/reson7k_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "libraries/decode/little_endian_fields.h"

namespace {

using Zav::Decode::LittleEndian::F32;
using Zav::Decode::LittleEndian::U16;
using Zav::Decode::LittleEndian::U32;

// The first four are offsets from the start of the record that double as the smallest length their
// handler accepts; for 7000, the f32 at 210 ends at 214.
constexpr int k7000Size = 214;
constexpr int k7018Samples = 116;
constexpr int k7028Descriptors = 110;
constexpr int k7042Beams = 108;
constexpr int kDescriptorSize = 14;

// Samples of a snippet descriptor: last - first + 1 in 32 bits, 0 when both
// are 0.
uint32_t SnippetCount(const uint8_t* descriptor)
{
    const uint32_t first = U32(descriptor + 2);
    const uint32_t last = U32(descriptor + 10);
    // Unsigned arithmetic wraps: 100 to 149 gives 50, but an inverted 10 to 5 gives 4294967292,
    // which the length check in DecodeRecord7028 then refuses.
    return first == 0 && last == 0 ? 0u : last - first + 1u;
}

// A calibrated value as the 16-bit amplitude: the low 16 bits of
// trunc((v + 128) * 256); no number, or a value whose truncation does not fit
// 64 bits, gives 0.
uint16_t CalibratedValue(float v)
{
    // For example -30.5 gives 97.5 * 256 = 24960. Values outside -128 to just under 128 wrap
    // instead of clamping: 128.0 gives 65536, whose low 16 bits are 0.
    const double t = std::trunc((static_cast<double>(v) + 128.0) * 256.0);
    // Converting a double outside the int64_t range is undefined behaviour, so this test has to
    // come before the cast.
    if (std::isnan(t) || std::fabs(t) >= 9.2233720368547758e18)
        return 0;
    return static_cast<uint16_t>(static_cast<uint64_t>(static_cast<int64_t>(t)));
}

}  // namespace

bool CReson7kCalibratedSnippets::Init(const uint8_t* record, int length)
{
    // 113 bytes is the size with no descriptors, so passing this makes the fixed reads at 72, 78
    // and 80 valid.
    if (record == nullptr || length <= 112)
        return false;
    const int n = U16(record + 78);
    if (length < RequiredSize(n))
        return false;
    // The view keeps pointers into the caller's bytes, so the record must outlive it. Members are
    // set only after both checks; a failed Init leaves them as they were.
    m_record = record;
    m_length = length;
    m_header = record + kReson7kFrameSize;
    m_samples = record + RequiredSize(n);
    // Rounded down to whole floats: with 2 descriptors the samples start at 141, so a 150-byte
    // record has 2 samples and one byte left over.
    m_sampleCount = (length - RequiredSize(n)) / 4;
    return true;
}

bool CReson7kCalibratedSnippets::IsValid() const
{
    // The null test makes a view that was never initialised invalid; the other getters have no
    // such test and need a successful Init first.
    return m_record != nullptr && m_record[80] == 0;
}

uint32_t CReson7kCalibratedSnippets::GetPingNumber() const
{
    return U32(m_record + 72);
}

int CReson7kCalibratedSnippets::GetBeamCount() const
{
    return U16(m_record + 78);
}

const uint8_t* CReson7kCalibratedSnippets::GetDescriptor(int i) const
{
    // The index is not checked; callers keep it from 0 to below GetBeamCount, the range whose
    // bytes Init has verified.
    return m_record + 113 + kDescriptorSize * static_cast<int64_t>(i);
}

float CReson7kCalibratedSnippets::GetSample(int64_t k) const
{
    if (k < 0 || k >= m_sampleCount)
        throw std::out_of_range("");
    return F32(m_samples + 4 * k);
}

int CReson7kDecoder::Decode(const uint8_t* record, int length)
{
    if (record == nullptr || length < kReson7kFrameSize)
        return kNotDecoded;
    // The length is at least 64 here, so the cast cannot turn a negative into a large number.
    // Bytes beyond the size field are accepted, and the handlers check against the length, not
    // that field.
    if (static_cast<uint32_t>(length) < U32(record + 8))
        return kNotDecoded;
    switch (U32(record + 32)) {
    case 7000: return DecodeRecord7000(record, length);
    case 7018: return DecodeRecord7018(record, length);
    case 7028: return DecodeRecord7028(record, length);
    case 7042: return DecodeRecord7042(record, length);
    case 7058: return DecodeRecord7058(record, length);
    default: return kNotDecoded;  // 7008 and every other type
    }
}

int CReson7kDecoder::DecodeRecord7000(const uint8_t* record, int length)
{
    if (m_image == nullptr || record == nullptr || length < k7000Size)
        return kNotDecoded;
    m_image->sampleRate = F32(record + 82);
    m_image->soundSpeed = F32(record + 210);
    return kSettingsTaken;
}

int CReson7kDecoder::DecodeRecord7018(const uint8_t* record, int length)
{
    if (m_ping == nullptr || record == nullptr || length < k7018Samples)
        return kNotDecoded;
    const int64_t N = U16(record + 78);
    const int64_t S = U32(record + 80);
    // In 64 bits the product cannot overflow, even with the largest 16-bit N and 32-bit S.
    if (k7018Samples + 4 * N * S > length)
        return kNotDecoded;
    if (N == 0) {
        m_ping->Resize(0, -1);
        return kNotDecoded;
    }
    if (N * S > kReson7kMaxPingValues)
        return kNotDecoded;
    m_ping->Resize(static_cast<int>(N), static_cast<int>(S));
    const uint8_t* e = record + k7018Samples;
    const int64_t total = N * S;
    // Samples of all beams are interleaved: with N = 3, element 7 goes to beam 1, sample 2. Each
    // element takes 4 bytes, of which the first two are used.
    for (int64_t k = 0; k < total; ++k, e += 4)
        m_ping->beams[static_cast<size_t>(k % N)]->samples[static_cast<size_t>(k / N)] = U16(e);
    return kDataDecoded;
}

int CReson7kDecoder::DecodeRecord7028(const uint8_t* record, int length)
{
    if (m_image == nullptr || record == nullptr || length < k7028Descriptors)
        return kNotDecoded;
    const int N = U16(record + 78);
    if (record[80] == 0) {
        // Descriptors and every snippet must lie inside the record.
        int64_t need = k7028Descriptors + int64_t{kDescriptorSize} * N;
        // The descriptors must be known to fit before the loop reads their sample ranges; only
        // then can the total be checked.
        if (need > length)
            return kNotDecoded;
        for (int i = 0; i < N; ++i)
            need += 2 * int64_t{SnippetCount(record + k7028Descriptors + kDescriptorSize * i)};
        if (need > length)
            return kNotDecoded;
    }
    m_image->pingNumber = static_cast<int32_t>(U32(record + 72));
    m_image->amplitudeMode = 2;
    m_image->decoderType = 10011;
    m_image->soundSpeed = 0.0;
    m_image->sampleRate = 0.0;
    // A flagged record skips the length checks above because nothing past its header is read. The
    // image still takes the ping number and the fixed values.
    if (record[80] != 0) {
        m_image->SetBeamCount(0);
        return kNotDecoded;
    }
    m_image->SetBeamCount(N);
    const uint8_t* sample = record + k7028Descriptors + kDescriptorSize * N;
    for (int i = 0; i < N; ++i) {
        const uint8_t* d = record + k7028Descriptors + kDescriptorSize * i;
        const uint32_t first = U32(d + 2);
        const uint32_t detection = U32(d + 6);
        // The cast fits: the checks above bound all the snippets together by the record length.
        const int count = static_cast<int>(SnippetCount(d));
        CBeamImage& beam = *m_image->beams[i];
        beam.reversed = 0;
        beam.beamAngle = 0.0f;
        beam.detectedRange = static_cast<float>(static_cast<double>(detection) * 0.5);
        beam.beamNumber = U16(d) + 1;
        // Relative to the snippet's start: first 100 and detection 120 give 20. A detection of 90
        // wraps and comes out as -10.
        beam.centerSample = static_cast<int32_t>(detection - first);
        beam.sampleCount = count;
        beam.SetSamples(count, reinterpret_cast<const uint16_t*>(sample));
        sample += 2 * static_cast<int64_t>(count);
    }
    return kDataDecoded;
}

int CReson7kDecoder::DecodeRecord7042(const uint8_t* record, int length)
{
    if (m_ping == nullptr || record == nullptr || length < k7042Beams)
        return kNotDecoded;
    const int N = U16(record + 78);
    if (N == 0) {
        // No beams: the ping is emptied whatever the other counts say.
        m_ping->Resize(0, -1);
        return kNotDecoded;
    }
    const int64_t S = U32(record + 84);
    const uint32_t flags = U32(record + 88);
    const int64_t F = U32(record + 92);
    // Bits 8 to 11 switch the factor on and bits 4 to 7 hold it: 0x0230 gives 3. It can be 0,
    // which makes every beam empty.
    const int64_t D = (flags & 0x0F00u) != 0 ? (flags >> 4) & 0xFu : 1;
    // Bytes per element: flags 0 give 4, 0x4 gives 2 and 0x6 gives 1. The magnitude comes first
    // and the rest is stepped over.
    const int64_t element = ((flags & 0x4u) != 0 ? 1 : 2) * ((flags & 0x2u) != 0 ? 1 : 2);
    // Every beam is S * D values long whatever its block carries: declared
    // lengths beyond a beam's limit are refused before anything else.
    const int64_t values = S * D;
    // F is also tested alone because a factor of 0 would hide a huge F in the product.
    if (values > kReson7kMaxBeamValues || F > kReson7kMaxBeamValues || F * D > kReson7kMaxBeamValues)
        return kNotDecoded;
    // Every beam block must lie inside the record before the ping is touched.
    int64_t at = k7042Beams;
    // A dry run over the blocks, each a 6-byte header with its element count at +2, then the
    // elements. The write loop below repeats the same steps without checks.
    for (int b = 0; b < N; ++b) {
        if (at + 6 > length)
            return kNotDecoded;
        at += 6 + int64_t{U32(record + at + 2)} * element;
        if (at > length)
            return kNotDecoded;
    }
    if (N * values > kReson7kMaxPingValues)
        return kNotDecoded;
    m_ping->Resize(N, static_cast<int>(values));
    const bool eightBit = (flags & 0x4u) != 0;
    at = k7042Beams;
    for (int b = 0; b < N; ++b) {
        const int64_t n = U32(record + at + 2);
        const uint8_t* e = record + at + 6;
        // Advanced before the size test, so a beam that is skipped still leaves the next block's
        // offset right.
        at += 6 + n * element;
        std::vector<float>& out = m_ping->beams[static_cast<size_t>(b)]->samples;
        const int64_t size = static_cast<int64_t>(out.size());
        float* v = out.data();
        // A beam whose elements do not fit its array is not written; it holds
        // what a new beam of this size holds (Resize keeps the values of an
        // array whose size is unchanged, so they would be an earlier ping's).
        if (size < n * D) {
            std::fill(v, v + size, 0.0f);
            continue;
        }
        // With S = 100, D = 2, F = 10 and n = 50, the beam has 200 values: 20 leading, 100 from
        // elements, and 80 filled after them.
        const int64_t lead = std::min(F * D, size);
        std::fill(v, v + lead, -128.0f);
        int64_t k = lead;
        for (int64_t i = 0; i < n && k < size; ++i, e += element) {
            // Both widths land on one scale: 200 in 8 bits and 51200 in 16 bits both give 72. A
            // raw 0 gives -128, the same as the filler.
            const float value = eightBit ? static_cast<float>(e[0]) - 128.0f
                                         : static_cast<float>(U16(e)) / 256.0f - 128.0f;
            // The k < size tests matter because the lead was not counted when n * D was compared
            // with the size.
            for (int64_t r = 0; r < D && k < size; ++r, ++k)
                v[k] = value;
        }
        std::fill(v + k, v + size, -128.0f);
    }
    return kDataDecoded;
}

int CReson7kDecoder::DecodeRecord7058(const uint8_t* record, int length)
{
    if (m_image == nullptr)
        return kNotDecoded;
    CReson7kCalibratedSnippets view;
    if (!view.Init(record, length) || !view.IsValid())
        return kNotDecoded;
    m_image->pingNumber = static_cast<int32_t>(view.GetPingNumber());
    m_image->amplitudeMode = view.GetAmplitudeKind();
    m_image->decoderType = view.GetDecoderType();
    m_image->soundSpeed = view.GetSoundSpeed();
    m_image->sampleRate = view.GetSampleRate();
    const int N = view.GetBeamCount();
    m_image->SetBeamCount(N);
    // Here d walks the descriptors, i the image beams filled and k the samples used. A skipped
    // descriptor advances neither i nor k, so filled beams stay contiguous.
    int i = 0;
    int64_t k = 0;
    for (int d = 0; d < N; ++d) {
        const uint8_t* desc = view.GetDescriptor(d);
        const uint32_t first = U32(desc + 2);
        const uint32_t detection = U32(desc + 6);
        const uint32_t last = U32(desc + 10);
        if (first > last)
            continue;
        // Widened first, so a full 32-bit range cannot wrap to 0. Unlike in SnippetCount, first
        // and last both 0 count as one sample.
        const int64_t c = int64_t{last} - first + 1;
        // A beam needing more values than remain is the record running out of
        // samples: found before its samples are allocated.
        if (c > view.GetSampleCount() - k) {
            m_image->SetBeamCount(0);
            return kNotDecoded;
        }
        CBeamImage& beam = *m_image->beams[i++];
        beam.reversed = 0;
        beam.detectedRange = static_cast<float>(static_cast<double>(detection) * 0.5);
        beam.beamAngle = 0.0f;
        beam.beamNumber = U16(desc) + 1;
        beam.centerSample = static_cast<int32_t>(detection - first);
        beam.sampleCount = static_cast<int32_t>(c);
        // The array must have its c elements before GetData is called, since the loop writes
        // through that pointer unchecked.
        beam.SetSamples(static_cast<int>(c), nullptr);
        uint16_t* out = beam.samples.GetData();
        for (int64_t j = 0; j < c; ++j)
            out[j] = CalibratedValue(view.GetSample(k++));
    }
    return kDataDecoded;
}

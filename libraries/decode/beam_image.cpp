// Beams of a seabed image and the image's conversions: amplitude scale,
// extents, geometry from metric ranges or a beam record, gap filling and
// appending.
#include "libraries/decode/beam_image.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>

// Holds the beams of one ping and applies ping-wide scale, rate and geometry to them. The beam
// count is set first, then beam numbers and samples are filled; after that geometry can be merged
// in, range gaps filled and extents read. Beams dropped from an image go to its spare list and
// come back from there, so resizing, copying, appending and resetting all draw on one pool of
// owned objects. Ranges are half sample numbers and so depend on the sample rate: they are
// rescaled wherever two rates meet.
CBeamImage& CBeamImage::Copy(const CBeamImage& other)
{
    if (&other == this)
        return *this;
    beamNumber = other.beamNumber;
    reversed = other.reversed;
    centerSample = other.centerSample;
    sampleCount = other.sampleCount;
    detectedRange = other.detectedRange;
    txTiltAngle = other.txTiltAngle;
    beamAngle = other.beamAngle;
    if (other.samples.GetSize() == 0)
        samples.RemoveAt(0, samples.GetSize());  // keeps the storage
    else
        samples.Copy(other.samples);
    return *this;
}

// TakeBeam hands out spares without clearing them, so each number has to be zeroed here; a field
// added to the class needs resetting here too.
void CBeamImage::Recycle()
{
    beamNumber = reversed = centerSample = sampleCount = 0;
    detectedRange = txTiltAngle = beamAngle = 0.0f;
    samples.RemoveAt(0, samples.GetSize());
}

// With null data the samples already held stay: growing from 3 to 5 keeps three and adds two
// zeros. data must not point into this beam's own samples, as resizing may move them.
BOOL CBeamImage::SetSamples(int count, const uint16_t* data)
{
    if (count < 0)
        return FALSE;
    const INT_PTR old = samples.GetSize();
    if (count == 0) {
        samples.RemoveAt(0, old);  // empty, the storage kept for the next ping
        return TRUE;
    }
    samples.SetSize(count);
    for (INT_PTR k = old; k < count; ++k)
        samples[k] = 0;
    if (data != nullptr && count > 0)
        std::memcpy(samples.GetData(), data, sizeof(uint16_t) * static_cast<size_t>(count));
    return TRUE;
}

CMBEImage::CMBEImage() { Reset(); }

// Reset moves the beams to the spare list, so that one list then owns them all and the loop
// deletes each once.
CMBEImage::~CMBEImage()
{
    Reset();
    beams.RemoveAll();
    for (INT_PTR i = 0; i < m_spareBeams.GetSize(); ++i)
        delete m_spareBeams[i];
    m_spareBeams.RemoveAll();
}

CBeamImage* CMBEImage::TakeBeam()
{
    const INT_PTR n = m_spareBeams.GetSize();
    if (n == 0)
        return new CBeamImage();
    CBeamImage* beam = m_spareBeams[n - 1];
    m_spareBeams.RemoveAt(n - 1);
    return beam;
}

// Beams are moved last first, so A, B, C lie in the spare list as C, B, A, and TakeBeam, which
// takes from the end, returns A, B, C. Each position gets its old beam back, with sample storage
// already sized for it.
void CMBEImage::KeepBeams(INT_PTR from)
{
    const INT_PTR old = beams.GetSize();
    if (from >= old)
        return;
    // Room first: once the spare list has grown nothing can fail, so no beam
    // ends up in both lists.
    const INT_PTR spare = m_spareBeams.GetSize();
    m_spareBeams.SetSize(spare + (old - from));
    INT_PTR k = spare;
    for (INT_PTR i = old - 1; i >= from; --i) {
        CBeamImage* beam = beams[i];
        if (beam == nullptr) {
            continue;
        }
        beam->Recycle();
        m_spareBeams[k++] = beam;
    }
    m_spareBeams.RemoveAt(k, m_spareBeams.GetSize() - k);
    beams.RemoveAt(from, old - from);  // the list's storage is kept
}

void CMBEImage::Reset()
{
    pingNumber = 0;
    amplitudeScale = 1.0;
    amplitudeOffset = 0.0;
    sampleRate = 0.0;
    soundSpeed = 0.0;
    amplitudeMode = 0;
    decoderType = 0;
    SetBeamCount(0);
}

BOOL CMBEImage::SetBeamCount(int n)
{
    if (n < 0)
        return FALSE;
    const INT_PTR old = beams.GetSize();
    if (n > old) {
        // Room for all of them at once (a beam list grown one by one copies
        // itself over and over), then the beams, spare ones first.
        beams.SetSize(n);
        // Takes the empty slots out again, so the list holds no null placeholders while TakeBeam
        // allocates; the room made stays for Add.
        beams.RemoveAt(old, n - old);
        while (beams.GetSize() < n)
            beams.Add(TakeBeam());
    } else if (n < old) {
        KeepBeams(n);
    }
    return beams.GetSize() == n ? TRUE : FALSE;
}

CMBEImage& CMBEImage::Copy(const CMBEImage& other)
{
    if (&other == this)
        return *this;
    pingNumber = other.pingNumber;
    sampleRate = other.sampleRate;
    soundSpeed = other.soundSpeed;
    amplitudeScale = other.amplitudeScale;
    amplitudeOffset = other.amplitudeOffset;
    amplitudeMode = other.amplitudeMode;
    decoderType = other.decoderType;
    SetBeamCount(static_cast<int>(other.beams.GetSize()));
    for (INT_PTR i = 0; i < beams.GetSize(); ++i)
        beams[i]->Copy(*other.beams[i]);
    return *this;
}

void CMBEImage::Append(const CMBEImage& other)
{
    // Appending an image to itself would never end: the loop reads the other's size on each pass,
    // and each pass would enlarge it.
    if (&other == this)
        return;
    // The negated equality also treats a rate that is not a number as different, and two rates of
    // 0 skip the division. With 20000 here and 10000 there, a range of 250 becomes 500.
    const bool rescale = !(sampleRate == other.sampleRate);
    const double factor = rescale ? sampleRate / other.sampleRate : 1.0;
    for (INT_PTR i = 0; i < other.beams.GetSize(); ++i) {
        CBeamImage* beam = TakeBeam();
        beam->Copy(*other.beams[i]);
        if (rescale)
            beam->detectedRange = static_cast<float>(beam->detectedRange * factor);
        beams.Add(beam);
    }
}

void CMBEImage::SetAmplitudeScale(double minValue, double maxValue, int minRaw, int maxRaw)
{
    // Equal raw limits would divide by zero, and equal values would give a scale of 0, by which
    // the offset is then divided.
    if (maxRaw == minRaw || maxValue == minValue) {
        amplitudeScale = 1.0;
        amplitudeOffset = 0.0;
        return;
    }
    amplitudeScale = (maxValue - minValue) / (static_cast<double>(maxRaw) - minRaw);
    // GetAmplitude adds the offset before scaling, so it is in raw units. Mapping 0..65535 onto
    // -3276.8..3276.7 gives scale 0.1 and offset -32768: raw 0 yields -3276.8, raw 65535 yields
    // 3276.7.
    amplitudeOffset = minValue / amplitudeScale - minRaw;
}

double CMBEImage::GetAmplitude(uint16_t raw) const
{
    double v = (raw + amplitudeOffset) * amplitudeScale;
    if (amplitudeMode == 1 || amplitudeMode == 2) {
        // The logarithm of 0 is minus infinity; taking 1 gives a finite value, about -72.2 dB in
        // mode 1 and -96.3 dB in mode 2.
        if (v == 0.0)
            v = 1.0;
        return 20.0 * std::log10(v / (amplitudeMode == 1 ? 4095.0 : 65535.0));
    }
    return v;
}

void CMBEImage::GetExtents(double* minRange, double* maxRange, double* minAngle, double* maxAngle) const
{
    double lowRange = DBL_MAX, highRange = -DBL_MAX, lowAngle = DBL_MAX, highAngle = -DBL_MAX;
    if (beams.GetSize() == 0)
        lowRange = highRange = lowAngle = highAngle = 0.0;
    for (INT_PTR i = 0; i < beams.GetSize(); ++i) {
        const CBeamImage& b = *beams[i];
        // fmin and fmax return the other operand when one is not a number, so such a beam leaves
        // the extents alone.
        lowRange = std::fmin(lowRange, b.detectedRange);
        highRange = std::fmax(highRange, b.detectedRange);
        lowAngle = std::fmin(lowAngle, b.beamAngle);
        highAngle = std::fmax(highAngle, b.beamAngle);
    }
    if (minRange)
        *minRange = lowRange;
    if (maxRange)
        *maxRange = highRange;
    if (minAngle)
        *minAngle = lowAngle;
    if (maxAngle)
        *maxAngle = highAngle;
}

bool CMBEImage::HasGeometry() const
{
    double minRange, maxRange, minAngle, maxAngle;
    GetExtents(&minRange, &maxRange, &minAngle, &maxAngle);
    return (minRange != 0.0 || maxRange != 0.0) && (minAngle != 0.0 || maxAngle != 0.0);
}

bool CMBEImage::HasAngles() const
{
    for (INT_PTR i = 0; i < beams.GetSize(); ++i)
        if (beams[i]->beamAngle != 0.0f)
            return true;
    return false;
}

bool CMBEImage::SetBeamGeometry(const float* angles, const float* ranges, const uint32_t* beamNumbers, int count)
{
    if (soundSpeed == 0.0)
        return false;
    if (count > 0 && (angles == nullptr || ranges == nullptr))
        return false;
    if (sampleRate == 0.0)
        sampleRate = 1.0;
    // Sound covers a range r twice, so r * rate / speed is half the sample number: 75 m at 10000
    // Hz and 1500 m/s gives 500. With a rate of 1.0 the result is the one-way travel time, here
    // 0.05 s.
    const double factor = sampleRate / soundSpeed;
    if (count == beams.GetSize()) {
        for (INT_PTR i = 0; i < beams.GetSize(); ++i) {
            beams[i]->beamAngle = angles[i];
            beams[i]->detectedRange = static_cast<float>(ranges[i] * factor);
        }
        return true;
    }
    std::map<uint32_t, int> byNumber;
    // A number given twice keeps its last index. Without numbers, or with a negative count, the
    // map stays empty and the loop below zeroes every beam's angle and range.
    if (beamNumbers != nullptr)
        for (int j = 0; j < count; ++j)
            byNumber[beamNumbers[j]] = j;
    for (INT_PTR i = 0; i < beams.GetSize(); ++i) {
        CBeamImage& b = *beams[i];
        const auto found = byNumber.find(static_cast<uint32_t>(b.beamNumber));
        if (found == byNumber.end()) {
            b.beamAngle = 0.0f;
            b.detectedRange = 0.0f;
        } else {
            b.beamAngle = angles[found->second];
            b.detectedRange = static_cast<float>(ranges[found->second] * factor);
        }
    }
    return true;
}

bool CMBEImage::MergeBathymetry(const sMultibeamRecord* record, const sEchoSounderBeamEntry* entries,
                                double angleCorrection)
{
    if (record == nullptr)
        return false;
    sMultibeamRecord head;
    std::memcpy(&head, record, sizeof head);
    if (pingNumber != head.PingNumber)
        return false;
    const int count = head.BeamCount > 0 ? head.BeamCount : 0;
    if (count > 0 && entries == nullptr)
        return false;
    // The record's sound speed replaces the image's, but a sample rate already set stays and the
    // ranges are converted to it: with 20000 here and 10000 in the record, a Value1 of 500 becomes
    // 1000.
    soundSpeed = head.SoundVelocity;
    if (sampleRate == 0.0)
        sampleRate = head.SampleRate;
    const double factor = sampleRate / head.SampleRate;
    auto entryAt = [entries](int j) {
        sEchoSounderBeamEntry e;
        std::memcpy(&e, entries + j, sizeof e);
        return e;
    };
    auto take = [&](CBeamImage& b, const sEchoSounderBeamEntry& e) {
        // One correction, one sign: the angle is corrected the same way on
        // both paths.
        b.beamAngle = static_cast<float>(e.Value3 - angleCorrection);
        b.detectedRange = static_cast<float>(e.Value1 * factor);
        b.txTiltAngle = static_cast<float>(e.Value2);
    };
    if (head.BeamCount == beams.GetSize()) {
        for (int i = 0; i < count; ++i)
            take(*beams[i], entryAt(i));
        return true;
    }
    std::map<uint32_t, int> byNumber;
    for (int j = 0; j < count; ++j)
        byNumber[static_cast<uint32_t>(entryAt(j).BeamNumber)] = j;
    for (INT_PTR i = 0; i < beams.GetSize(); ++i) {
        CBeamImage& b = *beams[i];
        const auto found = byNumber.find(static_cast<uint32_t>(b.beamNumber));
        if (found == byNumber.end()) {
            b.beamAngle = 0.0f;
            b.detectedRange = 0.0f;
        } else {
            take(b, entryAt(found->second));
        }
    }
    return true;
}

// Keeps i at the last beam with a range while j looks for the next one, then fills the beams
// between them. Zeros before the first range or after the last stay, having a neighbour on one
// side only.
void CMBEImage::FillRangeGaps()
{
    const INT_PTR n = beams.GetSize();
    INT_PTR i = 0;
    while (i < n && beams[i]->detectedRange == 0.0f)
        ++i;
    for (INT_PTR j = i + 1; j < n; ++j) {
        if (beams[j]->detectedRange == 0.0f)
            continue;
        const INT_PTR gap = j - i;
        if (gap > 1) {
            const float r0 = beams[i]->detectedRange;
            const float a0 = beams[i]->beamAngle;
            // Ranges 100, 0, 0, 130 give a gap of 3 and a step of 10, so the middle beams become
            // 110 and 120. Their angles are replaced the same way, even if they were not 0.
            const float rangeStep = (beams[j]->detectedRange - r0) / static_cast<float>(gap);
            const float angleStep = (beams[j]->beamAngle - a0) / static_cast<float>(gap);
            for (INT_PTR k = i + 1; k < j; ++k) {
                const auto steps = static_cast<float>(k - i);
                beams[k]->detectedRange = steps * rangeStep + r0;
                beams[k]->beamAngle = steps * angleStep + a0;
            }
        }
        i = j;
    }
}

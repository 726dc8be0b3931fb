// Side-scan pings built from a multibeam ping's snippets: each beam's samples
// laid out along one channel per side, by detection range, by ground range or
// one beam after another. The beam values come from outside sonars, so every
// count, range and position is checked before it indexes anything.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "libraries/decode/beam_image.h"
#include "libraries/decode/saturating_cast.h"
#include "libraries/decode/side_scan_channel.h"
#include "libraries/decode/side_scan_line.h"

namespace {

constexpr int kPositions = 65535;       // positions 0 ... 65534
constexpr int kMaxSamples = 65535;      // a channel's count is 16 bits
constexpr double kVerticalBand = 5.0;   // degrees fed to both sides in mode 0

// The sums and counts of one accumulating builder, made on its first use and
// kept for the process; cleared at the start of every build.
struct WorkArrays {
    std::vector<uint64_t> sum = std::vector<uint64_t>(kPositions, 0);
    std::vector<uint32_t> count = std::vector<uint32_t>(kPositions, 0);
    int lowest = kPositions;
    int highest = 0;
    bool landed = false;

    // Only the positions the last build reached are zeroed: a build touches
    // lowest ... highest alone, and clearing all 65 535 every time would cost
    // more than most builds.
    void Clear()
    {
        if (landed) {
            std::fill(sum.begin() + lowest, sum.begin() + highest + 1, 0);
            std::fill(count.begin() + lowest, count.begin() + highest + 1, 0);
        }
        lowest = kPositions;
        highest = 0;
        landed = false;
    }

    // Adds a sample at a position given in double; positions outside
    // 0 ... 65534 (and NaN) are dropped.
    void Add(double position, uint16_t value)
    {
        if (!(position >= 0.0) || position > kPositions - 1) return;
        const int p = static_cast<int>(position);
        sum[p] += value;
        ++count[p];
        lowest = std::min(lowest, p);
        highest = std::max(highest, p);
        landed = true;
    }
};

WorkArrays& DetectionRangeWork()
{
    static WorkArrays work;
    return work;
}

WorkArrays& GroundRangeWork()
{
    static WorkArrays work;
    return work;
}

// The samples a beam may contribute: its sampleCount, but never more than it
// stores and none for a negative count.
int UsableSamples(const CBeamImage& beam)
{
    if (beam.sampleCount < 0) return 0;
    const INT_PTR stored = beam.samples.GetSize();
    return static_cast<int>(std::min<INT_PTR>(beam.sampleCount, stored));
}

bool Usable(const CBeamImage& beam)
{
    return std::isfinite(beam.detectedRange) && std::isfinite(beam.beamAngle);
}

// Offset of sample k from the detection, in the beam's range order.
double Offset(const CBeamImage& beam, int k)
{
    const int64_t o = static_cast<int64_t>(k) - beam.centerSample;
    return static_cast<double>(beam.reversed ? -o : o);
}

float ToFloat(double v)
{
    if (std::isnan(v)) return 0.0f;
    return static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

// The channel's timing from the image's sample rate and sound speed.
void FinishChannel(C6041SideScanChannelData& channel, int side, const CMBEImage& image)
{
    channel.side = static_cast<uint16_t>(side);
    channel.sampleCount = static_cast<uint16_t>(std::min<INT_PTR>(channel.samples.GetSize(), kMaxSamples));
    channel.delay = 0;
    channel.auxValue = 0.0f;
    channel.auxCode = 0.0f;
    const double rate = image.sampleRate;
    if (!std::isfinite(rate) || rate <= 0.0) {
        channel.duration = 0;
        channel.range = 0.0f;
        return;
    }
    const double single = static_cast<float>(std::min(rate, static_cast<double>(FLT_MAX)));
    const double count = channel.sampleCount;
    channel.duration = single > 0.0 ? Zav::saturating_cast<uint32_t>(count * 1000000.0 / single) : 0u;
    channel.range = ToFloat(count / rate * (image.soundSpeed * 0.5));
}

// The averages of the work arrays into the channel: highest + 1 samples
// (one when nothing landed), zero where no sample landed.
void FinishAccumulation(C6041SideScanChannelData& channel, const WorkArrays& work)
{
    const int n = work.landed ? work.highest + 1 : 1;
    channel.SetSampleCount(static_cast<uint16_t>(n));
    channel.Fill(0);
    if (!work.landed) return;
    WORD* out = channel.samples.GetData();
    for (int p = work.lowest; p <= work.highest; ++p) {
        if (work.count[p] > 0) out[p] = static_cast<WORD>(work.sum[p] / work.count[p]);
    }
}

bool Refused(const C6041SideScanChannelData& channel, int side, const CMBEImage* image)
{
    return image == nullptr || (side != 0 && side != 1) || channel.amplitudes != nullptr;
}

}  // namespace

int C6041SideScanChannelData::BuildByDetectionRange(int side, const CMBEImage* image)
{
    if (Refused(*this, side, image)) return -1;
    WorkArrays& work = DetectionRangeWork();
    work.Clear();
    const bool hasAngles = image->HasAngles();
    const INT_PTR beams = image->beams.GetSize();
    const INT_PTR half = beams / 2;
    for (INT_PTR i = 0; i < beams; ++i) {
        const CBeamImage& beam = *image->beams[i];
        if (!Usable(beam) || !(beam.detectedRange > 0.0f)) continue;
        if (side == 0 && (hasAngles ? beam.beamAngle > kVerticalBand : i > half)) continue;
        if (side == 1 && (hasAngles ? beam.beamAngle < -kVerticalBand : i < half)) continue;
        const double base = std::trunc(2.0 * beam.detectedRange + 0.5);
        const int usable = UsableSamples(beam);
        const WORD* values = beam.samples.GetData();
        for (int k = 0; k < usable; ++k) work.Add(base + Offset(beam, k), values[k]);
    }
    FinishAccumulation(*this, work);
    FinishChannel(*this, side, *image);
    return 0;
}

int C6041SideScanChannelData::BuildByGroundRange(int side, const CMBEImage* image)
{
    if (Refused(*this, side, image)) return -1;
    WorkArrays& work = GroundRangeWork();
    work.Clear();
    const INT_PTR beams = image->beams.GetSize();
    for (INT_PTR i = 0; i < beams; ++i) {
        const CBeamImage& beam = *image->beams[i];
        if (!Usable(beam) || !(beam.detectedRange > 0.0f)) continue;
        if (side == 0 ? beam.beamAngle > 0.0f : beam.beamAngle <= 0.0f) continue;
        const double s = std::abs(std::sin(beam.beamAngle * std::numbers::pi / 180.0));
        const double twoRange = 2.0 * beam.detectedRange;
        const int usable = UsableSamples(beam);
        const WORD* values = beam.samples.GetData();
        for (int k = 0; k < usable; ++k) {
            if (values[k] == 0) continue;
            work.Add(std::trunc((Offset(beam, k) + twoRange) * s + 0.5), values[k]);
        }
    }
    FinishAccumulation(*this, work);
    FinishChannel(*this, side, *image);
    return 0;
}

int C6041SideScanChannelData::BuildByConcatenation(int side, const CMBEImage* image)
{
    if (Refused(*this, side, image)) return -1;
    const INT_PTR beams = image->beams.GetSize();
    const INT_PTR centre = beams / 2;
    const INT_PTR step = side == 0 ? -1 : 1;
    std::vector<WORD> written;
    for (INT_PTR i = centre; i >= 0 && i < beams && written.size() < kMaxSamples; i += step) {
        const CBeamImage& beam = *image->beams[i];
        const int take = static_cast<int>(std::min<std::size_t>(UsableSamples(beam), kMaxSamples - written.size()));
        const WORD* values = beam.samples.GetData();
        written.insert(written.end(), values, values + take);
    }
    samples.SetSize(static_cast<INT_PTR>(written.size()));
    if (!written.empty()) std::copy(written.begin(), written.end(), samples.GetData());
    samples.FreeExtra();
    FinishChannel(*this, side, *image);
    return 0;
}

BOOL C6041SideScanLine::BuildFromBeamImage(const CMBEImage* image, unsigned int mode)
{
    if (image == nullptr) return FALSE;
    headerWordA = 0;
    sourceId = 0;
    pingNumber = static_cast<uint32_t>(image->pingNumber);
    sourceIndex = 1;
    spare = 0;
    flags = mode != 0 ? 4u : 0u;
    soundSpeed = Zav::saturating_cast<uint16_t>(image->soundSpeed + 0.5);
    if (channelCount != 2 || channels.GetSize() != 2) SetChannelCount(2, 0);
    BOOL built = TRUE;
    for (int i = 0; i < 2; ++i) {
        C6041SideScanChannelData& channel = *channels[i];
        if (channel.amplitudes) {  // refused below; left as it was
            built = FALSE;
            continue;
        }
        channel.hasAuxSamples = 0;
        int result = 0;
        switch (mode) {
        case 0: result = channel.BuildByDetectionRange(i, image); break;
        case 1: result = channel.BuildByGroundRange(i, image); break;
        case 2: result = channel.BuildByConcatenation(i, image); break;
        default: break;
        }
        if (result != 0) built = FALSE;
    }
    return built;
}

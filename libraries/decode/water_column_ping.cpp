// The water-column ping and its beams: resizing, deep copies and sample
// conversion. Beams are held by pointer so resizing the beam list never
// moves sample arrays.
#include "libraries/decode/water_column_ping.h"

#include <algorithm>

// Holds one ping whose beams are recycled instead of freed. Resize and CopyFrom get beams through
// TakeBeam; Clear and a shrinking Resize hand them back through KeepBeams, which zeroes them but
// keeps their sample storage. A beam is therefore in either the ping's list or the spare list, and
// the destructor has to empty both. A pointer to a removed beam may later refer to a different
// beam of the ping.
void WaterColumnBeam::ResizeSamples(int n)
{
    if (n >= 0)
        samples.resize(static_cast<size_t>(n), 0.0f);
}

void WaterColumnBeam::FillSamples(float value) { std::fill(samples.begin(), samples.end(), value); }

bool WaterColumnBeam::SetSamples(int n, const float* src)
{
    if (n < 0)
        return false;
    // The source must not point into this beam's own samples, which assign does not allow.
    samples.assign(src, src + n);
    return true;
}

bool WaterColumnBeam::SetSamplesFromBytes(int n, const int8_t* src, double scale)
{
    if (n < 0)
        return false;
    samples.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        samples[static_cast<size_t>(i)] = static_cast<float>(static_cast<double>(src[i]) * scale);
    return true;
}

WaterColumnPing::WaterColumnPing() { Clear(); }

WaterColumnPing::~WaterColumnPing()
{
    // Moves the active beams to the spares, so the loop below frees each beam once.
    Clear();
    for (WaterColumnBeam* beam : m_spareBeams)
        delete beam;
}

// The caller becomes the owner. A spare needs no clearing here because KeepBeams has already done
// it; a field added to the beam must be reset there.
WaterColumnBeam* WaterColumnPing::TakeBeam()
{
    if (m_spareBeams.empty())
        return new WaterColumnBeam();
    WaterColumnBeam* beam = m_spareBeams.back();
    m_spareBeams.pop_back();
    return beam;
}

void WaterColumnPing::KeepBeams(std::size_t from)
{
    if (from >= beams.size())
        return;
    // Room first: once the spare list has grown nothing can fail, so no beam
    // ends up in both lists.
    m_spareBeams.reserve(m_spareBeams.size() + (beams.size() - from));
    // Runs backwards so that beams come back in their old order: A, B, C are stored as C, B, A,
    // and TakeBeam, taking from the end, returns A first.
    for (size_t i = beams.size(); i-- > from;) {
        WaterColumnBeam* beam = beams[i];
        beam->startSample = 0;
        beam->beamNumber = 0;
        beam->flag = false;
        beam->detectedRange = 0;
        beam->txTiltAngle = 0.0;
        beam->beamAngle = 0.0;
        beam->rangeOffset = 0.0f;
        beam->samples.clear();  // the storage stays for the next ping
        m_spareBeams.push_back(beam);
    }
    beams.resize(from);
}

void WaterColumnPing::Clear()
{
    pingNumber = 0;
    sampleRate = 0.0;
    soundSpeed = 0.0;
    time = 0.0;
    KeepBeams(0);
}

WaterColumnPing& WaterColumnPing::CopyFrom(const WaterColumnPing& other)
{
    // Without this test, Clear would empty the source before it is copied.
    if (&other == this)
        return *this;
    Clear();
    time = other.time;
    pingNumber = other.pingNumber;
    sampleRate = other.sampleRate;
    soundSpeed = other.soundSpeed;
    // With room for all pointers, push_back cannot throw and lose the beam just taken.
    beams.reserve(other.beams.size());
    for (const WaterColumnBeam* beam : other.beams) {
        beams.push_back(TakeBeam());  // owned before the copy can throw
        *beams.back() = *beam;
    }
    return *this;
}

bool WaterColumnPing::Resize(int beamCount, int samplesPerBeam)
{
    if (beamCount < 0)
        return false;
    const size_t wanted = static_cast<size_t>(beamCount);
    if (beams.size() < wanted) {
        beams.reserve(wanted);
        while (beams.size() < wanted)
            beams.push_back(TakeBeam());
    }
    // Does nothing after growing, as no beam lies beyond the wanted count.
    KeepBeams(wanted);
    if (samplesPerBeam >= 0)
        for (WaterColumnBeam* beam : beams)
            beam->ResizeSamples(samplesPerBeam);
    return beams.size() == wanted;
}

int WaterColumnPing::GetMaxSampleExtent() const
{
    // Summed in 64 bits and capped on return. A start of 100 with 500 samples gives 600.
    int64_t extent = 0;
    for (const WaterColumnBeam* beam : beams)
        extent = std::max<int64_t>(extent, int64_t{beam->startSample} + static_cast<int64_t>(beam->samples.size()));
    return static_cast<int>(std::min<int64_t>(extent, INT32_MAX));
}

void WaterColumnPing::ScaleSamples(int factor)
{
    const double f = factor;
    for (WaterColumnBeam* beam : beams)
        for (float& s : beam->samples)
            s = static_cast<float>(static_cast<double>(s) * f);
}

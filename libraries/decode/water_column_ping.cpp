// The water-column ping and its beams: resizing, deep copies and sample
// conversion. Beams are held by pointer so resizing the beam list never
// moves sample arrays.
#include "libraries/decode/water_column_ping.h"

#include <algorithm>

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

WaterColumnPing::~WaterColumnPing() { Clear(); }

void WaterColumnPing::Clear()
{
    pingNumber = 0;
    sampleRate = 0.0;
    soundSpeed = 0.0;
    time = 0.0;
    for (WaterColumnBeam* beam : beams)
        delete beam;
    beams.clear();
}

WaterColumnPing& WaterColumnPing::CopyFrom(const WaterColumnPing& other)
{
    if (&other == this)
        return *this;
    Clear();
    time = other.time;
    pingNumber = other.pingNumber;
    sampleRate = other.sampleRate;
    soundSpeed = other.soundSpeed;
    beams.reserve(other.beams.size());
    for (const WaterColumnBeam* beam : other.beams)
        beams.push_back(new WaterColumnBeam(*beam));
    return *this;
}

bool WaterColumnPing::Resize(int beamCount, int samplesPerBeam)
{
    if (beamCount < 0)
        return false;
    const size_t wanted = static_cast<size_t>(beamCount);
    while (beams.size() < wanted)
        beams.push_back(new WaterColumnBeam());
    while (beams.size() > wanted) {
        delete beams.back();
        beams.pop_back();
    }
    if (samplesPerBeam >= 0)
        for (WaterColumnBeam* beam : beams)
            beam->ResizeSamples(samplesPerBeam);
    return beams.size() == wanted;
}

int WaterColumnPing::GetMaxSampleExtent() const
{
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

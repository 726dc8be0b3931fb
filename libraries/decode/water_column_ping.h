// The one in-memory form of a decoded water-column ping: header values and,
// per beam, the samples in dB. Every water-column decoder fills a ping its
// caller owns; the display copies and scales them. No virtuals, no locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One beam of a ping, allocated alone and owned by its ping. A new beam is
// all zero (numbers 0, angles 0.0, flag false, no samples).
struct WaterColumnBeam {
    int32_t startSample = 0;     // sample number of samples[0], counted from transmission
    int32_t beamNumber = 0;      // 1-based
    bool flag = false;           // cleared by every producer
    int32_t detectedRange = 0;   // bottom range in samples, as the source gives it
    double txTiltAngle = 0.0;    // degrees
    double beamAngle = 0.0;      // degrees from vertical
    float rangeOffset = 0.0f;    // metres taken off every sample range on display
    std::vector<float> samples;  // dB, one per sample from startSample on

    // n >= 0: resized to n (new elements 0.0); n < 0: nothing.
    void ResizeSamples(int n);
    // Every sample set to value.
    void FillSamples(float value);
    // n < 0: false, nothing changed; else the n values copied, true.
    bool SetSamples(int n, const float* src);
    // n < 0: false, nothing changed; else element i = src[i] * scale computed
    // in double and stored as float, true.
    bool SetSamplesFromBytes(int n, const int8_t* src, double scale);
};

class WaterColumnPing {
public:
    WaterColumnPing();
    ~WaterColumnPing();
    WaterColumnPing(const WaterColumnPing&) = delete;
    WaterColumnPing& operator=(const WaterColumnPing&) = delete;

    // Header values to 0, every beam removed.
    void Clear();
    // Clear, then the header values and a deep copy of every beam of `other`.
    WaterColumnPing& CopyFrom(const WaterColumnPing& other);
    // beamCount < 0: false, nothing changes. Else beams are appended (zeroed)
    // or removed from the end until there are beamCount; a samplesPerBeam >= 0
    // then resizes every beam's samples (values kept, new ones 0.0); a
    // negative one leaves them. True when the ping holds beamCount beams.
    bool Resize(int beamCount, int samplesPerBeam);
    // Largest startSample + sample count over the beams; 0 without beams,
    // never below 0.
    int GetMaxSampleExtent() const;
    // Every sample times factor, in double, stored as float.
    void ScaleSamples(int factor);

    std::vector<WaterColumnBeam*> beams;  // owned, never null
    int32_t pingNumber = 0;
    double sampleRate = 0.0;   // Hz
    double soundSpeed = 0.0;   // m/s
    double time = 0.0;         // seconds since 1970, 0 when unknown

private:
    // A removed beam is kept here, zeroed but with its sample storage, and
    // handed out again before a new one is allocated: decoding ping after
    // ping of the same size into one ping then allocates nothing.
    WaterColumnBeam* TakeBeam();
    // Beams from `from` on moved to the spares.
    void KeepBeams(std::size_t from);
    std::vector<WaterColumnBeam*> m_spareBeams;
};

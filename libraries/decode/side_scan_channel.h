// C6041SideScanChannelData: one channel (one side of one ping) of a side-scan
// line: 16-bit samples or an amplitude container, the timing that places
// each sample in slant range, sample statistics, resampling, the big-endian
// side-scan record and the channel's compact stored form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "libraries/decode/sidescan_amplitude.h"
#include "platform/mfc/array.h"
#include "platform/mfc/object.h"
#include "platform/win32/types.h"

class CMBEImage;

#pragma pack(push, 1)
// Fixed part of a stored channel (versions 1 and 2), little-endian.
struct sStoredSideScanChannel {
    uint16_t side;
    uint16_t sampleCount;
    uint32_t delay;
    uint32_t duration;
    float auxValue;
    float range;
    float auxCode;
};
#pragma pack(pop)
static_assert(sizeof(sStoredSideScanChannel) == 24, "stored channel fixed part is 24 bytes");

class C6041SideScanChannelData : public CObject {
public:
    C6041SideScanChannelData() = default;
    C6041SideScanChannelData(const C6041SideScanChannelData&) = delete;
    C6041SideScanChannelData& operator=(const C6041SideScanChannelData&) = delete;
    ~C6041SideScanChannelData() override = default;

    // Sizes the samples to count and derives delay/duration (µs, saturated;
    // duration 0 for a zero rate) and range = (duration + delay) µs × soundSpeed / 2.
    void Setup(uint16_t count, double sampleRate, double delaySeconds, uint16_t soundSpeed);
    // Container (else samples) and aux samples resized to n; sampleCount = n.
    void SetSampleCount(uint16_t n);
    // Cuts samples or container longer than sampleCount.
    void TrimToCount();
    // Extends with zeros or cuts to n keeping the time per sample: duration
    // and range scale by n / old. FALSE when n is the effective count or
    // outside 0 … 65535.
    BOOL SetSampleCountKeepSpacing(int n);
    // Linear resampling to n samples (container: its own resampling). FALSE
    // for n 0 or above 65535. Upsampled outputs past the last input take it.
    BOOL Resample(unsigned int n);
    int GetSampleCount() const;  // container or samples size, not sampleCount
    int GetEffectiveCount() const;  // sampleCount, else the container or samples size
    double GetSampleRate() const;  // 0 when duration is 0
    int GetDelaySamples() const;

    // Sample access; an index outside the values throws CInvalidArgException.
    double GetSample(int i) const;
    void SetSample(int i, double v);  // truncated, low 16 bits kept
    void Fill(uint16_t v);
    void Multiply(double f);  // floor(s × f + 0.5) held to 0 … 65535
    void AddOffset(int o);    // held to 0 … 65535
    void InsertAtStart(double v, int k);
    BOOL Reverse();
    // Values replaced by 32-bit data; unsigned data without a container
    // throws std::logic_error("NOT IMPLEMENTED").
    void SetAmplitudes(const uint32_t* first, const uint32_t* last);
    void SetAmplitudes(const float* first, const float* last);

    // 16-bit windows include their end; last 0 means sampleCount − 1.
    double GetMax(int first, int last) const;
    double GetMaxWithIndex(int* index, int first, int last) const;
    double GetMin(int a, int b) const;
    double GetMean(int a, int b) const;
    double GetSlantRange(int i) const;  // (i + d + 1) / (d + n) × range
    int GetSampleIndex(double r) const; // 0 … n − 1; 0 for a zero range
    double GetGroundRange(int i, double altitude) const;
    double GetMaxGroundRange(double altitude) const;
    double GetGroundRangeAt(double fraction, double altitude) const;
    // Slant range of the first sample above 40 % of the window's peak, else 0.
    double FindFirstReturnRange(int first, int last) const;

    // Version-2 stored form at out (the caller gives GetStoredSize(2) bytes);
    // 0 for null out or another version.
    int Write(uint8_t* out, uint16_t version) const;
    // Reads a stored channel of the given version from length bytes; the
    // bytes consumed, or 0 (nothing changed) for null, short input, an
    // unknown version or sample type. Type 1 throws "NOT IMPLEMENTED". A
    // stored container of the kind this channel holds refills it in place.
    int Read(const uint8_t* in, std::size_t length, uint16_t version);
    int GetStoredSize(uint16_t version) const;
    // Bytes a stored channel at in takes (with aux samples when hasAux), or
    // 0 when it is not readable within length.
    static std::size_t GetStoredRecordSize(const uint8_t* in, std::size_t length, uint16_t version, bool hasAux);

    // One side (0 or 1) of the big-endian side-scan record of length bytes;
    // 0 (nothing changed) for a bad or short record, side or version.
    int ReadSideScanRecord(int side, const uint8_t* record, std::size_t length, uint16_t version);
    // The record's duration rule alone; 0 for a bad or short record.
    static uint32_t GetRecordDuration(const uint8_t* record, std::size_t length);

    // Everything but channelId; a container is cloned (or its values copied
    // into this channel's own container of the same kind).
    C6041SideScanChannelData& Copy(const C6041SideScanChannelData& other);

    // Builders of one side (0 or 1) of a side-scan ping from a beam image's
    // snippets (side 0 the port beams: angles <= 0, or the first half of the
    // beam order without angles; side 1 the starboard beams). Each returns 0
    // when it filled the channel, or -1 with the channel unchanged for a null
    // image, a side other than 0 and 1, or a channel that holds an amplitude
    // container (the builders write 16-bit samples only).
    // Every builder reads at most min(sampleCount, stored samples) samples
    // of a beam (none when sampleCount < 0), skips beams whose detectedRange
    // or beamAngle is not finite, and drops positions outside 0 ... 65534.
    // Each ends with side = side, delay, auxValue and auxCode 0, duration =
    // count * 1e6 / rate (the image's sampleRate rounded to float, truncated
    // and held to 32 bits) and range = count / rate * soundSpeed / 2; a rate
    // that is not a finite positive number gives duration 0 and range 0.
    //
    // BuildByDetectionRange and BuildByGroundRange accumulate in work arrays
    // (a sum and a count per position 0 ... 65534) that each keeps for the
    // whole process: they must be called from one thread at a time.

    // Mode 0: every sample at its two-way sample number,
    // trunc(2 * detectedRange + 0.5) + (k - centerSample) (minus for reversed
    // beams); beams within 5 degrees of vertical (without angles: the middle
    // beam) feed both sides. Overlapping samples are averaged; the channel
    // has highest position + 1 samples (1 when nothing landed), zero where
    // nothing landed.
    int BuildByDetectionRange(int side, const CMBEImage* image);
    // Mode 1: every non-zero sample at its across-track position,
    // trunc((k - centerSample + 2 * detectedRange) * |sin(beamAngle)| + 0.5);
    // side 0 takes angles <= 0, side 1 angles > 0. Averaged as mode 0.
    int BuildByGroundRange(int side, const CMBEImage* image);
    // Mode 2: the beams' samples one after another in stored order, from the
    // centre beam (beam count / 2) outward; cut at 65535 samples.
    int BuildByConcatenation(int side, const CMBEImage* image);

    uint16_t side = 0;
    uint16_t channelId = 0;
    uint32_t delay = 0;
    uint32_t duration = 0;
    float auxValue = 0.0f;
    float range = 0.0f;
    float auxCode = 0.0f;
    CArray<int16_t, int16_t> auxSamples;
    uint16_t sampleCount = 0;
    int32_t hasAuxSamples = 0;
    int32_t reversed = 0;
    CWordArray samples;
    std::unique_ptr<SamplesContainer> amplitudes;
};

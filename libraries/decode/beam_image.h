// The seabed-image data of one multibeam ping: per beam a run of 16-bit
// samples around the bottom detection with the detection's place, and the
// ping-wide values that turn raw samples into amplitudes and sample positions
// into ranges. Plain owned data; one thread uses an image at a time.
#pragma once

#include <cstdint>

#include "platform/mfc/array.h"
#include "survey_config/records/live_records.h"

class CBeamImage {
public:
    // The seven numbers 0, no samples.
    CBeamImage() = default;
    virtual ~CBeamImage() = default;

    // Copies the seven numbers and the samples.
    CBeamImage& Copy(const CBeamImage& other);
    // count < 0: FALSE, nothing changed. Else samples become count elements
    // (new ones 0) and, with data and count > 0, the count values are copied.
    BOOL SetSamples(int count, const uint16_t* data);

    int32_t beamNumber = 0;    // as the source counts it; by-number lookups compare it unsigned
    int32_t reversed = 0;      // non-zero: samples in decreasing range order
    int32_t centerSample = 0;  // index of the sample at the bottom detection
    int32_t sampleCount = 0;   // set by the writer
    float detectedRange = 0.0f;  // half the centre sample's number from transmission
    float txTiltAngle = 0.0f;    // degrees
    float beamAngle = 0.0f;      // degrees; 0 counts as no angle
    CWordArray samples;

private:
    friend class CMBEImage;
    // Back to the state of a new beam; the sample storage is kept.
    void Recycle();
};

class CMBEImage {
public:
    CMBEImage();
    virtual ~CMBEImage();
    CMBEImage(const CMBEImage&) = delete;
    CMBEImage& operator=(const CMBEImage&) = delete;

    // Header to its defaults (scale 1.0, everything else 0); beams removed
    // from the last to the first.
    void Reset();
    // n < 0: FALSE, nothing changed. Else zeroed beams appended or the last
    // ones removed until there are n; TRUE when there are n.
    BOOL SetBeamCount(int n);
    // Header values, then as many beams as `other`, each a copy.
    CMBEImage& Copy(const CMBEImage& other);
    // Copies of the other's beams appended; when the sample rates differ (or
    // either is not a number) their ranges are scaled by this rate / the
    // other's. This image's header is kept.
    void Append(const CMBEImage& other);
    // Linear map of raw [minRaw, maxRaw] onto [minValue, maxValue]; equal
    // limits give scale 1 and offset 0.
    void SetAmplitudeScale(double minValue, double maxValue, int minRaw, int maxRaw);
    // (raw + offset) * scale; mode 1 / 2: 20 log10 of it against 4095 / 65535
    // (an exact 0 taken as 1).
    double GetAmplitude(uint16_t raw) const;
    // Smallest and largest detectedRange and beamAngle; four zeros without
    // beams. Null outputs are skipped.
    void GetExtents(double* minRange, double* maxRange, double* minAngle, double* maxAngle) const;
    // Ranges not all zero and angles not all zero.
    bool HasGeometry() const;
    // At least one beam with a non-zero angle.
    bool HasAngles() const;
    // Angles and metric ranges (turned into half sample numbers) by index when
    // count equals the beam count, else by beam number (absent: 0). False
    // with nothing changed when soundSpeed is 0; a sampleRate of 0 becomes
    // 1.0. Negative counts match nothing.
    bool SetBeamGeometry(const float* angles, const float* ranges, const uint32_t* beamNumbers, int count);
    // Angles (less angleCorrection), ranges and tilts of the same ping's beam
    // record, by index when the counts agree, else by beam number. False with
    // nothing changed for another ping or null arguments.
    bool MergeBathymetry(const sMultibeamRecord* record, const sEchoSounderBeamEntry* entries,
                         double angleCorrection);
    // Zero ranges between two non-zero ones interpolated (ranges and angles),
    // in single precision.
    void FillRangeGaps();

    CArray<CBeamImage*, CBeamImage*> beams;
    double amplitudeScale = 1.0;
    double amplitudeOffset = 0.0;
    int32_t pingNumber = 0;
    double sampleRate = 0.0;
    double soundSpeed = 0.0;
    int32_t amplitudeMode = 0;
    int32_t decoderType = 0;

private:
    // A removed beam is kept here, zeroed but with its sample storage, and
    // handed out again before a new one is allocated: decoding ping after
    // ping of the same size into one image then allocates nothing.
    CBeamImage* TakeBeam();
    // Beams from `from` on moved to the spares.
    void KeepBeams(INT_PTR from);
    CArray<CBeamImage*, CBeamImage*> m_spareBeams;
};

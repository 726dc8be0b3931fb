// The sound velocity of one sound-velocity observation at a time: a reader
// of the observation's shared-memory data buffer that keeps its samples in a
// navigation ring buffer and the two samples bracketing the last time asked.
#pragma once

#include <memory>
#include <vector>

#include "foundation/time/zav_time.h"
#include "survey_config/lists/obs_def.h"

class CIpcBuffer;
class CNavRingBuffer;
struct sNavBufEntry;

namespace Zav::Es {

// What the depth computation asks of a sound-velocity observation.
class ISoundVelocityObs {
public:
    virtual ~ISoundVelocityObs() = default;
    virtual bool IsValid() const = 0;
    virtual double GetLastVelocity() const = 0;
    virtual double GetVelocityAt(const CZAVTime& t) = 0;
    virtual double GetScaledStandardDeviation() const = 0;
};

} // namespace Zav::Es

class CSoundVelocityObs : public Zav::Es::ISoundVelocityObs {
public:
    // Samples held per observation.
    static constexpr int kSampleCapacity = 500;

    // Detached.
    CSoundVelocityObs();
    ~CSoundVelocityObs() override;
    CSoundVelocityObs(const CSoundVelocityObs&) = delete;
    CSoundVelocityObs& operator=(const CSoundVelocityObs&) = delete;

    // Resets on a null definition or another id than the one held; keeps
    // `unitFactor` (metres per unit of the values); for a new id opens a
    // reader on the buffer named at byte 190 (at most 13 characters), copies
    // the definition and makes an empty ring of 500 samples.
    void Attach(const sObsDef* definition, double unitFactor);
    // Refills the samples from the data buffer; false when detached, or when
    // the buffer has no table of this observation yet.
    bool Refresh();
    void ClearSamples();
    void Reset();

    // Observation id above 0 and a data buffer handle.
    bool IsValid() const override;
    // Last interpolated velocity when above 0, else the later bracket value.
    double GetLastVelocity() const override;
    // Moves the bracket to `t` over the plausible samples and returns the
    // interpolated velocity (the last one, or vb, when `t` lies outside);
    // 0 with no samples.
    double GetVelocityAt(const CZAVTime& t) override;
    // A-priori standard deviation times the calibration scale (0 for none).
    double GetScaledStandardDeviation() const override;
    virtual int GetObservationId() const { return m_definition.Id; }

    // The bracket, for the map of readers.
    double GetLaterVelocity() const { return m_vb; }

private:
    std::unique_ptr<CIpcBuffer> m_pBuffer;
    sObsDef m_definition{};
    double m_ta = 0.0;
    double m_tb = 0.0;
    double m_va = 0.0;
    double m_vb = 0.0;
    std::unique_ptr<CNavRingBuffer> m_pSamples;
    double m_unitFactor = 1.0;
    double m_last = 0.0;
    // Reused by every bracket search: no allocation per call.
    std::vector<const sNavBufEntry*> m_around;
};

// Seconds since 1970-01-01 of a time; 0 when unset.
double SoundVelocitySeconds(const CZAVTime& t);

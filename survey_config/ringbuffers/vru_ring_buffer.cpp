// The motion ring buffer: window means after every add, single records from
// the sensor's shared-memory buffer, and the attitude at a time with
// calibration, heave delay and lever-arm correction.
#include "survey_config/ringbuffers/vru_ring_buffer.h"

#include <cmath>
#include <cstring>

#include "foundation/time/zav_time_parts.h"
#include "survey_config/lists/obs_calibration.h"
#include "survey_config/lists/obs_def.h"
#include "survey_config/ringbuffers/shared_record_search.h"

// Stores pitch, roll and heave records in time order and works out the attitude at a requested
// time. Adding goes through the base ring first; the means are then written into the newest stored
// entry and copied back to the caller's. A record found in shared memory takes that same path. A
// read brackets the time with two entries, weights and calibrates each value, and corrects the
// heave last, because the lever arm needs the finished pitch and roll. The mean window in force
// when an entry is added decides the means it carries, so set it before filling the buffer.
IMPLEMENT_DYNCREATE(CVRURingBuffer, CObject)

namespace {

// The interpolation of one value between two entries.
struct Interpolated {
    // The zeros are what GetAttitudeAt hands out for a value it could not compute.
    double Value = 0.0;
    double Mean = 0.0;
    double Quality = 0.0;
};

// Pointers to one value's fields in an entry.
struct Field {
    // Member pointers let one Interpolate serve all three values; a new value needs only another
    // constant below.
    double sVruBufEntry::*Value;
    double sVruBufEntry::*Mean;
    float sVruBufEntry::*Quality;
};
constexpr Field kPitch{&sVruBufEntry::Pitch, &sVruBufEntry::MeanPitch, &sVruBufEntry::PitchQuality};
constexpr Field kRoll{&sVruBufEntry::Roll, &sVruBufEntry::MeanRoll, &sVruBufEntry::RollQuality};
constexpr Field kHeave{&sVruBufEntry::Heave, &sVruBufEntry::MeanHeave, &sVruBufEntry::HeaveQuality};

// The calibrated value, the calibrated mean (only with a mean window) and the
// quality scaled by the calibration scale (a scale of 0 means none: 1).
Interpolated Interpolate(const Field& f, const sVruBufEntry& p, const sVruBufEntry& q, double wP, double wQ,
                         const sObsDef& obs, bool withMeans)
{
    // Weights first, then calibrates the blended result once. Quality takes only the size of the
    // scale, so a negative scale cannot turn it negative and make it look invalid: scale -2 with
    // qualities 0.1 and 0.3 at equal weights gives 2 * 0.2 = 0.4.
    Interpolated out;
    out.Value = ApplyObsCalibration(p.*f.Value * wP + q.*f.Value * wQ, &obs);
    if (withMeans) {
        out.Mean = ApplyObsCalibration(p.*f.Mean * wP + q.*f.Mean * wQ, &obs);
    }
    const double scale = obs.Scale == 0.0 ? 1.0 : std::fabs(obs.Scale);
    out.Quality = scale * (static_cast<double>(p.*f.Quality) * wP + static_cast<double>(q.*f.Quality) * wQ);
    return out;
}

template <class T>
void Put(T* out, T value)
{
    // A null pointer means the caller does not want that value; GetAttitude relies on this.
    if (out != nullptr) {
        *out = value;
    }
}

} // namespace

// The flag says the value is present, and a negative quality still rejects it; a quality of 0
// passes.
bool IsVruPitchValid(const sVruBufEntry& e) { return (e.Flags & kVruPitchPresent) != 0 && e.PitchQuality >= 0.0f; }
bool IsVruRollValid(const sVruBufEntry& e) { return (e.Flags & kVruRollPresent) != 0 && e.RollQuality >= 0.0f; }
bool IsVruHeaveValid(const sVruBufEntry& e) { return (e.Flags & kVruHeavePresent) != 0 && e.HeaveQuality >= 0.0f; }

bool CVRURingBuffer::IsValidEntry(const sVruBufEntry& entry) const
{
    // One valid value is enough, so a kept entry may lack the other two. Readers must therefore
    // test each value separately.
    return IsVruPitchValid(entry) || IsVruRollValid(entry) || IsVruHeaveValid(entry);
}

int CVRURingBuffer::Add(sVruBufEntry& entry)
{
    const int result = CRingStorage::Add(entry);
    // This also runs when the base refused the entry: the caller's entry then receives the means
    // of the entry that is still newest.
    if (m_nCount > 0) {
        UpdateNewestMeans();
        const sVruBufEntry& newest = *m_ppOrdered[m_nCount - 1];
        entry.MeanPitch = newest.MeanPitch;
        entry.MeanRoll = newest.MeanRoll;
        entry.MeanHeave = newest.MeanHeave;
        entry.MeanWindow = newest.MeanWindow;
    }
    return result;
}

void CVRURingBuffer::UpdateNewestMeans()
{
    sVruBufEntry& newest = *m_ppOrdered[m_nCount - 1];
    const double window = m_dMeanWindow;
    if (window <= 0.0) {
        newest.MeanPitch = newest.MeanRoll = newest.MeanHeave = newest.MeanWindow = 0.0;
        return;
    }
    // An entry exactly at t0 still counts. With a window of 10 s, a newest entry at 15 s and older
    // ones at 0, 5 and 12 s, t0 is 5 s and three entries are averaged.
    const CZAVTime t0 = RingEntryTime(&newest) - window;
    double pitch = newest.Pitch;
    double roll = newest.Roll;
    double heave = newest.Heave;
    int n = 1;
    // Starts one before the newest, which is already in the sums with n = 1. Stopping at the first
    // older entry depends on the pointers being in time order.
    for (int i = m_nCount - 2; i >= 0; --i) {
        const sVruBufEntry& e = *m_ppOrdered[i];
        if (RingEntryTime(&e) < t0) {
            break;
        }
        pitch += e.Pitch;
        roll += e.Roll;
        heave += e.Heave;
        ++n;
    }
    newest.MeanPitch = pitch / n;
    newest.MeanRoll = roll / n;
    // The mean heave fades linearly as the buffer fills: with capacity 11 the factor is 1 for the
    // first entry, 0.5 for the sixth and 0 once full. Pitch and roll means are not scaled.
    if (m_nCount < m_nCapacity) {
        const double filling = m_nCapacity > 1 ? 1.0 - static_cast<double>(m_nCount - 1) / (m_nCapacity - 1) : 0.0;
        newest.MeanHeave = heave / n * filling;
    } else {
        newest.MeanHeave = 0.0;
    }
    newest.MeanWindow = window;
}

bool CVRURingBuffer::ReadFromSharedMemory(int pitchObsId, CIpcBuffer& buffer, sVruBufEntry& out)
{
    // Also keeps an id of 0 from matching a record whose id field is zero.
    if (pitchObsId <= 0) {
        return false;
    }
    // Takes the first match in table and record order, not the newest by time. The lock is taken
    // and given back inside the search, and out changes only on a match.
    return Zav::RingBuffers::FindSharedRecord(
        buffer, kVruRecordTypeSingle,
        [pitchObsId](const sVruBufEntry& entry) { return entry.PitchObsId == pitchObsId; }, out);
}

int CVRURingBuffer::AddFromSharedMemory(int pitchObsId, CIpcBuffer& buffer, sVruBufEntry& out)
{
    if (!ReadFromSharedMemory(pitchObsId, buffer, out)) {
        return 0;
    }
    // Tested before Add because the base stores an invalid entry even though it returns 0. By now
    // out already holds the record, so it is filled even when 0 is returned here.
    if ((m_nOptions & kOptionValidOnly) && !IsValidEntry(out)) {
        return 0;
    }
    return Add(out);
}

bool CVRURingBuffer::GetAttitudeAt(const CZAVTime& t, const sObsDef* pitchObs, const sObsDef* rollObs,
                                   const sObsDef* heaveObs, double* pitch, double* roll, double* heave,
                                   double* meanPitch, double* meanRoll, double* meanHeave, int* rotationOrder,
                                   int* mask, double* pitchQuality, double* rollQuality, double* heaveQuality) const
{
    if (!Zav::TimeParts::IsSet(t)) {
        return false;
    }
    CZAVTime tP;
    CZAVTime tQ;
    const sVruBufEntry* p = nullptr;
    const sVruBufEntry* q = nullptr;
    const int r = FindBracket(t, tP, tQ, p, q);
    if (r == 0 || p == nullptr || q == nullptr) {
        return false;
    }
    // With result 1 both pointers name the same entry, so the full weight on q returns it
    // unchanged.
    double wP = 0.0;
    double wQ = 1.0;
    if (r != 1) {
        ComputeWeights(t, tP, tQ, wP, wQ);
    }
    const bool withMeans = m_dMeanWindow > 0.0;
    Interpolated vPitch;
    Interpolated vRoll;
    Interpolated vHeave;
    int bits = 0;
    // Both neighbours must be valid, otherwise a missing value would be blended in. The mask bit
    // is set only then, which lets the caller tell a real 0 from a value not computed.
    if (pitchObs != nullptr && IsVruPitchValid(*p) && IsVruPitchValid(*q)) {
        vPitch = Interpolate(kPitch, *p, *q, wP, wQ, *pitchObs, withMeans);
        bits = kVruPitchPresent;
    }
    if (rollObs != nullptr && IsVruRollValid(*p) && IsVruRollValid(*q)) {
        vRoll = Interpolate(kRoll, *p, *q, wP, wQ, *rollObs, withMeans);
        bits |= kVruRollPresent;
    }
    if (heaveObs != nullptr && IsVruHeaveValid(*p) && IsVruHeaveValid(*q)) {
        vHeave = Interpolate(kHeave, *p, *q, wP, wQ, *heaveObs, withMeans);
        if (m_dHeaveDelay != 0.0) {
            // The heave is measured late: read it around t - delay.
            const CZAVTime td = t - m_dHeaveDelay;
            CZAVTime tPd;
            CZAVTime tQd;
            const sVruBufEntry* pd = nullptr;
            const sVruBufEntry* qd = nullptr;
            const int rd = FindBracket(td, tPd, tQd, pd, qd);
            // If no entry serves the delayed time, the heave interpolated at t stays. With t at
            // 100 s and a delay of 0.2 s, the heave comes from around 99.8 s while pitch and roll
            // remain those at 100 s.
            if (rd != 0 && pd != nullptr && qd != nullptr) {
                double wPd = 0.0;
                double wQd = 1.0;
                if (rd != 1) {
                    ComputeWeights(td, tPd, tQd, wPd, wQd);
                }
                vHeave = Interpolate(kHeave, *pd, *qd, wPd, wQd, *heaveObs, withMeans);
            }
        }
        bits |= kVruHeavePresent;
        const bool attitudeValid =
            IsVruPitchValid(*p) && IsVruRollValid(*p) && IsVruPitchValid(*q) && IsVruRollValid(*q);
        // These conditions ensure that vPitch and vRoll were really computed above and are not
        // their initial zeros. Without a mean window, zeros stand in for the mean attitude and
        // mean heave.
        if (m_pLeverArm && pitchObs != nullptr && rollObs != nullptr && attitudeValid) {
            vHeave.Value = withMeans ? CorrectHeaveForLeverArm(*m_pLeverArm, vPitch.Value, vRoll.Value, vHeave.Value,
                                                               vPitch.Mean, vRoll.Mean, vHeave.Mean, -1)
                                     : CorrectHeaveForLeverArm(*m_pLeverArm, vPitch.Value, vRoll.Value, vHeave.Value,
                                                               0.0, 0.0, 0.0, -1);
        }
    }
    // True means only that entries were found for t; all three values may still be absent, so
    // check the mask before using them.
    Put(pitch, vPitch.Value);
    Put(roll, vRoll.Value);
    Put(heave, vHeave.Value);
    Put(meanPitch, vPitch.Mean);
    Put(meanRoll, vRoll.Mean);
    Put(meanHeave, vHeave.Mean);
    Put(rotationOrder, m_nRotationOrder);
    Put(mask, bits);
    Put(pitchQuality, vPitch.Quality);
    Put(rollQuality, vRoll.Quality);
    Put(heaveQuality, vHeave.Quality);
    return true;
}

bool CVRURingBuffer::GetAttitude(const CZAVTime& t, const sObsDef* pitchObs, const sObsDef* rollObs,
                                 const sObsDef* heaveObs, double* pitch, double* roll, double* heave,
                                 int* rotationOrder, int* mask) const
{
    return GetAttitudeAt(t, pitchObs, rollObs, heaveObs, pitch, roll, heave, nullptr, nullptr, nullptr,
                         rotationOrder, mask, nullptr, nullptr, nullptr);
}

int CVRURingBuffer::GetNewestMeans(double& meanPitch, double& meanRoll, double& meanHeave, double& window) const
{
    // An empty buffer sets only the three means and returns 0, so read the window only after a
    // non-zero result.
    if (m_nCount <= 0) {
        meanPitch = meanRoll = meanHeave = 0.0;
        return 0;
    }
    const sVruBufEntry& newest = *m_ppOrdered[m_nCount - 1];
    meanPitch = newest.MeanPitch;
    meanRoll = newest.MeanRoll;
    meanHeave = newest.MeanHeave;
    window = newest.MeanWindow;
    return m_nCount;
}

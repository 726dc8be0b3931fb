// CRingBuffer: the base of the sensor ring buffers. It holds the settings
// taken from an observation and its node (time gap and extrapolation limits,
// angular range, lever arm) and the time searches over the entries in time
// order that every derived buffer shares; the storage lives in
// CRingStorage<Entry> (ring_storage.h).
#pragma once

#include <memory>

#include "foundation/time/zav_time.h"
#include "platform/mfc/object.h"
#include "survey_config/ringbuffers/lever_arm.h"

struct sObsDef;
struct sNodeDef;
class CIpcBuffer;

class CRingBuffer : public CObject {
public:
    // Option bits: keep only valid records; refuse an entry not newer than the newest.
    static constexpr int kOptionValidOnly = 0x1;
    static constexpr int kOptionStrictlyNewer = 0x2;

    CRingBuffer() = default;
    ~CRingBuffer() override = default;
    CRingBuffer(const CRingBuffer&) = delete;
    CRingBuffer& operator=(const CRingBuffer&) = delete;

    // Settings from the observation (gap and extrapolation defaults by type,
    // motion window and heave delay, rotation order, angular range) and the
    // node (lever arm). Without an observation only the lever arm is freed.
    void Setup(const sObsDef* obs, double maxGap, double maxExtrapolation, const sNodeDef* node);
    // Capacity set, every other setting cleared, options 3, no lever arm.
    // Derived buffers (re)allocate and zero their arrays.
    virtual void Init(int capacity);
    // Capacity, count and settings cleared; lever arm and arrays freed.
    virtual void Release();
    // Empties the buffer; the settings stay.
    virtual void Reset();
    // The write index from the slot times after a bulk fill, then RebuildOrder.
    virtual void RebuildAfterLoad() = 0;
    // The ordered pointers and first/last times from the write index.
    virtual void RebuildOrder() = 0;
    virtual int ZeroQuery(int) { return 0; }
    // Refills the buffer from the first matching table of `buffer` (derived).
    virtual int UpdateFromSharedMemory(int observationId, CIpcBuffer& buffer, bool locked) = 0;
    // 0 none, 2 found (index set), 3 beyond an end; modes as PickIndex.
    virtual int FindIndex(const CZAVTime& t, int& index, int mode) const;
    // True when the buffer holds entries and first <= t <= last.
    virtual bool IsTimeCovered(const CZAVTime& t) const;

    // ---- Setters ------------------------------------------------------------
    void SetMaxGap(double seconds) { m_dMaxGap = seconds > 0.0 ? seconds : 0.0; }
    void SetMaxExtrapolation(double seconds) { m_dMaxExtrapolation = seconds > 0.0 ? seconds : 0.0; }
    void SetMeanWindow(double seconds);
    void SetHeaveDelay(double seconds);
    void SetRotationOrder(int order) { m_nRotationOrder = order; }
    void SetOptions(int options) { m_nOptions = options; }
    void SetAngleRange(double a, double b);
    void SetCenteredAngleRange(double a, double b, double centre);
    // Non-zero for an angular observation type; the range is cleared otherwise.
    int SetAngleRangeFromObs(const sObsDef& obs);
    int SetCenteredAngleRangeFromObs(const sObsDef& obs, double centre);
    // Frees the lever arm; makes one of (x, y, z) when the observation type has
    // a vertical sense and the offsets are not all 0.
    void SetLeverArm(double x, double y, double z, const sObsDef* obs);

    // ---- Getters ------------------------------------------------------------
    int GetCapacity() const { return m_nCapacity; }
    int GetCount() const { return m_nCount; }
    int GetWriteIndex() const { return m_nWriteIndex; }
    int GetOptions() const { return m_nOptions; }
    int GetRotationOrder() const { return m_nRotationOrder; }
    double GetMaxGap() const { return m_dMaxGap; }
    double GetMaxExtrapolation() const { return m_dMaxExtrapolation; }
    double GetMeanWindow() const { return m_dMeanWindow; }
    double GetHeaveDelay() const { return m_dHeaveDelay; }
    double GetRangeMin() const { return m_dRangeMin; }
    double GetRangeMax() const { return m_dRangeMax; }
    double GetRangeWidth() const { return m_dRangeWidth; }
    const sLeverArm* GetLeverArm() const { return m_pLeverArm.get(); }
    // Both times and the count; both unset and 0 when empty.
    int GetTimeRange(CZAVTime& first, CZAVTime& last) const;

    // ---- Lever arm (0, or the value given, without one; a negative order is
    // passed on, else the buffer's order is used) --------------------------
    double GetLeverArmOffset(double a1, double a2, int order = 0) const;
    double GetLeverArmDifference(double a1, double a2, double b1, double b2, int order = 0) const;
    double CorrectHeave(double a1, double a2, double h, double b1, double b2, double hb, int order = 0) const;
    double RestoreHeave(double a1, double a2, double h, double b1, double b2, double hb, int order = 0) const;
    double MoveToReference(double h, const sObsDef* obs, double a1, double a2, int order = 0) const;
    double MoveFromReference(double h, const sObsDef* obs, double a1, double a2, int order = 0) const;

    // ---- Time searches --------------------------------------------------------
    // Mode 0 at or before, 1 at or after, 2 strictly before, 3 strictly after;
    // -1 for another mode or no such entry.
    int PickIndex(const CZAVTime& t, const CZAVTime& tLo, const CZAVTime& tHi, int lo, int hi, int mode) const;
    // Flags 0x1 include at start, 0x2 at end, 0x4 (with 0x1) one before,
    // 0x8 (with 0x2) one after, 0x10 no fall-back. True when last >= first.
    bool FindRange(const CZAVTime& start, const CZAVTime& end, int& first, int& last, int flags) const;
    // Positions in time order of the entries serving t: 0 none, 1 one entry
    // (both the same), 2 interpolation, 3 extrapolation.
    int FindBracketIndex(const CZAVTime& t, CZAVTime& tEarlier, CZAVTime& tLater, int& earlier, int& later) const;
    // Interpolation weights within the extrapolation limit.
    void ComputeWeights(const CZAVTime& t, const CZAVTime& tEarlier, const CZAVTime& tLater, double& wEarlier,
                        double& wLater) const;

protected:
    // The time of the entry at position i in time order (0 = oldest).
    virtual CZAVTime OrderedTime(int i) const = 0;
    int LeverOrder(int order) const { return order < 0 ? order : m_nRotationOrder; }
    void ClearSettings(int capacity);

    int m_nCapacity = 0;
    int m_nWriteIndex = 0;
    int m_nCount = 0;
    int m_nRotationOrder = 0;
    double m_dHeaveDelay = 0.0;
    double m_dMeanWindow = 0.0;
    double m_dMaxGap = 0.0;
    double m_dMaxExtrapolation = 0.0;
    double m_dRangeMin = 0.0;
    double m_dRangeMax = 0.0;
    double m_dRangeWidth = 0.0;
    std::unique_ptr<sLeverArm> m_pLeverArm;
    int m_nOptions = kOptionValidOnly | kOptionStrictlyNewer;
    CZAVTime m_timeFirst;
    CZAVTime m_timeLast;
};

// The time of an entry: the SYSTEMTIME in its first 16 bytes, read as UTC;
// all zero gives the unset time.
CZAVTime RingEntryTime(const void* entry);

// The ring-buffer base: settings from the definitions, the lever-arm
// operations with the buffer's own lever arm, and the time searches.
#include "survey_config/ringbuffers/ring_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/time/windows_time.h"
#include "foundation/time/zav_time_parts.h"
#include "survey_config/lists/node_def.h"
#include "survey_config/lists/obs_def.h"

namespace {

// Holds the settings and time bounds of a ring of timestamped entries and answers which entries
// serve a given time. Setup derives gap limit, angle range, rotation order and lever arm from the
// definitions, with DefaultGap supplying the limit when the caller passes a negative one. The
// searches work on ordered indices, 0 the oldest and m_nCount - 1 the newest, and need ascending
// times whose ends match m_timeFirst and m_timeLast. FindIndex finds one entry, FindRange a span,
// and FindBracketIndex a pair that ComputeWeights turns into interpolation weights.
double DefaultGap(int type)
{
    if (type == 59 || type == 78 || type == 79) {
        return 60.0;
    }
    if ((type >= 46 && type <= 48) || (type >= 99 && type <= 109)) {
        return 1.0;
    }
    if (type == 1 || (type >= 8 && type <= 13) || (type >= 20 && type <= 23) || (type >= 30 && type <= 32) ||
        type == 40 || type == 49 || type == 51 || type == 52 || type == 56 || (type >= 66 && type <= 72) ||
        type == 77 || type == 81 || type == 88 || (type >= 91 && type <= 95)) {
        return 5.0;
    }
    if ((type >= 2 && type <= 7) || (type >= 14 && type <= 19) || (type >= 24 && type <= 29) || type == 33 ||
        (type >= 43 && type <= 45) || type == 60 || type == 61 || type == 97 || type == -1 || type > 113) {
        return 10.0;
    }
    return 0.0;
}

bool IsFullCircleType(int type) { return (type >= 8 && type <= 13) || type == 57; }
bool IsHalfCircleType(int type) { return type == 49 || (type >= 92 && type <= 94); }

// Keeps the range divisions below from dividing by zero, and matches CNavRingBuffer::GetValueAt,
// which skips a scale of 0.
double ScaleOrOne(const sObsDef& obs) { return obs.Scale == 0.0 ? 1.0 : obs.Scale; }

} // namespace

// Relies on the entry beginning with its SYSTEMTIME; a new entry type must keep the time as its
// first field.
CZAVTime RingEntryTime(const void* entry)
{
    SYSTEMTIME time;
    std::memcpy(&time, entry, sizeof time);
    return CZAVTime(SystemTimeToTimeValue(time));
}

// Wipes gap limits, range and lever arm too, so Setup has to come after Init, as the
// CNavRingBuffer constructor does it.
void CRingBuffer::ClearSettings(int capacity)
{
    m_nCapacity = capacity;
    m_nCount = 0;
    m_nWriteIndex = 0;
    m_nRotationOrder = 0;
    m_dHeaveDelay = 0.0;
    m_dMeanWindow = 0.0;
    m_dMaxGap = 0.0;
    m_dMaxExtrapolation = 0.0;
    m_dRangeMin = m_dRangeMax = m_dRangeWidth = 0.0;
    m_nOptions = kOptionValidOnly | kOptionStrictlyNewer;
    m_pLeverArm.reset();
    m_timeFirst = CZAVTime();
    m_timeLast = CZAVTime();
}

void CRingBuffer::Init(int capacity) { ClearSettings(capacity < 0 ? 0 : capacity); }

// Gap limit, extrapolation limit, angle range and options keep their values here; Init is what
// resets those.
void CRingBuffer::Release()
{
    m_nCapacity = 0;
    m_nCount = 0;
    m_nWriteIndex = 0;
    m_nRotationOrder = 0;
    m_dHeaveDelay = 0.0;
    m_dMeanWindow = 0.0;
    m_timeFirst = CZAVTime();
    m_timeLast = CZAVTime();
    m_pLeverArm.reset();
}

// Empties the ring but keeps capacity and settings, so it can be refilled without another Setup.
void CRingBuffer::Reset()
{
    m_nCount = 0;
    m_nWriteIndex = 0;
    m_timeFirst = CZAVTime();
    m_timeLast = CZAVTime();
}

void CRingBuffer::Setup(const sObsDef* obs, double maxGap, double maxExtrapolation, const sNodeDef* node)
{
    if (obs != nullptr) {
        // Negative asks for the type's default, while an explicit 0 is kept and switches the gap
        // tests off. For type 59, -1 gives 60 and 0 gives 0.
        const double gap = maxGap >= 0.0 ? maxGap : DefaultGap(obs->Type);
        m_dMaxGap = gap > 0.0 ? gap : 0.0;
        m_dMaxExtrapolation = maxExtrapolation > 0.0 ? maxExtrapolation : 0.0;
        if (obs->Type >= 46 && obs->Type <= 48) {
            SetMeanWindow(obs->RatioDenominator);
            SetHeaveDelay(obs->Param104);
        }
        // The range is rebuilt on each call with a definition, so one left from an earlier type
        // does not survive.
        m_nRotationOrder = obs->Setting92;
        SetAngleRangeFromObs(*obs);
    }
    // A null node keeps the present lever arm. A node without a definition removes it, since
    // SetLeverArm then has no vertical sense to go by.
    if (node != nullptr) {
        SetLeverArm(node->X, node->Y, node->Z, obs);
    }
}

void CRingBuffer::SetMeanWindow(double seconds)
{
    // Zero or less becomes 0, and longer windows are cut to 60: a request for 90 gives 60.
    m_dMeanWindow = seconds > 0.0 ? std::min(seconds, 60.0) : 0.0;
}

void CRingBuffer::SetHeaveDelay(double seconds) { m_dHeaveDelay = std::clamp(seconds, -0.2, 2.0); }

void CRingBuffer::SetAngleRange(double a, double b)
{
    // Equal limits leave the present range as it is; they do not clear it.
    if (a == b) {
        return;
    }
    m_dRangeMin = std::min(a, b);
    m_dRangeMax = std::max(a, b);
    m_dRangeWidth = m_dRangeMax - m_dRangeMin;
}

void CRingBuffer::SetCenteredAngleRange(double a, double b, double centre)
{
    if (a == b) {
        return;
    }
    // The limits contribute only their distance. With a = 0, b = 360 and centre 0 the range is
    // -180 to 180.
    m_dRangeWidth = std::fabs(a - b);
    m_dRangeMin = centre - m_dRangeWidth / 2.0;
    m_dRangeMax = centre + m_dRangeWidth / 2.0;
}

int CRingBuffer::SetAngleRangeFromObs(const sObsDef& obs)
{
    // Clearing first leaves other types with a width of 0, which CNavRingBuffer::GetValueAt takes
    // as no unwrapping and no wrapping.
    m_dRangeMin = m_dRangeMax = m_dRangeWidth = 0.0;
    const double s = ScaleOrOne(obs);
    if (IsFullCircleType(obs.Type)) {
        // Dividing by the scale expresses a full turn in raw units: a scale of 0.1 gives 0 to
        // 3600. A negative scale works as well, since SetAngleRange sorts its limits.
        SetAngleRange(0.0, 360.0 / s);
        return 1;
    }
    if (IsHalfCircleType(obs.Type)) {
        SetAngleRange(-180.0 / s, 180.0 / s);
        return 1;
    }
    return 0;
}

int CRingBuffer::SetCenteredAngleRangeFromObs(const sObsDef& obs, double centre)
{
    m_dRangeMin = m_dRangeMax = m_dRangeWidth = 0.0;
    if (!IsFullCircleType(obs.Type) && !IsHalfCircleType(obs.Type)) {
        return 0;
    }
    // Half-circle types get a full turn here too, because their -180 to 180 also spans 360.
    SetCenteredAngleRange(0.0, 360.0 / ScaleOrOne(obs), centre);
    return 1;
}

void CRingBuffer::SetLeverArm(double x, double y, double z, const sObsDef* obs)
{
    // Dropping the old arm first means that each early return below leaves none. A null pointer is
    // how the wrappers know to return 0 or the height unchanged.
    m_pLeverArm.reset();
    if (obs == nullptr || ObsVerticalSense(obs->Type) == 0) {
        return;
    }
    if (x == 0.0 && y == 0.0 && z == 0.0) {
        return;
    }
    m_pLeverArm = std::make_unique<sLeverArm>(sLeverArm{x, y, z});
}

int CRingBuffer::GetTimeRange(CZAVTime& first, CZAVTime& last) const
{
    if (m_nCount <= 0) {
        first = CZAVTime();
        last = CZAVTime();
        return 0;
    }
    first = m_timeFirst;
    last = m_timeLast;
    return m_nCount;
}

bool CRingBuffer::IsTimeCovered(const CZAVTime& t) const
{
    // Covered means between the oldest and newest entry, both included; gaps in between are not
    // looked at.
    return m_nCount > 0 && m_timeFirst <= t && t <= m_timeLast;
}

double CRingBuffer::GetLeverArmOffset(double a1, double a2, int order) const
{
    return m_pLeverArm ? LeverArmVerticalOffset(*m_pLeverArm, a1, a2, LeverOrder(order)) : 0.0;
}

double CRingBuffer::GetLeverArmDifference(double a1, double a2, double b1, double b2, int order) const
{
    return m_pLeverArm ? LeverArmVerticalDifference(*m_pLeverArm, a1, a2, b1, b2, LeverOrder(order)) : 0.0;
}

double CRingBuffer::CorrectHeave(double a1, double a2, double h, double b1, double b2, double hb, int order) const
{
    // Without an arm h comes back as it is, so hb is not subtracted either.
    return m_pLeverArm ? CorrectHeaveForLeverArm(*m_pLeverArm, a1, a2, h, b1, b2, hb, LeverOrder(order)) : h;
}

double CRingBuffer::RestoreHeave(double a1, double a2, double h, double b1, double b2, double hb, int order) const
{
    return m_pLeverArm ? RestoreHeaveForLeverArm(*m_pLeverArm, a1, a2, h, b1, b2, hb, LeverOrder(order)) : h;
}

double CRingBuffer::MoveToReference(double h, const sObsDef* obs, double a1, double a2, int order) const
{
    return m_pLeverArm ? MoveHeightToReference(*m_pLeverArm, h, obs, a1, a2, LeverOrder(order)) : h;
}

double CRingBuffer::MoveFromReference(double h, const sObsDef* obs, double a1, double a2, int order) const
{
    return m_pLeverArm ? MoveHeightFromReference(*m_pLeverArm, h, obs, a1, a2, LeverOrder(order)) : h;
}

// Expects tLo <= t <= tHi. Mode 0 picks the entry at or before t, 1 at or after, 2 strictly
// before, 3 strictly after. For entries at 10, 20, 30 and t = 20 the search arrives with lo = hi =
// 1, and the modes give 1, 1, 0 and 2. A result of -1 means there is no such entry.
int CRingBuffer::PickIndex(const CZAVTime& t, const CZAVTime& tLo, const CZAVTime& tHi, int lo, int hi,
                           int mode) const
{
    switch (mode) {
    case 0:
        return (t == tHi && t != tLo) ? hi : lo;
    case 1:
        return (t == tLo && t != tHi) ? lo : hi;
    case 2:
        return t == tLo ? lo - 1 : lo;  // -1 when lo is the oldest
    case 3:
        if (t == tHi) {
            return hi + 1 >= m_nCount ? -1 : hi + 1;
        }
        return hi;
    default:
        return -1;
    }
}

int CRingBuffer::FindIndex(const CZAVTime& t, int& index, int mode) const
{
    if (m_nCount <= 0 || !Zav::TimeParts::IsSet(t)) {
        return 0;
    }
    // Past the newest entry only the "before" modes have an answer, marked 3 instead of 2. The
    // index is set to the end entry even when 0 is returned, so callers must check the result
    // first.
    if (t > m_timeLast) {
        index = m_nCount - 1;
        return (mode == 0 || mode == 2) ? 3 : 0;
    }
    if (t < m_timeFirst) {
        index = 0;
        return (mode == 1 || mode == 3) ? 3 : 0;
    }
    int lo = 0;
    int hi = m_nCount - 1;
    // The entry at lo stays at or before t and the one at hi at or after it. An exact hit sets
    // both to mid, which also ends the loop; a single entry skips it.
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        const CZAVTime tMid = OrderedTime(mid);
        if (t > tMid) {
            lo = mid;
        } else if (t < tMid) {
            hi = mid;
        } else {
            lo = hi = mid;
        }
    }
    const int picked = PickIndex(t, OrderedTime(lo), OrderedTime(hi), lo, hi, mode);
    if (picked < 0) {
        return 0;
    }
    index = picked;
    return 2;
}

// Bits 0x1 and 0x2 include entries exactly at start and end. Adding 0x4 or 0x8 widens that side to
// the neighbour outside, and 0x10 makes a missing neighbour a failure. With entries at 10, 20, 30,
// 40, start 20 and end 30, flags 0x3 give indices 1 to 2 and 0xF gives 0 to 3.
bool CRingBuffer::FindRange(const CZAVTime& start, const CZAVTime& end, int& first, int& last, int flags) const
{
    if (end < start) {
        return false;
    }
    first = 0;
    last = 0;
    if ((flags & 0x1) && (flags & 0x4)) {
        if (FindIndex(start, first, 2) == 0) {
            if (flags & 0x10) {
                return false;
            }
            // Nothing lies before start, so the range begins at the first entry at or after it.
            if (FindIndex(start, first, 1) == 0) {
                return false;
            }
        }
    } else if (FindIndex(start, first, (flags & 0x1) ? 1 : 3) == 0) {
        return false;
    }
    if ((flags & 0x2) && (flags & 0x8)) {
        if (FindIndex(end, last, 3) == 0) {
            if (flags & 0x10) {
                return false;
            }
            if (FindIndex(end, last, 0) == 0) {
                return false;
            }
        }
    } else if (FindIndex(end, last, (flags & 0x2) ? 0 : 2) == 0) {
        return false;
    }
    // Both searches can succeed and still cross: in the example above flags 0 give first = 2 and
    // last = 1, an empty range.
    return last >= first;
}

// Returns 0 for no usable entry, 1 when one entry serves both ends, 2 for an enclosing pair, and 3
// for other pairs, such as the two newest for a time past the end. On 0 the two times stay
// untouched, but the indices may already have been written.
int CRingBuffer::FindBracketIndex(const CZAVTime& t, CZAVTime& tEarlier, CZAVTime& tLater, int& earlier,
                                  int& later) const
{
    if (!Zav::TimeParts::IsSet(t) || m_nCount <= 0) {
        return 0;
    }
    const double gap = m_dMaxGap;
    const int newest = m_nCount - 1;
    int result = 0;
    if (t == m_timeLast) {
        earlier = later = newest;
        result = 1;
    } else if (t > m_timeLast) {
        // A distance equal to the gap still passes, and a gap of 0 means no limit.
        if (gap != 0.0 && t - m_timeLast > gap) {
            return 0;
        }
        if (m_nCount == 1) {
            earlier = later = 0;
            result = 1;
        } else {
            // Two entries are needed to carry the trend on past the end; ComputeWeights limits how
            // far.
            earlier = newest - 1;
            later = newest;
            result = 3;
        }
    } else if (t == m_timeFirst) {
        earlier = later = 0;
        result = 1;
    } else if (t < m_timeFirst) {
        if (gap != 0.0 && m_timeFirst - t > gap) {
            return 0;
        }
        if (m_nCount == 1) {
            earlier = later = 0;
            result = 1;
        } else {
            earlier = 0;
            later = 1;
            result = 3;
        }
    } else {
        int lo = 0;
        int hi = newest;
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            const CZAVTime tMid = OrderedTime(mid);
            if (t > tMid) {
                lo = mid;
            } else if (t < tMid) {
                hi = mid;
            } else {
                earlier = later = mid;
                tEarlier = tLater = tMid;
                return 1;
            }
        }
        earlier = lo;
        later = hi;
        result = 2;
        if (gap != 0.0 && OrderedTime(later) - t > gap) {
            // Too far from both neighbours: with a gap of 5 and entries at 0 and 20, t = 10 is 10
            // away from each and gets no bracket.
            if (t - OrderedTime(earlier) > gap) {
                return 0;
            }
            later = earlier;
            earlier = earlier > 0 ? earlier - 1 : earlier;
            result = 3;
        }
        if (gap != 0.0 && t - OrderedTime(earlier) > gap) {
            if (earlier + 1 >= m_nCount) {
                return 0;
            }
            earlier = earlier + 1;
            later = later + 1 < m_nCount ? later + 1 : earlier;
            result = 3;
        }
    }
    tEarlier = OrderedTime(earlier);
    tLater = OrderedTime(later);
    return result;
}

// The weights sum to 1 and may leave 0..1 when extrapolating. With entries at 10 and 20, t = 13
// gives 0.7 and 0.3. With a limit of 2, t = 25 counts as 22 and gives -0.2 and 1.2, and t = 7
// counts as 8 and gives 1.2 and -0.2.
void CRingBuffer::ComputeWeights(const CZAVTime& t, const CZAVTime& tEarlier, const CZAVTime& tLater,
                                 double& wEarlier, double& wLater) const
{
    const double a = t - tEarlier;
    const double b = tLater - tEarlier;
    const double x = m_dMaxExtrapolation;
    double c = 0.0;
    // Both ends share one time, so the later entry takes the full weight and the division by b is
    // avoided.
    if (b <= 0.0) {
        c = 1.0;
    } else if (a <= 0.0) {
        // An extrapolation limit of 0 holds the nearest entry's value instead of continuing the
        // trend; the branch for times past the later entry does the same.
        c = x == 0.0 ? 0.0 : std::max(a, -x) / b;
    } else if (a >= b) {
        c = x == 0.0 ? 1.0 : 1.0 + std::min(a - b, x) / b;
    } else {
        c = a / b;
    }
    wLater = c;
    wEarlier = 1.0 - c;
}

// The day and seconds inside a CZAVTime as the Windows-time helpers need
// them: whether it is set, its day and its seconds of day, read through its
// stored record and its comparison (CZAVTime shows no fields of its own).
#pragma once

#include "foundation/time/calendar_conversion.h"
#include "foundation/time/time_value.h"
#include "foundation/time/zav_time.h"

namespace Zav::TimeParts {

// True when the time is set (its seconds are above -1.0).
inline bool IsSet(const CZAVTime& time)
{
    return time.Compare(time) != -999;
}

// The stored record of a set time; day 0 with seconds -1.0 for an unset one.
inline sTimeValue ValueOf(const CZAVTime& time)
{
    if (!IsSet(time)) {
        return sTimeValue{0, 0, -1.0};
    }
    sTimeValue value{};
    time.GetTimeValue(value);
    return value;
}

// True when the time is set and has a calendar date and time of day (its day
// and seconds pass IsCalendarTime); the conversions treat every other time as
// unset.
inline bool HasCalendarForm(const CZAVTime& time)
{
    const sTimeValue value = ValueOf(time);
    return IsSet(time) && IsCalendarTime(value.day, value.seconds);
}

// The unset record as the conversions give it: day 0, seconds -1.0.
inline sTimeValue UnsetValue()
{
    return sTimeValue{0, 0, -1.0};
}

} // namespace Zav::TimeParts

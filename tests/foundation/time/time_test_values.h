// Time values the time tests build and inspect: a CZAVTime straight from its
// stored day and seconds (so out-of-range values can be built on purpose),
// and the checks for the unset time and an all-zero SYSTEMTIME.
#pragma once

#include <cstring>

#include "foundation/time/zav_time.h"
#include "platform/win32/system_time.h"

namespace time_test {

inline CZAVTime At(int day, double seconds) {
  sTimeValue value{};
  value.day = day;
  value.seconds = seconds;
  return CZAVTime(value);
}

inline bool IsUnset(const CZAVTime& t) { return t.Compare(CZAVTime()) == -999; }

inline bool IsAllZero(const SYSTEMTIME& t) {
  const SYSTEMTIME zero{};
  return std::memcmp(&t, &zero, sizeof zero) == 0;
}

}  // namespace time_test

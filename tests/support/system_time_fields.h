// A SYSTEMTIME from its calendar fields, for tests that feed or compare the
// Windows time record. Only the given fields are set: the day of the week
// stays 0, as callers of the Win32 conversions usually leave it.
#pragma once

#include "platform/win32/system_time.h"

namespace zav_test {

// The record with wYear, wMonth, wDay, wHour, wMinute, wSecond and
// wMilliseconds taken as given (each cut to 16 bits, no range check, so
// invalid dates can be built on purpose) and wDayOfWeek 0.
inline SYSTEMTIME SystemTimeFields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                   int ms = 0) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  time.wSecond = static_cast<WORD>(second);
  time.wMilliseconds = static_cast<WORD>(ms);
  return time;
}

}  // namespace zav_test

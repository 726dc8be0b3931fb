// CTime through the C run-time's mktime/localtime_r (the time zone of TZ) and
// strftime; the range checks stand in for the framework's refusal of
// fields outside the calendar it supports.
#include "platform/mfc/mfc_time.h"

#include <cstring>

#include "platform/mfc/exception.h"

namespace {

// 3000-12-31 23:59:59 UTC, the last second the framework's calendar holds.
constexpr std::time_t kLastTime = 32535215999;
// Seconds between 1601-01-01 and 1970-01-01, and FILETIME ticks per second.
constexpr long long kFileTimeEpochOffset = 11644473600LL;
constexpr long long kTicksPerSecond = 10000000LL;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Accepts a null tm so that callers can pass on the result of GetLocalTm or GetGmtTm unchecked.
// strftime returns 0 when the text and its terminator don't fit in the 512 bytes, so an oversized
// result comes back empty, not cut short.
CString FormatTm(const struct tm* tm, LPCSTR format) {
  if (tm == nullptr || format == nullptr || *format == '\0') return CString();
  char buffer[512];
  const std::size_t length = std::strftime(buffer, sizeof buffer, format, tm);
  return CString(buffer, static_cast<int>(length));
}

}  // namespace

// --- CTimeSpan -----------------------------------------------------------------

CTimeSpan::CTimeSpan(LONG days, int hours, int minutes, int seconds)
    : span_(static_cast<std::time_t>(seconds) +
            60 * (static_cast<std::time_t>(minutes) +
                  60 * (static_cast<std::time_t>(hours) + 24 * static_cast<std::time_t>(days)))) {}

// Each conversion prints the remainder left by the next larger unit, except %D, which prints the
// whole day count. A span of 90061 seconds under "%D %H:%M:%S" gives "1 01:01:01".
CString CTimeSpan::Format(LPCSTR format) const {
  CString result;
  if (format == nullptr) return result;
  for (const char* walk = format; *walk != '\0'; ++walk) {
    if (*walk != '%') {
      result += *walk;
      continue;
    }
    // Step from the percent sign to the conversion letter; the loop's own increment then passes
    // the letter.
    ++walk;
    switch (*walk) {
      case '%':
        result += '%';
        break;
      case 'D':
        result.AppendFormat("%lld", static_cast<long long>(GetDays()));
        break;
      case 'H':
        result.AppendFormat("%02ld", static_cast<long>(GetHours()));
        break;
      case 'M':
        result.AppendFormat("%02ld", static_cast<long>(GetMinutes()));
        break;
      case 'S':
        result.AppendFormat("%02ld", static_cast<long>(GetSeconds()));
        break;
      // A lone percent sign ends the format. Returning here keeps the loop's increment from
      // stepping past the terminator.
      case '\0':
        return result;
      default:
        break;  // unknown conversion: dropped
    }
  }
  return result;
}

// --- CTime ---------------------------------------------------------------------

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  // Checked before mktime, which would normalise bad fields instead of refusing them. The day is
  // tested only against 31, so 31 April passes and becomes 1 May. Years 1900 to 1969 also pass
  // here and are refused by the check on mktime's result.
  if (!InRange(year, 1900, 3000) || !InRange(month, 1, 12) || !InRange(day, 1, 31) ||
      !InRange(hour, 0, 23) || !InRange(minute, 0, 59) || !InRange(second, 0, 59)) {
    AfxThrowInvalidArgException();
  }
  struct tm fields {};
  // struct tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = dst;
  const std::time_t time = std::mktime(&fields);
  // mktime's -1 is also its error; either way it lies before 1970.
  if (time < 0 || time > kLastTime) AfxThrowInvalidArgException();
  time_ = time;
}

CTime::CTime(const SYSTEMTIME& time, int dst) {
  // Catches a zeroed SYSTEMTIME before the field constructor would throw on it. The weekday member
  // is not read.
  if (time.wYear < 1900) {
    time_ = 0;
    return;
  }
  *this = CTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, dst);
}

CTime::CTime(const FILETIME& time, int) {
  // The high half is widened before the shift, because shifting a 32-bit value by 32 bits is
  // undefined.
  const unsigned long long ticks =
      (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // The division drops the fraction of a second. 116444736000000000 ticks make 11644473600
  // seconds, which is time 0 after the offset is taken off.
  const long long seconds = static_cast<long long>(ticks / kTicksPerSecond) - kFileTimeEpochOffset;
  if (seconds < 0 || seconds > kLastTime) AfxThrowInvalidArgException();
  time_ = static_cast<std::time_t>(seconds);
}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

struct tm* CTime::GetLocalTm(struct tm* tm) const {
  // Negative times are refused here, and the field getters, GetAsSystemTime and Format all take
  // their failure result from this null.
  if (tm == nullptr || time_ < 0) return nullptr;
  tzset();  // localtime_r need not notice a changed TZ by itself; mktime does
  return localtime_r(&time_, tm);
}

struct tm* CTime::GetGmtTm(struct tm* tm) const {
  // UTC needs no time zone, hence no tzset call as in GetLocalTm.
  if (tm == nullptr || time_ < 0) return nullptr;
  return gmtime_r(&time_, tm);
}

int CTime::GetYear() const {
  struct tm tm;
  // Zero can mark failure because no supported year, month or day has that value.
  return GetLocalTm(&tm) ? tm.tm_year + 1900 : 0;
}

int CTime::GetMonth() const {
  struct tm tm;
  return GetLocalTm(&tm) ? tm.tm_mon + 1 : 0;
}

int CTime::GetDay() const {
  struct tm tm;
  return GetLocalTm(&tm) ? tm.tm_mday : 0;
}

int CTime::GetHour() const {
  struct tm tm;
  // Zero is a real hour (midnight), so failure needs -1; minutes and seconds follow the same rule.
  return GetLocalTm(&tm) ? tm.tm_hour : -1;
}

int CTime::GetMinute() const {
  struct tm tm;
  return GetLocalTm(&tm) ? tm.tm_min : -1;
}

int CTime::GetSecond() const {
  struct tm tm;
  return GetLocalTm(&tm) ? tm.tm_sec : -1;
}

int CTime::GetDayOfWeek() const {
  struct tm tm;
  // tm_wday starts at 0 for Sunday, so adding 1 leaves 0 free to mean failure.
  return GetLocalTm(&tm) ? tm.tm_wday + 1 : 0;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& time) const {
  struct tm tm;
  // On failure the caller's structure is left untouched.
  if (GetLocalTm(&tm) == nullptr) return FALSE;
  time.wYear = static_cast<WORD>(tm.tm_year + 1900);
  time.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  // SYSTEMTIME also counts weekdays from 0 for Sunday, so the value is copied without the 1 that
  // GetDayOfWeek adds.
  time.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  time.wDay = static_cast<WORD>(tm.tm_mday);
  time.wHour = static_cast<WORD>(tm.tm_hour);
  time.wMinute = static_cast<WORD>(tm.tm_min);
  time.wSecond = static_cast<WORD>(tm.tm_sec);
  time.wMilliseconds = 0;
  return TRUE;
}

CString CTime::Format(LPCSTR format) const {
  struct tm tm;
  return FormatTm(GetLocalTm(&tm), format);
}

CString CTime::FormatGmt(LPCSTR format) const {
  struct tm tm;
  return FormatTm(GetGmtTm(&tm), format);
}

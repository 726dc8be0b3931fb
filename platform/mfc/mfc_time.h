// CTime and CTimeSpan: whole seconds since 1970-01-01 00:00 UTC and spans of
// seconds, with local-time fields as the run-time library's time zone (TZ)
// gives them. The calendar range is the framework's: local times from the
// start of 1970 (UTC) to the end of 3000; other fields are refused.
#pragma once

#include <ctime>

#include "platform/mfc/mfc_string.h"
#include "platform/win32/system_time.h"
#include "platform/win32/types.h"

class CTimeSpan {
 public:
  CTimeSpan() = default;
  CTimeSpan(std::time_t seconds) : span_(seconds) {}  // NOLINT: implicit as in the framework
  CTimeSpan(LONG days, int hours, int minutes, int seconds);

  LONGLONG GetDays() const { return span_ / 86400; }
  LONGLONG GetTotalHours() const { return span_ / 3600; }
  LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
  LONGLONG GetTotalMinutes() const { return span_ / 60; }
  LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONGLONG GetTotalSeconds() const { return span_; }
  LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
  std::time_t GetTimeSpan() const { return span_; }

  // %D total days, %H hours, %M minutes, %S seconds (the last three two
  // digits), %% a percent sign; other characters are copied, an unknown
  // conversion is dropped.
  CString Format(LPCSTR format) const;

  CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(span_ + other.span_); }
  CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(span_ - other.span_); }
  CTimeSpan& operator+=(CTimeSpan other) { span_ += other.span_; return *this; }
  CTimeSpan& operator-=(CTimeSpan other) { span_ -= other.span_; return *this; }
  CTimeSpan operator-() const { return CTimeSpan(-span_); }
  auto operator<=>(const CTimeSpan&) const = default;

 private:
  std::time_t span_ = 0;
};

class CTime {
 public:
  CTime() = default;
  CTime(std::time_t time) : time_(time) {}  // NOLINT: implicit as in the framework
  // Local time fields; dst: 1 summer time, 0 standard time, -1 as the time
  // zone says. Throws CInvalidArgException for a field outside its range
  // (year 1900..3000, month 1..12, day 1..31, hour 0..23, minute and second
  // 0..59) or a time before 1970-01-01 00:00 UTC. A day past the month's end
  // rolls into the next month, as the run-time library does.
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
  // A SYSTEMTIME taken as local time (milliseconds dropped); a year before
  // 1900 gives time 0, otherwise as the field constructor.
  CTime(const SYSTEMTIME& time, int dst = -1);
  // A FILETIME (UTC); throws CInvalidArgException outside the range.
  CTime(const FILETIME& time, int dst = -1);

  static CTime GetCurrentTime();

  std::time_t GetTime() const { return time_; }
  // Local fields; when the time cannot be broken down (a negative time), the
  // date fields give 0 and the time-of-day fields -1.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  // 1 = Sunday .. 7 = Saturday.
  int GetDayOfWeek() const;
  // Broken-down local / UTC time into *tm; null when it cannot be done.
  struct tm* GetLocalTm(struct tm* tm) const;
  struct tm* GetGmtTm(struct tm* tm) const;
  // Local time as a SYSTEMTIME (milliseconds 0); FALSE when it cannot be done.
  BOOL GetAsSystemTime(SYSTEMTIME& time) const;

  // strftime forms on local / UTC time; empty when the time cannot be
  // broken down.
  CString Format(LPCSTR format) const;
  CString FormatGmt(LPCSTR format) const;

  CTimeSpan operator-(CTime other) const { return CTimeSpan(time_ - other.time_); }
  CTime operator+(CTimeSpan span) const { return CTime(time_ + span.GetTimeSpan()); }
  CTime operator-(CTimeSpan span) const { return CTime(time_ - span.GetTimeSpan()); }
  CTime& operator+=(CTimeSpan span) { time_ += span.GetTimeSpan(); return *this; }
  CTime& operator-=(CTimeSpan span) { time_ -= span.GetTimeSpan(); return *this; }
  auto operator<=>(const CTime&) const = default;

 private:
  std::time_t time_ = 0;
};

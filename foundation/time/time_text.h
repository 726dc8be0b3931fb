// Times as the texts dialogs, lists and reports show: fixed time-of-day and
// date-time forms of a CZAVTime or a SYSTEMTIME, day and seconds, digit
// stamps, the locale's date and time forms, strftime forms, durations and the
// locale's time and date pictures. Every function returns a CString and none
// raises: an unset time (or a SYSTEMTIME of year 0) gives "Invalid", a locale
// call that refuses gives an empty text. Locale calls use locale 0 (the
// user's default) and a buffer of 260 characters.
#pragma once

#include "foundation/time/zav_time.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/system_time.h"

// CZAVTime::GetTimeOfDayText: up to 3 decimals from the time rounded to the
// millisecond ("10:00:01.250"; 2 and 1 decimals cut from it, fewer none);
// 4 to 6 decimals from the microseconds, cut; more keep six. Separator 0
// removes every ':', any other than ':' replaces them.
CString FormatTimeOfDay(const CZAVTime& time, int decimals, char separator = ':');

// The same forms from the SYSTEMTIME's hour, minute, second and milliseconds
// (for more than 3 decimals the milliseconds make the six-digit fraction, cut
// to the decimals); "Invalid" when the year is 0.
CString FormatTimeOfDay(const SYSTEMTIME& time, int decimals, char separator = ':');

// Day and seconds as "%05d %05.<decimals>lf" ("59397 36001.250").
CString FormatDaySeconds(const CZAVTime& time, int decimals);
// The same of SystemTimeToTimeValue; "Invalid" when the year is 0.
CString FormatDaySeconds(const SYSTEMTIME& time, int decimals);

// "yyyy-mm-dd " followed by FormatTimeOfDay. For 3 or fewer decimals the date
// is that of the time rounded to the millisecond, so 23:59:59.9996 reads as
// the next day at 00:00:00.000.
CString FormatDateTime(const CZAVTime& time, int decimals, char separator = ':');
// "yyyy-mm-dd " and FormatTimeOfDay of the SYSTEMTIME; "Invalid" when the
// year is 0.
CString FormatDateTime(const SYSTEMTIME& time, int decimals, char separator = ':');

// Digits of the time rounded to the millisecond: "yyyymmddhhmmss" with both,
// "yyyymmdd" with the date only, "hhmmss" with the time only, "Invalid" with
// neither or when unset.
CString FormatDateTimeDigits(const CZAVTime& time, bool date, bool timeOfDay);

// GetDateFormatA / GetTimeFormatA (flags 0) with the picture ("dd.MM.yyyy",
// "HH:mm"); an empty text when the call refuses (as for day 0).
CString FormatLocaleDate(const CZAVTime& time, const char* picture);
CString FormatLocaleTime(const CZAVTime& time, const char* picture);
// The same with the given flags (DATE_SHORTDATE, TIME_NOSECONDS, ...) and the
// locale's own picture.
CString FormatLocaleDateFlags(const CZAVTime& time, int flags);
CString FormatLocaleTimeFlags(const CZAVTime& time, int flags);
// The locale date and the locale time, joined by a blank.
CString FormatLocaleDateTime(const CZAVTime& time, int dateFlags, int timeFlags);

// The time's calendar fields, read as local time, written by the C library's
// strftime with `format` (at most 128 characters; empty when the text does
// not fit). "Invalid" unless the time lies after 1970-01-01 00:00 UTC, for a
// year before 1970, a field out of range, a null format, or when the library
// cannot convert.
CString FormatTimeStrftime(const CZAVTime& time, const char* format);

// A duration: "-" when negative, then "<d> d " from one day on, "hh:", "mm:"
// and the seconds, as "ss" (rounded) with `wholeSeconds`, else "ss.s".
// (-3725.4, false) gives "-01:02:05.4", (90061, true) "1 d 01:01:01", (59,
// true) "00:00:59". A value that is not finite gives "Invalid".
CString FormatDuration(double seconds, bool wholeSeconds);

// The locale's time picture (LOCALE_STIMEFORMAT, "h:mm:ss tt"); without
// seconds, the first occurrence of the time separator (LOCALE_STIME) with
// "ss", or else with "s", is taken out ("HH:mm:ss" gives "HH:mm"). Empty when
// a locale call refuses or the picture shows no seconds to take out.
CString GetLocaleTimeFormat(bool withoutSeconds);

// The locale's short-date picture (LOCALE_SSHORTDATE, "M/d/yyyy"); empty when
// the call refuses.
CString GetLocaleShortDateFormat();

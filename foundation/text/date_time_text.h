// Dates and times of day as text: the system locale's short date and time,
// fixed 24-hour times with 0 to 3 decimals, the current time, time spans in
// five styles and ISO 8601 stamps with a whole-hour zone offset. None of these
// fails. (The readers of such texts are in date_time_parse.h.)
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/system_time.h"
#include "platform/win32/types.h"

// Precision of the fixed time forms, cut (not rounded) from the milliseconds:
// 0 "13:45:30", 1 "13:45:30.2", 2 "13:45:30.25", 3 "13:45:30.250".
//
// A SYSTEMTIME whose year, month and day are all 0 has no date; one whose
// hour, minute and second are all 0 counts as having no time of day in the
// time-first forms. The locale texts are GetDateFormatA (DATE_SHORTDATE) and
// GetTimeFormatA ("HH:mm:ss") of the system default locale without trailing
// white space, so "7/2/2021" and "13:45:30" under English (United States); a
// date the locale call refuses (month 13, ...) gives an empty date text.

// Null or no date: "00:00:00". Otherwise the locale date and, with withTime,
// a blank and the locale time.
CString FormatDateTimeLocale(const SYSTEMTIME* time, BOOL withTime);
// Null or no date: "00:00:00". Otherwise the locale date and, with withTime,
// a blank and the fixed time (nothing after the blank for a precision above 3).
CString FormatDateTimeFixed(const SYSTEMTIME* time, unsigned precision, BOOL withTime);
// Null or no time of day (midnight included): "00:00:00". Otherwise the
// locale time and, with withDate, a blank and the locale date.
CString FormatTimeDateLocale(const SYSTEMTIME* time, BOOL withDate);
// Null or no time of day: "00:00:00". Otherwise the fixed time (empty for a
// precision above 3) and, with withDate, a blank and the locale date.
CString FormatTimeDateFixed(const SYSTEMTIME* time, unsigned precision, BOOL withDate);

// The current UTC (utc set) or local time: "%02d:%02d:%02d" for decimals 0
// or less, else with 1, 2 or 3 decimals (more are taken as 3).
CString FormatCurrentTime(BOOL utc, int decimals);
// FormatDateTimeLocale of the current UTC or local date, without time.
CString FormatCurrentDate(BOOL utc);

// The span to - from, in whole seconds computed from the calendar fields as
// they stand (milliseconds dropped, no time-zone or daylight-saving rules, so
// every date from 1900 on works; a year before 1900 counts as 1970-01-01
// 00:00:00). Days are shown only from 86400 s on, a negative span gets a
// leading '-'. 93784 s read, by style:
//   0 (and any style not listed) "1 d 02:03:04"
//   1 "1 d 02h03'04\""    2 "1d 2h 3' 4\""    3 "1d 2h 3m 4s"
//   4 "1 day 2hr 3min 4sec" (hours left out when under one hour).
// -65 s read "-00:01:05" in style 0 and "-1min 5sec" in style 4.
CString FormatTimeSpan(const SYSTEMTIME& from, const SYSTEMTIME& to, int style);

// ISO 8601 text: part 0 "2021-07-02T13:45:30.250+02:00", part 1 the date
// "2021-07-02", part 2 the time with zone "13:45:30.250-05:00"; any other part
// an empty text. zoneHours 0 gives "+00:00".
CString FormatIsoDateTime(const SYSTEMTIME& time, int part, int zoneHours);

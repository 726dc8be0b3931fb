// Readers of dates and times of day as users, instruments and files write
// them: ISO 8601 stamps, clock texts, dates in the three field orders with
// any separators or none, times with or without separators, dotted dates,
// and the newer code's readers that give a CZAVTime. The readers that return
// a record start from all zeros and set only what they read; numbers they
// cannot find stay 0.
#pragma once

#include "foundation/time/zav_time.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/system_time.h"
#include "platform/win32/types.h"

#include <string>

// Reads "YYYY-MM-DDThh:mm:ss[.fff][+hh:mm]", a date alone "YYYY-MM-DD" (also
// when something other than 'T' follows it: "2021-07-02 13:45:30" reads the
// date only) or a time alone "hh:mm:ss[.fff][+hh:mm]". The fields are read
// at their fixed places; a fraction is scaled by its number of digits ('.5'
// is 500 ms, '.25' 250 ms, digits beyond the third are cut). When a zone
// offset is present and zoneHours is not null, *zoneHours = hours + minutes /
// 60, negative for '-' ("+01:30" gives 1.5); a 'Z' is not read. Sets the day
// of the week to 0 and leaves the fields it did not read as the caller gave
// them. Returns false, time untouched, for a text shorter than 10 characters,
// a 'T' anywhere but at position 10, or a text that is neither a date (a '-'
// at position 4) nor a time (a ':' at position 2).
bool ParseIsoDateTime(const CString& text, SYSTEMTIME& time, double* zoneHours);

// Reads "h:mm[:ss[.f]]": hours before the first ':', the two characters after
// it as minutes, the two after a second ':' as seconds, and everything after
// a following '.' as the fraction (an integer: '7:05:09.25' gives 7, 5, 9,
// 25). All four are set to 0 first. Returns false for a null text, a text
// without ':' or one starting with it (":30").
bool ParseClockText(const char* text, int& hours, int& minutes, int& seconds, int& fraction);

// Dates in the field orders year-month-day, day-month-year and
// month-day-year. Three numbers separated by anything ("2021-7-2", "2.7.21",
// "3/4/99"), or one run of 6 digits (two each) or 8 digits (the year with
// four); other digit runs give zero fields. A year of 99 or less gets 2000
// added ("3/4/99" as day-month-year is 3 April 2099). A null or empty text, or
// one without digits, gives the all-zero record.
SYSTEMTIME ParseDateYmd(const char* text);
SYSTEMTIME ParseDateDmy(const char* text);
SYSTEMTIME ParseDateMdy(const char* text);

// A time of day: separated "13:45:30.25" (hour, minute, decimal seconds), or
// a digit run by its length from the first digit: 3 "hmm", 4 "hhmm", 5
// "hmmss", 6 "hhmmss", any other "hhmm" and decimal seconds ("134530.25").
// Decimal seconds are split into whole seconds and milliseconds rounded to
// the nearest (at most 999). A null or empty text, or one without digits or
// '.', gives the all-zero record. '0930' gives 09:30:00.
SYSTEMTIME ParseTimeOfDay(const char* text);

// The seconds of day of ParseTimeOfDay: hour * 3600 + minute * 60 + second +
// milliseconds / 1000.
double TimeOfDayToSeconds(const char* text);

// "year.month.day[.seconds]": fields split at '.' (empty ones kept) and read
// with atoi; fewer than three give the all-zero record.
SYSTEMTIME ParseDottedDate(const CString& text);

// A date as in ParseDateDmy, except: a 6- or 8-digit run is day-month-year
// ("02072021"), and of three separated numbers the first is the year when it
// is above 1000 ("2021-07-02") and the day otherwise ("02.07.2021"). An empty
// text, or one without digits, gives the unset CZAVTime; otherwise the date
// at 00:00:00.
CZAVTime DateFromDigits(const std::string& text);

// A time of day as in ParseTimeOfDay with the seconds kept as read (no
// millisecond rounding), as a CZAVTime on day 0: "930" gives 09:30:00,
// "12:00" 12:00:00. An empty text, or one without digits or '.', gives the
// unset CZAVTime.
CZAVTime TimeFromDigits(const std::string& text);

// The seconds of day of TimeFromDigits; 0 for a text it cannot read.
double SecondsOfDayFromDigits(const std::string& text);

// Civil date <-> modified Julian day number and seconds of day <-> hour, minute,
// seconds: the arithmetic under CZAVTime, also used by the Windows-time helpers.
// Proleptic Gregorian calendar; exact inverses from 0001-01-01 to 9999-12-31.
#pragma once

#include <cstdint>

// The modified Julian day of a civil date (day 0 is 1858-11-17, 40587 is
// 1970-01-01, 51544 is 2000-01-01). month 1..12, day 1..31; other values are
// computed without checks.
int DateToDay(int year, int month, int day);

// The civil date of a modified Julian day number.
void DayToDate(int dayNumber, int& year, int& month, int& day);

// hour * 3600 + minute * 60 + seconds.
double HmsToSeconds(int hour, int minute, double seconds);

// The days the calendar conversions are exact for: 0001-01-01 to 9999-12-31.
constexpr int kFirstCalendarDay = -678575;
constexpr int kLastCalendarDay = 2973483;

// Values read from shared memory or files can be anything; the conversions
// treat a value these reject as unset rather than print nonsense or overflow.
// A day has a calendar date when it lies in the range above.
bool IsCalendarDay(int day);
// Seconds split into hours, minutes and seconds when they are finite, not
// negative and small enough that their hour count fits an int.
bool IsSplittableSeconds(double secondsOfDay);
// Both.
bool IsCalendarTime(int day, double secondsOfDay);

// The day of the week of a day number, 0 = Sunday (day 0 was a Wednesday),
// right for negative days too.
int DayOfWeek(std::int64_t dayNumber);

// Splits seconds of day without rounding: hour = trunc(s / 3600), minute =
// trunc((s - 3600 * hour) / 60), seconds = the rest.
void SecondsToHms(double secondsOfDay, int& hour, int& minute, double& seconds);

// CZAVTime: the system's one point-in-time value, a modified Julian day plus the
// seconds of that day on a single uniform scale (no leap seconds: civil, Unix and
// GPS time are all counted on it). Shared memory and files carry it as
// sTimeValue; archives carry it in its versioned serialised form.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <tuple>

#include <boost/date_time/posix_time/ptime.hpp>

#include "foundation/archive/archive.h"
#include "foundation/time/time_value.h"

// Day 0 is 1858-11-17; 40587 is 1970-01-01 (Unix epoch); 44244 is 1980-01-06
// (GPS week 0). A time is set exactly when its seconds are greater than -1.0;
// the default (day 0, -1.0) is unset, and so is any seconds value <= -1.0.
// Seconds are normally 0 <= s < 86400, but any value may be stored: only
// Normalize, AddHours and the + and - operators with seconds normalise.
class CZAVTime : public Zav::ISerializable {
public:
    // Unset: day 0, seconds -1.0.
    CZAVTime();
    CZAVTime(const CZAVTime& other);
    // As SetTimeValue (an all-zero record gives the unset time).
    explicit CZAVTime(const sTimeValue& value);
    // As SetGps.
    explicit CZAVTime(const sGpsTime& value);
    // As SetUnixTime.
    explicit CZAVTime(double unixSeconds);
    // As SetTm.
    explicit CZAVTime(const std::tm& value);
    // As SetDateTime.
    CZAVTime(int year, int month, int day, int hour, int minute, double seconds);
    // As SetYearFraction.
    CZAVTime(int year, double fraction, bool meanYear);
    // A bare time of day: day 0, seconds = hour * 3600 + minute * 60 + seconds.
    CZAVTime(int hour, int minute, double seconds);
    // Parses boost date_time texts: with a space "2021-07-02 10:00:01.5"; longer
    // than 14 characters with a 'T' "2021-07-02T10:00:01" or "20210702T100001";
    // else a date alone "2021-07-02", "2021/7/2", "2021-Jul-02" at 00:00:00.
    // Fractions of a second are kept to the microsecond. Malformed text raises
    // boost's date_time exceptions; a special value (not-a-date-time,
    // infinities) raises std::out_of_range.
    explicit CZAVTime(const std::string& text);
    ~CZAVTime() override = default;

    // Copies day and seconds unchanged; self-assignment is skipped.
    CZAVTime& operator=(const CZAVTime& other);

    // ---- Setters: each leaves the unset state unless it says otherwise ----
    // A day that would fall outside the int range (infinite or far-off inputs)
    // gives the unset time instead; the setters returning the day then return 0.
    // Civil date to day number; seconds stored unchanged. Returns the day.
    int SetDateAndSeconds(int year, int month, int day, double seconds);
    // SetDateAndSeconds with hour * 3600 + minute * 60 + seconds. Returns the day.
    int SetDateTime(int year, int month, int day, int hour, int minute, double seconds);
    // From tm_year + 1900, tm_mon + 1, tm_mday, tm_hour, tm_min, tm_sec. Returns the day.
    int SetTm(const std::tm& value);
    // dayOfYear counts from 1. Returns the day.
    int SetYearDayTime(int year, int dayOfYear, int hour, int minute, double seconds);
    // fraction of the year (0 = 1 January 00:00) of a year of 365/366 days, or of
    // 365.2425 days with meanYear. Returns the day.
    int SetYearFraction(int year, double fraction, bool meanYear);
    // SetYearFraction(floor(y), y - floor(y), false). Returns the day.
    int SetDecimalYear(double decimalYear);
    // Seconds since 1970-01-01 00:00:00. Returns the day.
    int SetUnixTime(double unixSeconds);
    // Seconds since day 0 00:00:00. Returns the day.
    int SetTotalSeconds(double totalSeconds);
    // GPS week and seconds of week; the pair (-6320, -345601.0) gives the unset
    // time. Seconds beyond a day carry whole days; a negative remainder stays
    // negative (not normalised).
    void SetGps(const sGpsTime& value);
    void SetGpsTime(int week, double secondsOfWeek);
    // Day and seconds copied as stored, except that an all-zero record (day 0,
    // seconds 0.0) gives the unset time.
    void SetTimeValue(const sTimeValue& value);
    // Copies day and seconds without a self test.
    void Assign(const CZAVTime& other);
    // The current time of boost's microsecond clock, in UTC or in local time.
    void SetNowUtc();
    void SetNowLocal();
    // Day of reference with the given time of day, then moved by whole days to
    // lie within half a day of reference (as AlignToDayOf). Returns the days moved
    // from the reference's day.
    int SetTimeOfDayNear(const CZAVTime& reference, int hour, int minute, double seconds);
    int SetSecondsOfDayNear(const CZAVTime& reference, double secondsOfDay);
    // Moves the day (a day of 0 first takes the reference's day) one at a time
    // until this time lies within +-43200 s of reference. Returns the final day
    // minus the day before the call. Throws std::out_of_range when the move would
    // leave the day range.
    int AlignToDayOf(const CZAVTime& reference);
    // Moves by whole GPS weeks until within +-302400 s of the reference week
    // and seconds (an unset time counts as week 0 at 0 s). Returns weeks moved.
    // Throws std::out_of_range when the move would leave the week range.
    int AlignToGpsWeekOf(const sGpsTime& reference);
    int AlignToGpsWeekOf(const CZAVTime& reference);
    // If set and hours != 0: seconds += hours * 3600, then Normalize.
    void AddHours(int hours);
    // Cuts the seconds to whole multiples of step seconds (1 when step < 2).
    void TruncateSeconds(int step);
    // Brings seconds into 0 <= s < 86400 by whole days. An unset time is not
    // exempt: day 0 at -1.0 s becomes day -1 at 86399.0 s. Infinite seconds, or
    // a move beyond the int range of days, give the unset time.
    void Normalize();

    // ---- Getters: 0 or all-zero outputs for an unset time unless said ----
    // Values read from shared memory or files can be anything. The calendar
    // getters (date, date and time, day of year, days in year and month, year
    // fraction) treat as unset a time whose day lies outside
    // 0001-01-01..9999-12-31 or whose seconds are not finite, negative or
    // above 2147483647; the time-of-day getters and text look at the seconds
    // alone (a bare time of day keeps any day).
    static bool IsLeapYear(int year);
    void GetDate(int& year, int& month, int& day) const;
    // Time of day split without rounding.
    void GetDateTime(int& year, int& month, int& day, int& hour, int& minute, double& seconds) const;
    // dayOfWeek: 0 = Sunday, also for days before day 0.
    void GetDateTime(int& year, int& month, int& day, int& dayOfWeek, int& hour, int& minute,
                     double& seconds) const;
    // Rounded to the millisecond; 86399.9995 s and more carry into the next day
    // (with that day's weekday).
    void GetDateTimeMs(int& year, int& month, int& day, int& dayOfWeek, int& hour, int& minute, int& second,
                       int& millisecond) const;
    void GetTimeOfDay(int& hour, int& minute, double& seconds) const;
    // second = floor(rest); microsecond = trunc(min(fraction, 0.999999) * 1e6 + 0.5).
    void GetTimeOfDayUs(int& hour, int& minute, int& second, int& microsecond) const;
    std::tuple<int, int, int> GetDateTuple() const;                        // year, month, day
    std::tuple<int, int, double> GetTimeOfDayTuple() const;                // hour, minute, seconds
    std::tuple<int, int, int, int, int, double> GetDateTimeTuple() const;  // both
    int GetDayOfYear() const;   // 1..366
    int GetDaysInYear() const;  // 365 or 366
    int GetDaysInMonth() const; // 28..31
    void GetYearFraction(int& year, double& fraction, bool meanYear) const;
    double GetDecimalYear() const;
    // day + seconds / 86400.
    double GetMjd() const;
    // Counted from day 0 00:00:00.
    double GetTotalSeconds() const;
    double GetTotalMinutes() const;
    double GetTotalHours() const;
    // The record is zeroed, then day and seconds are copied if set: an unset
    // time is written as 16 zero bytes.
    void GetTimeValue(sTimeValue& value) const;
    // Week and seconds of week; days before 1980-01-06 give a negative week and
    // remainder; all zero when unset.
    void GetGpsTime(sGpsTime& value) const;
    // Today's UTC date at noon as year + (day of year - 0.5) / days in year.
    static double GetCurrentDecimalYear();
    static CZAVTime TodayNoonUtc();
    static int GetCurrentYear();
    // -999 when this time is unset; 1 when other is unset; else -1, 0 or 1 by day,
    // then seconds.
    int Compare(const CZAVTime& other) const;

    // ---- Operators: none of them tests for unset ----
    // Difference in seconds: (day - other.day) * 86400 + (seconds - other.seconds).
    double operator-(const CZAVTime& other) const;
    // A normalised copy moved by seconds (an unset time becomes set).
    CZAVTime operator+(double seconds) const;
    CZAVTime operator-(double seconds) const;
    // Moves and normalises in place; returns a copy of the new value.
    CZAVTime operator+=(double seconds);
    CZAVTime operator-=(double seconds);
    // Days equal and seconds exactly equal; no normalisation (day 1 at 86400 s is
    // not day 2 at 0 s).
    bool operator==(const CZAVTime& other) const;
    bool operator!=(const CZAVTime& other) const;
    // By the sign of the difference in seconds.
    bool operator<(const CZAVTime& other) const;
    bool operator<=(const CZAVTime& other) const;
    bool operator>(const CZAVTime& other) const;
    bool operator>=(const CZAVTime& other) const;

    // ---- Text ----
    // "Invalid" when unset or the seconds do not split (see the getters). Up to 3 decimals: rounded to the millisecond
    // ("01:01:01.500"; 86399.9996 s gives "00:00:00.000"); 4 to 6 decimals: the
    // microseconds cut to that many digits; more keep six. A separator of 0 removes
    // the ':', any other replaces it.
    std::string GetTimeOfDayText(int decimals, char separator = ':') const;
    // "Invalid" when unset or the seconds are not finite; else
    // "%05d %05.<decimals>lf" of day and seconds ("59397 43200.000").
    std::string GetDaySecondsText(int decimals) const;
    // 1970-01-01 plus the Unix seconds cut to whole milliseconds; an unset time
    // gives 1970-01-01 00:00:00. Throws std::out_of_range for a time beyond what
    // a ptime can count (about 285000 years from 1970).
    boost::posix_time::ptime ToPtime() const;
    std::string ToSimpleString() const;          // 2021-Jul-02 10:00:01.123000
    std::string TimeOfDayToSimpleString() const; // 10:00:01.123000
    std::string ToIsoString() const;             // 20210702T100001.123000
    std::string ToIsoExtendedString() const;     // 2021-07-02T10:00:01.123000
    // ToPtime written through a boost time_facet of format ("%d/%m/%Y").
    std::string Format(const std::string& format) const;

    // ---- Serialisation: int version 1, int day, double seconds ----
    void serialize_to(Zav::IArchive& archive, int version) const override;
    // A version other than 1 calls archive.error(7, "ZavTime") and reads nothing more.
    void serialize_from(Zav::IArchive& archive) override;

private:
    bool IsSet() const { return m_seconds > -1.0; }
    // Set, with a day of the calendar range and seconds of day that split into
    // hours, minutes and seconds (see IsCalendarTime).
    bool HasCalendarForm() const;
    // Set, with seconds of day that split (the day may be anything).
    bool HasTimeOfDay() const;
    void SetUnset();

    std::int32_t m_day;
    double m_seconds;
};

// The Win32 clocks and time conversions over the C library's clocks and zone
// rules. Calendar arithmetic is done on day counts (the proleptic Gregorian
// calendar, as Windows uses from 1601 on); local time comes from localtime_r
// and mktime, so the zone database decides every offset.
#include "platform/win32/system_time.h"

#include "platform/win32/fail_with_last_error.h"
#include "platform/win32/last_error.h"

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kTicksPerMillisecond = 10000;
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kTicksPerDay = kTicksPerSecond * kSecondsPerDay;
// 369 years of 365 days plus 89 leap days: 134685 + 89 = 134774.
constexpr std::int64_t kDaysFrom1601To1970 = 134774;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;
// Ten million counts a second make one count 100 ns, the same unit as a FILETIME tick.
constexpr std::int64_t kPerformanceFrequency = 10000000;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last, where it shifts no other month.
  year -= month <= 2 ? 1 : 0;
  // Rounds down for negative years too, which keeps year_of_era within 0 to 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const int shifted_month = month > 2 ? month - 3 : month + 9;
  // (153 * m + 2) / 5 is the number of days before month m counted from March: April (1) gives 31,
  // May (2) gives 61.
  const std::int64_t day_of_year = (153 * shifted_month + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01 itself, era 4 and day_of_era 135080 give 584388 + 135080 - 719468 = 0.
  return era * 146097 + day_of_era - 719468;
}

struct CivilDate {
  std::int64_t year;
  int month;
  int day;
};

// Runs the steps of DaysFromCivil backwards, with the same March-based year. The two must keep the
// same constants, or dates no longer survive a round trip.
CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  // Takes out the leap days before dividing by 365. Without these corrections the last day of a
  // leap year or of the whole era would be counted into the next year.
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Inverse of the month formula: day 30 gives 152 / 153 = 0, still March, and day 31 gives 157 /
  // 153 = 1, April.
  const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
  const int day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  const int month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  // January and February were counted with the year before, so they get the 1 back.
  return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; IsValid tests it before calling.
int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// 0 = Sunday; 1970-01-01 was a Thursday.
int DayOfWeek(std::int64_t days_since_1970) {
  // The 4 stands for Thursday on day 0. Days before 1970 can leave a negative remainder: day -5
  // gives -1, which becomes 6, a Saturday.
  const std::int64_t weekday = (days_since_1970 + 4) % 7;
  return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

// wDayOfWeek is not looked at, so callers may leave it unset. A leap second (60) is refused.
bool IsValid(const SYSTEMTIME& time) {
  return time.wYear >= kFirstYear && time.wYear <= kLastYear && time.wMonth >= 1 && time.wMonth <= 12 &&
         time.wDay >= 1 && time.wDay <= DaysInMonth(time.wYear, time.wMonth) && time.wHour < 24 &&
         time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

// Milliseconds since 1970-01-01 of a (valid) SYSTEMTIME, and back.
std::int64_t UnixMilliseconds(const SYSTEMTIME& time) {
  const std::int64_t days = DaysFromCivil(time.wYear, time.wMonth, time.wDay);
  const std::int64_t seconds = days * kSecondsPerDay + time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
  return seconds * 1000 + time.wMilliseconds;
}

SYSTEMTIME FromUnixMilliseconds(std::int64_t milliseconds) {
  std::int64_t days = milliseconds / (kSecondsPerDay * 1000);
  std::int64_t rest = milliseconds % (kSecondsPerDay * 1000);
  // Division rounds towards zero, so moments before 1970 are moved to the day below: -1 ms becomes
  // day -1 with 86399999 ms, that is 1969-12-31 23:59:59.999.
  if (rest < 0) {
    rest += kSecondsPerDay * 1000;
    --days;
  }
  const CivilDate date = CivilFromDays(days);
  SYSTEMTIME time{};
  // The year is narrowed to 16 bits; the zone conversions call InWindowsRange first so that it
  // fits.
  time.wYear = static_cast<WORD>(date.year);
  time.wMonth = static_cast<WORD>(date.month);
  time.wDay = static_cast<WORD>(date.day);
  time.wDayOfWeek = static_cast<WORD>(DayOfWeek(days));
  time.wHour = static_cast<WORD>(rest / 3600000);
  time.wMinute = static_cast<WORD>(rest / 60000 % 60);
  time.wSecond = static_cast<WORD>(rest / 1000 % 60);
  time.wMilliseconds = static_cast<WORD>(rest % 1000);
  return time;
}

// The upper bound is exclusive: the first millisecond of the year after kLastYear is already
// outside.
bool InWindowsRange(std::int64_t unix_milliseconds) {
  constexpr std::int64_t kMillisecondsPerDay = kSecondsPerDay * 1000;
  return unix_milliseconds >= DaysFromCivil(kFirstYear, 1, 1) * kMillisecondsPerDay &&
         unix_milliseconds < DaysFromCivil(kLastYear + 1, 1, 1) * kMillisecondsPerDay;
}

using Zav::platform::FailWithLastError;

std::int64_t ClockMilliseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The zone's offset east of UTC, in seconds, at a moment; false when the C
// library cannot place it.
struct ZoneState {
  long offset = 0;
  bool daylight = false;
  std::string name;
};

bool StateAt(std::int64_t unix_seconds, ZoneState& state) {
  const std::time_t moment = static_cast<std::time_t>(unix_seconds);
  std::tm fields{};
  if (localtime_r(&moment, &fields) == nullptr) return false;
  state.offset = fields.tm_gmtoff;
  // A negative tm_isdst means that the state is unknown; it counts as standard time.
  state.daylight = fields.tm_isdst > 0;
  // Copied into a string because tm_zone points to storage of the C library, which a later tzset
  // may change.
  state.name = fields.tm_zone != nullptr ? fields.tm_zone : "";
  return true;
}

// The name is left out on purpose of the comparison: a zone that only changes its abbreviation has
// no transition.
bool SameState(const ZoneState& a, const ZoneState& b) { return a.offset == b.offset && a.daylight == b.daylight; }

struct Transition {
  std::int64_t moment;  // the first second of the new state (UTC)
  ZoneState before;
  ZoneState after;
};

// The moments of the year (UTC) at which the zone's offset or daylight flag
// changes, found day by day and then to the second.
std::vector<Transition> TransitionsOfYear(std::int64_t year) {
  std::vector<Transition> transitions;
  const std::int64_t start = DaysFromCivil(year, 1, 1) * kSecondsPerDay;
  // The loop includes this moment, the start of the next year, so a change during 31 December is
  // found as well.
  const std::int64_t end = DaysFromCivil(year + 1, 1, 1) * kSecondsPerDay;
  ZoneState previous;
  if (!StateAt(start, previous)) return transitions;
  // Compares one sample a day, so two changes within the same 24 hours that cancel each other go
  // unnoticed.
  for (std::int64_t day = start + kSecondsPerDay; day <= end; day += kSecondsPerDay) {
    ZoneState current;
    if (!StateAt(day, current)) break;
    if (!SameState(previous, current)) {
      std::int64_t low = day - kSecondsPerDay, high = day;  // state(low) = previous, state(high) = current
      // Halves the day while `low` keeps the old state and `high` a different one. When they are
      // one second apart, after at most 17 probes, `high` is the first second after the change.
      while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        ZoneState probe;
        StateAt(middle, probe);
        if (SameState(probe, previous)) {
          low = middle;
        } else {
          high = middle;
        }
      }
      transitions.push_back({high, previous, current});
    }
    previous = current;
  }
  return transitions;
}

// A change-over as Windows writes it: the wall-clock time just before it, as
// the n-th (5 = last) weekday of its month.
SYSTEMTIME ChangeOverDate(const Transition& transition) {
  // Uses the offset from before the change, so the clock reads what it would have shown without
  // the jump: 01:00 UTC with an offset of 3600 gives 02:00, not 03:00.
  SYSTEMTIME wall = FromUnixMilliseconds((transition.moment + transition.before.offset) * 1000);
  // wYear stays 0, which marks a rule that recurs each year; ChangeOverInYear tells the two kinds
  // of rule apart by it.
  SYSTEMTIME rule{};
  rule.wMonth = wall.wMonth;
  rule.wDayOfWeek = wall.wDayOfWeek;
  rule.wDay = static_cast<WORD>((wall.wDay - 1) / 7 + 1);
  // When the same weekday does not fit into the month again, it is the last one: 27 October gives
  // 26 / 7 + 1 = 4, but 27 + 7 = 34 is past 31, so 5 is written.
  if (wall.wDay + 7 > DaysInMonth(wall.wYear, wall.wMonth)) rule.wDay = 5;
  rule.wHour = wall.wHour;
  rule.wMinute = wall.wMinute;
  rule.wSecond = wall.wSecond;
  return rule;
}

void CopyName(const std::string& name, WCHAR (&target)[32]) {
  std::size_t i = 0;
  // At most 31 characters, leaving room for the zero. The cast to unsigned char keeps bytes from
  // 0x80 up from being widened as negative numbers.
  for (; i < name.size() && i < 31; ++i) target[i] = static_cast<unsigned char>(name[i]);
  target[i] = 0;
}

// ---- Windows' own rules, for an explicitly given zone ------------------------

// The wall-clock moment (milliseconds since 1970 as if it were UTC) of a
// change-over rule in a year.
std::int64_t ChangeOverInYear(const SYSTEMTIME& rule, std::int64_t year) {
  int day = rule.wDay;
  // Without a year, wDay is the number of the weekday within the month; with one, it is the day of
  // the month and is used directly.
  if (rule.wYear == 0) {
    const int first_weekday = DayOfWeek(DaysFromCivil(year, rule.wMonth, 1));
    // Goes to the first such weekday, then on by whole weeks. Last Sunday of October 2024: the 1st
    // is a Tuesday (2), so 1 + 5 + 28 = 34, which the loop below brings back to 27.
    day = 1 + (rule.wDayOfWeek - first_weekday + 7) % 7 + 7 * (rule.wDay - 1);
    while (day > DaysInMonth(year, rule.wMonth)) day -= 7;
  }
  SYSTEMTIME at{};
  at.wYear = static_cast<WORD>(year);
  at.wMonth = rule.wMonth;
  at.wDay = static_cast<WORD>(day);
  at.wHour = rule.wHour;
  at.wMinute = rule.wMinute;
  at.wSecond = rule.wSecond;
  at.wMilliseconds = rule.wMilliseconds;
  return UnixMilliseconds(at);
}

// A zero month means that there is no change-over. It also guards ChangeOverInYear, whose table
// lookup needs a real month.
bool ZoneHasDaylightTime(const TIME_ZONE_INFORMATION& zone) {
  return zone.StandardDate.wMonth != 0 && zone.DaylightDate.wMonth != 0;
}

// Whether a moment of the zone's year lies in daylight time; `start` and `end`
// are the change-overs on the same time line as `moment`.
bool InDaylight(std::int64_t moment, std::int64_t start, std::int64_t end) {
  // The start belongs to daylight time and the end does not, in both branches.
  if (start < end) return moment >= start && moment < end;
  return !(moment >= end && moment < start);  // southern hemisphere: daylight spans the new year
}

constexpr std::int64_t kMillisecondsPerMinute = 60000;

}  // namespace

void GetSystemTime(SYSTEMTIME* time) {
  if (time != nullptr) *time = FromUnixMilliseconds(ClockMilliseconds(CLOCK_REALTIME));
}

void GetLocalTime(SYSTEMTIME* time) {
  if (time == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tzset();  // localtime_r need not notice a changed TZ by itself
  std::tm fields{};
  localtime_r(&now.tv_sec, &fields);
  // Adding the offset lets the UTC calendar code produce the local wall-clock fields.
  const std::int64_t local_seconds = static_cast<std::int64_t>(now.tv_sec) + fields.tm_gmtoff;
  *time = FromUnixMilliseconds(local_seconds * 1000 + now.tv_nsec / 1000000);
}

void GetSystemTimeAsFileTime(FILETIME* time) {
  if (time == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  *time = Zav::platform::FileTimeFromUnixTime(now.tv_sec, now.tv_nsec);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, FILETIME* file_time) {
  // Validation comes before the arithmetic: the year limits keep the tick count positive and
  // within 63 bits. On failure the output is left untouched.
  if (system_time == nullptr || file_time == nullptr || !IsValid(*system_time)) return FailWithLastError(ERROR_INVALID_PARAMETER);
  const std::int64_t ticks = UnixMilliseconds(*system_time) * kTicksPerMillisecond + Zav::platform::kFileTimeUnixEpoch;
  *file_time = Zav::platform::FileTimeFromTicks(static_cast<std::uint64_t>(ticks));
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* file_time, SYSTEMTIME* system_time) {
  if (file_time == nullptr || system_time == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  const std::uint64_t ticks = Zav::platform::FileTimeTicks(*file_time);
  // Values with the top bit set would turn negative in the signed cast below.
  if (ticks >= 0x8000000000000000ull) return FailWithLastError(ERROR_INVALID_PARAMETER);
  const auto since_1601 = static_cast<std::int64_t>(ticks);
  // Splits while the count is still based on 1601 and so not negative; plain / and % are then
  // enough, and only the day number is moved to 1970.
  const std::int64_t days = since_1601 / kTicksPerDay - kDaysFrom1601To1970;
  // Ticks below a millisecond are dropped, so a round trip through SYSTEMTIME loses them.
  const std::int64_t rest_ms = since_1601 % kTicksPerDay / kTicksPerMillisecond;
  *system_time = FromUnixMilliseconds(days * kSecondsPerDay * 1000 + rest_ms);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* file_time, FILETIME* local_file_time) {
  if (file_time == nullptr || local_file_time == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  tzset();
  ZoneState now;
  // Takes the offset in force now, not the one at the time being converted: a July time converted
  // in January is shifted by the January offset.
  StateAt(ClockMilliseconds(CLOCK_REALTIME) / 1000, now);
  // The sum is unsigned and wraps modulo 2^64, so adding a negative offset subtracts correctly.
  const std::uint64_t ticks = Zav::platform::FileTimeTicks(*file_time) + static_cast<std::int64_t>(now.offset) * kTicksPerSecond;
  *local_file_time = Zav::platform::FileTimeFromTicks(ticks);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local_file_time, FILETIME* file_time) {
  if (file_time == nullptr || local_file_time == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  tzset();
  ZoneState now;
  // The same current offset as in FileTimeToLocalFileTime, so the two undo each other as long as
  // the zone does not change over between the calls.
  StateAt(ClockMilliseconds(CLOCK_REALTIME) / 1000, now);
  const std::uint64_t ticks =
      Zav::platform::FileTimeTicks(*local_file_time) - static_cast<std::int64_t>(now.offset) * kTicksPerSecond;
  *file_time = Zav::platform::FileTimeFromTicks(ticks);
  return TRUE;
}

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* zone) {
  if (zone == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TIME_ZONE_ID_INVALID;
  }
  tzset();
  *zone = TIME_ZONE_INFORMATION{};
  const std::int64_t now_seconds = ClockMilliseconds(CLOCK_REALTIME) / 1000;
  ZoneState now;
  if (!StateAt(now_seconds, now)) {
    SetLastError(ERROR_INVALID_DATA);
    return TIME_ZONE_ID_INVALID;
  }
  // The year on the local calendar, which differs from the UTC year for some hours around New
  // Year.
  const std::int64_t year = FromUnixMilliseconds((now_seconds + now.offset) * 1000).wYear;

  // Standard and daylight state as this year has them.
  const std::vector<Transition> transitions = TransitionsOfYear(year);
  // Both point into `transitions`, which therefore must not be changed or destroyed while they are
  // in use.
  const ZoneState* standard = nullptr;
  const ZoneState* daylight = nullptr;
  for (const Transition& transition : transitions) {
    // Looks at both sides of each change and keeps the first state of each kind.
    for (const ZoneState* state : {&transition.before, &transition.after}) {
      if (state->daylight && daylight == nullptr) daylight = state;
      if (!state->daylight && standard == nullptr) standard = state;
    }
  }
  // Without both states there is no change-over to describe. The dates stay zero, which
  // ZoneHasDaylightTime reads as a zone with one fixed offset.
  if (daylight == nullptr || standard == nullptr) {
    // The bias is what is added to local time to get UTC, in minutes, so its sign is opposite to
    // the offset: 3600 s east gives -60.
    zone->Bias = static_cast<LONG>(-now.offset / 60);
    CopyName(now.name, zone->StandardName);
    CopyName(now.name, zone->DaylightName);
    return TIME_ZONE_ID_UNKNOWN;
  }
  // A zone whose "daylight" state is the smaller offset (a winter time of
  // negative saving) is described the Windows way round: standard is smaller.
  if (daylight->offset < standard->offset) std::swap(standard, daylight);

  zone->Bias = static_cast<LONG>(-standard->offset / 60);
  zone->StandardBias = 0;
  // Relative to Bias: offsets of 3600 and 7200 s give -(7200 - 3600) / 60 = -60.
  zone->DaylightBias = static_cast<LONG>(-(daylight->offset - standard->offset) / 60);
  CopyName(standard->name, zone->StandardName);
  CopyName(daylight->name, zone->DaylightName);
  for (const Transition& transition : transitions) {
    // Matches by offset rather than by daylight flag, because the two states may have been swapped
    // above.
    if (transition.after.offset == daylight->offset && transition.before.offset == standard->offset) {
      zone->DaylightDate = ChangeOverDate(transition);
    } else if (transition.after.offset == standard->offset && transition.before.offset == daylight->offset) {
      zone->StandardDate = ChangeOverDate(transition);
    }
  }
  return now.offset == daylight->offset ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* universal_time,
                                     SYSTEMTIME* local_time) {
  if (universal_time == nullptr || local_time == nullptr || !IsValid(*universal_time)) {
    return FailWithLastError(ERROR_INVALID_PARAMETER);
  }
  const std::int64_t utc_ms = UnixMilliseconds(*universal_time);
  std::int64_t local_ms = 0;
  if (zone == nullptr) {
    tzset();
    ZoneState state;
    // Rounds down to whole seconds before 1970 as well: -1 ms gives (-1 - 999) / 1000 = -1, where
    // plain division would give second 0.
    if (!StateAt(utc_ms >= 0 ? utc_ms / 1000 : (utc_ms - 999) / 1000, state)) return FailWithLastError(ERROR_INVALID_PARAMETER);
    local_ms = utc_ms + static_cast<std::int64_t>(state.offset) * 1000;
  } else if (!ZoneHasDaylightTime(*zone)) {
    local_ms = utc_ms - (zone->Bias + zone->StandardBias) * kMillisecondsPerMinute;
  } else {
    const std::int64_t year = universal_time->wYear;
    // The change-overs on the UTC time line: daylight starts at a standard
    // wall-clock time and ends at a daylight one.
    const std::int64_t start =
        ChangeOverInYear(zone->DaylightDate, year) + (zone->Bias + zone->StandardBias) * kMillisecondsPerMinute;
    // With Bias -60 and DaylightBias -60, a change back at 03:00 daylight time lies at 03:00 - 120
    // minutes = 01:00 UTC.
    const std::int64_t end =
        ChangeOverInYear(zone->StandardDate, year) + (zone->Bias + zone->DaylightBias) * kMillisecondsPerMinute;
    // The bias is subtracted going to local time: -60 + -60 = -120 puts a summer moment two hours
    // ahead of UTC.
    const LONG bias = zone->Bias + (InDaylight(utc_ms, start, end) ? zone->DaylightBias : zone->StandardBias);
    local_ms = utc_ms - bias * kMillisecondsPerMinute;
  }
  // A valid input close to either end of the range can be pushed out of it by the zone shift.
  if (!InWindowsRange(local_ms)) return FailWithLastError(ERROR_INVALID_PARAMETER);
  *local_time = FromUnixMilliseconds(local_ms);
  return TRUE;
}

BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local_time,
                                     SYSTEMTIME* universal_time) {
  if (universal_time == nullptr || local_time == nullptr || !IsValid(*local_time)) {
    return FailWithLastError(ERROR_INVALID_PARAMETER);
  }
  const std::int64_t local_ms = UnixMilliseconds(*local_time);
  std::int64_t utc_ms = 0;
  if (zone == nullptr) {
    tzset();
    std::tm fields{};
    fields.tm_year = local_time->wYear - 1900;
    fields.tm_mon = local_time->wMonth - 1;
    fields.tm_mday = local_time->wDay;
    fields.tm_hour = local_time->wHour;
    fields.tm_min = local_time->wMinute;
    fields.tm_sec = local_time->wSecond;
    // Leaves it to mktime to find out whether daylight time holds at this wall-clock time.
    fields.tm_isdst = -1;
    // mktime returns -1 both on failure and for the last second before 1970, so only an errno
    // cleared beforehand can tell them apart.
    errno = 0;
    const std::time_t seconds = std::mktime(&fields);
    if (seconds == static_cast<std::time_t>(-1) && errno != 0) return FailWithLastError(ERROR_INVALID_PARAMETER);
    // std::tm has no field for milliseconds, so they are added back here.
    utc_ms = static_cast<std::int64_t>(seconds) * 1000 + local_time->wMilliseconds;
  } else if (!ZoneHasDaylightTime(*zone)) {
    utc_ms = local_ms + (zone->Bias + zone->StandardBias) * kMillisecondsPerMinute;
  } else {
    // On the local time line: daylight starts at the standard wall-clock time
    // of its change-over, moved on by the saving, and ends at the daylight
    // wall-clock time of the other.
    const std::int64_t year = local_time->wYear;
    // With a change-over at 02:00 and biases of 0 and -60, daylight starts at 03:00. The skipped
    // readings from 02:00 to 02:59 thus count as standard time.
    const std::int64_t start = ChangeOverInYear(zone->DaylightDate, year) +
                               (zone->StandardBias - zone->DaylightBias) * kMillisecondsPerMinute;
    // The hour that occurs twice lies before this end, so it is read as daylight time.
    const std::int64_t end = ChangeOverInYear(zone->StandardDate, year);
    const LONG bias = zone->Bias + (InDaylight(local_ms, start, end) ? zone->DaylightBias : zone->StandardBias);
    utc_ms = local_ms + bias * kMillisecondsPerMinute;
  }
  if (!InWindowsRange(utc_ms)) return FailWithLastError(ERROR_INVALID_PARAMETER);
  *universal_time = FromUnixMilliseconds(utc_ms);
  return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (count == nullptr) return FailWithLastError(ERROR_NOACCESS);
  // The monotonic clock does not jump when the wall clock is set, so differences between two
  // counts stay meaningful.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Divides the nanoseconds by 1000000000 / 10000000 = 100, giving whole counts of 100 ns.
  count->QuadPart = static_cast<LONGLONG>(now.tv_sec) * kPerformanceFrequency +
                    now.tv_nsec / (1000000000 / kPerformanceFrequency);
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) return FailWithLastError(ERROR_NOACCESS);
  frequency->QuadPart = kPerformanceFrequency;
  return TRUE;
}

// Keeps the low 32 bits, so the value starts again from 0 after 2^32 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

// CLOCK_BOOTTIME runs on while the machine is suspended, so that time is included.
ULONGLONG GetTickCount64() { return static_cast<ULONGLONG>(ClockMilliseconds(CLOCK_BOOTTIME)); }

namespace Zav::platform {

FILETIME FileTimeFromUnixTime(std::int64_t seconds, std::int64_t nanoseconds) {
  const std::int64_t ticks = seconds * kTicksPerSecond + nanoseconds / 100 + kFileTimeUnixEpoch;
  // Moments before 1601 would be negative and wrap to huge values when made unsigned; they become
  // 0.
  return FileTimeFromTicks(ticks < 0 ? 0 : static_cast<std::uint64_t>(ticks));
}

}  // namespace Zav::platform

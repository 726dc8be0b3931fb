// Date and time texts. The locale forms come from the national-language calls
// of the system default locale; the fixed forms and spans are printed here.
#include "foundation/text/date_time_text.h"

#include "foundation/time/calendar_conversion.h"
#include "platform/win32/nls.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Room for 11 characters and the terminator, the usual size of these texts.
constexpr int kLocaleBufferSize = 12;
constexpr double kSecondsPerDay = 86400.0;
constexpr int kUnixEpochDay = 40587;  // 1970-01-01 as a modified Julian day

// A national-language text, in a larger buffer when the usual one is too
// small so a long date is never cut; trailing white space removed; empty
// when the call refuses.
template <typename Call>
CString LocaleText(Call call) {
  char buffer[kLocaleBufferSize] = {};
  CString text;
  // The national-language calls return the number of characters written, or 0 on failure, which
  // includes a buffer that is too small.
  if (call(buffer, kLocaleBufferSize) > 0) {
    text = buffer;
  } else {
    // A size of 0 asks only for the length needed. If that is 0 as well, the call refused the
    // value itself and the text stays empty.
    const int needed = call(nullptr, 0);
    if (needed > 0) {
      std::vector<char> large(static_cast<std::size_t>(needed) + 1, '\0');
      if (call(large.data(), needed) > 0) text = large.data();
    }
  }
  text.TrimRight();
  return text;
}

CString LocaleDate(const SYSTEMTIME& time) {
  return LocaleText([&](LPSTR out, int size) {
    return GetDateFormatA(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, &time, nullptr, out, size);
  });
}

CString LocaleTime(const SYSTEMTIME& time) {
  return LocaleText([&](LPSTR out, int size) {
    // The explicit picture fixes a 24-hour form with leading zeros, whatever time format the
    // locale prefers.
    return GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, 0, &time, "HH:mm:ss", out, size);
  });
}

CString FixedTime(const SYSTEMTIME& time, unsigned precision) {
  CString text;
  switch (precision) {
    case 0:
      text.Format("%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
      break;
    case 1:
      // Integer division cuts the digits: 250 ms gives 2 here and 25 with two decimals. Rounding
      // instead could carry 999 ms into the next second.
      text.Format("%02d:%02d:%02d.%01d", time.wHour, time.wMinute, time.wSecond, time.wMilliseconds / 100);
      break;
    case 2:
      text.Format("%02d:%02d:%02d.%02d", time.wHour, time.wMinute, time.wSecond, time.wMilliseconds / 10);
      break;
    case 3:
      text.Format("%02d:%02d:%02d.%03d", time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
      break;
    default:
      // An unlisted precision yields an empty text, which the callers append or return as it is.
      break;
  }
  return text;
}

bool HasDate(const SYSTEMTIME* time) {
  return time != nullptr && (time->wYear != 0 || time->wMonth != 0 || time->wDay != 0);
}

// Milliseconds are not looked at, so 00:00:00.250 counts as having no time of day.
bool HasTimeOfDay(const SYSTEMTIME* time) {
  return time != nullptr && (time->wHour != 0 || time->wMinute != 0 || time->wSecond != 0);
}

const char* const kNoTime = "00:00:00";

// Whole seconds since 1970-01-01 00:00 of the fields as written; years
// before 1900 count as that start.
std::int64_t CalendarSeconds(const SYSTEMTIME& time) {
  if (time.wYear < 1900) {
    return 0;
  }
  const std::int64_t day = DateToDay(time.wYear, time.wMonth, time.wDay);
  // 1970-01-02 00:01:05 is day 40588, one day after the epoch, and gives 86400 + 65 = 86465.
  return (day - kUnixEpochDay) * 86400 + time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
}

// The formats of one time-span style.
struct SpanStyle {
  const char* days;
  const char* hours;
  const char* noHours;
  const char* minutes;
  const char* noMinutes;
  const char* seconds;
};

const SpanStyle& SpanStyleOf(int style) {
  static const SpanStyle kStyles[] = {
      {"%d d ", "%02d:", "00:", "%02d:", "00:", "%02d"},                // 0 and unknown styles
      {"%d d ", "%02dh", "00h", "%02d'", "00'", "%02d\""},              // 1
      {"%dd ", "%dh ", "0h ", "%d' ", "0' ", "%d\""},                   // 2
      {"%dd ", "%dh ", "0h ", "%dm ", "0m ", "%ds"},                    // 3
      {"%d day ", "%dhr ", "", "%dmin ", "0min ", "%dsec"},             // 4
  };
  // Bounds the index into the table, so any other style, negative ones included, uses row 0.
  return (style >= 1 && style <= 4) ? kStyles[style] : kStyles[0];
}

}  // namespace

CString FormatDateTimeLocale(const SYSTEMTIME* time, BOOL withTime) {
  if (!HasDate(time)) {
    return CString(kNoTime);
  }
  // When the locale refuses the date this is empty, and with withTime the result then starts with
  // the blank.
  CString text = LocaleDate(*time);
  if (withTime) {
    text += " " + LocaleTime(*time);
  }
  return text;
}

CString FormatDateTimeFixed(const SYSTEMTIME* time, unsigned precision, BOOL withTime) {
  if (!HasDate(time)) {
    return CString(kNoTime);
  }
  CString text = LocaleDate(*time);
  if (withTime) {
    text += " " + FixedTime(*time, precision);
  }
  return text;
}

CString FormatTimeDateLocale(const SYSTEMTIME* time, BOOL withDate) {
  if (!HasTimeOfDay(time)) {
    return CString(kNoTime);
  }
  // From here on only the time of day decides, so a record without a date still gives its time.
  CString text = LocaleTime(*time);
  if (withDate) {
    text += " " + LocaleDate(*time);
  }
  return text;
}

CString FormatTimeDateFixed(const SYSTEMTIME* time, unsigned precision, BOOL withDate) {
  if (!HasTimeOfDay(time)) {
    return CString(kNoTime);
  }
  CString text = FixedTime(*time, precision);
  if (withDate) {
    text += " " + LocaleDate(*time);
  }
  return text;
}

CString FormatCurrentTime(BOOL utc, int decimals) {
  SYSTEMTIME now{};
  if (utc) {
    GetSystemTime(&now);
  } else {
    GetLocalTime(&now);
  }
  CString text;
  if (decimals <= 0) {
    text.Format("%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
    return text;
  }
  if (decimals > 3) {
    decimals = 3;
  }
  // Reduces the milliseconds to the wanted number of digits, so that the padded field below never
  // gets a wider number: 250 becomes 2 or 25.
  int fraction = now.wMilliseconds;
  if (decimals == 1) fraction /= 100;
  if (decimals == 2) fraction /= 10;
  CString format;
  // The doubled percent signs survive this first formatting: decimals 2 produces
  // "%02d:%02d:%02d.%02d", which the next line uses as its format.
  format.Format("%%02d:%%02d:%%02d.%%0%dd", decimals);
  text.Format(format, now.wHour, now.wMinute, now.wSecond, fraction);
  return text;
}

CString FormatCurrentDate(BOOL utc) {
  SYSTEMTIME now{};
  if (utc) {
    GetSystemTime(&now);
  } else {
    GetLocalTime(&now);
  }
  return FormatDateTimeLocale(&now, FALSE);
}

CString FormatTimeSpan(const SYSTEMTIME& from, const SYSTEMTIME& to, int style) {
  double span = static_cast<double>(CalendarSeconds(to) - CalendarSeconds(from));
  const bool negative = span < 0.0;
  // The units are split from the absolute value, and the sign is remembered for the end, so no
  // single field can come out negative.
  span = std::fabs(span);
  const SpanStyle& s = SpanStyleOf(style);

  CString text;
  // Each step takes whole units and passes the remainder on: 93784 s is 1 day with 7384 left, then
  // 2 hours with 184 left, then 3 minutes with 4 left.
  if (span >= kSecondsPerDay) {
    text.AppendFormat(s.days, static_cast<int>(span / kSecondsPerDay));
    span = std::fmod(span, kSecondsPerDay);
  }
  if (span >= 3600.0) {
    text.AppendFormat(s.hours, static_cast<int>(span / 3600.0));
    span = std::fmod(span, 3600.0);
  } else {
    // Fills the place of the missing hours, so 65 s in style 0 reads "00:01:05"; style 4 has an
    // empty text here and begins with the minutes.
    text += s.noHours;
  }
  if (span >= 60.0) {
    text.AppendFormat(s.minutes, static_cast<int>(span / 60.0));
    span = std::fmod(span, 60.0);
  } else {
    text += s.noMinutes;
  }
  text.AppendFormat(s.seconds, static_cast<int>(std::floor(span + 0.5)));
  if (negative) {
    // Inserted last so that it stands before whichever field came first, days or hours or minutes.
    text.Insert(0, '-');
  }
  return text;
}

CString FormatIsoDateTime(const SYSTEMTIME& time, int part, int zoneHours) {
  CString date;
  CString clock;
  switch (part) {
    case 0:
      date.Format("%04d-%02d-%02d%s", time.wYear, time.wMonth, time.wDay, "T");
      // The sign counts towards the width of 3 in %+03d, so 2 prints as "+02", -5 as "-05" and 0
      // as "+00". The zone's minutes are a fixed "00", as the offset is given in whole hours.
      clock.Format("%02d:%02d:%02d.%03d%+03d:00", time.wHour, time.wMinute, time.wSecond, time.wMilliseconds,
                   zoneHours);
      return date + clock;
    case 1:
      date.Format("%04d-%02d-%02d%s", time.wYear, time.wMonth, time.wDay, "");
      return date;
    case 2:
      clock.Format("%02d:%02d:%02d.%03d%+03d:00", time.wHour, time.wMinute, time.wSecond, time.wMilliseconds,
                   zoneHours);
      return clock;
    default:
      return CString();
  }
}

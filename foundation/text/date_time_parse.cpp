// Date and time readers. Both date readers and both time readers share one
// scan: find the numbers, then place them by field order or digit count.
#include "foundation/text/date_time_parse.h"

#include "foundation/text/text_tokens.h"
#include "platform/mfc/array.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns loosely written dates and times into SYSTEMTIME records or CZAVTime values. For the
// free-form readers, ScanDate and ScanTime first pick the numbers out of the text, and the public
// functions then copy them into the result type. Texts with separators are read number by number,
// whereas an unbroken digit run is read again with fixed widths chosen by its length.
// ParseIsoDateTime, ParseClockText and ParseDottedDate bypass these scans and cut the text at
// fixed positions or at their separators.
constexpr const char* kDateDigits = "0123456789";
constexpr const char* kTimeDigits = "0123456789.";

// Three numbers of a date as found in the text.
struct DateNumbers {
  bool found = false;       // a digit was found at all
  bool digitsOnly = false;  // one run of digits up to the end of the text
  int first = 0;
  int second = 0;
  int third = 0;
  // Points into the caller's text, so it is valid only as long as that text is.
  const char* run = nullptr;  // the digit run when digitsOnly
};

// Hands back where the number stopped through `end`, so the caller can look for the next one from
// there.
int ReadIntAt(const char* from, const char** end) {
  char* stop = nullptr;
  const long value = std::strtol(from, &stop, 10);
  *end = stop;
  return static_cast<int>(value);
}

DateNumbers ScanDate(const char* text) {
  DateNumbers n;
  if (text == nullptr) return n;
  const char* start = std::strpbrk(text, kDateDigits);
  if (start == nullptr) return n;
  n.found = true;
  const char* end = nullptr;
  n.first = ReadIntAt(start, &end);
  // The digits reach the end of the text, so there are no separators to split at. The value just
  // read is one merged number, and PlaceDigitRun reads the run again by width.
  if (*end == '\0') {
    n.digitsOnly = true;
    n.run = start;
    return n;
  }
  // Jumping to the next digit skips whatever separates the numbers, including a '-', so "2021-7-2"
  // gives 2021, 7 and 2 and no negative values. A number that is absent stays 0.
  if (const char* next = std::strpbrk(end, kDateDigits)) {
    n.second = ReadIntAt(next, &end);
    if (const char* last = std::strpbrk(end, kDateDigits)) {
      n.third = ReadIntAt(last, &end);
    }
  }
  return n;
}

enum class DateOrder { kYmd, kDmy, kMdy };

struct DateFields {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Places three numbers a, b, c in the fields by order.
DateFields Place(DateOrder order, int a, int b, int c) {
  switch (order) {
    case DateOrder::kYmd:
      return {a, b, c};
    case DateOrder::kDmy:
      return {c, b, a};
    default:
      // Month first: "3/4/99" arrives as 3, 4, 99 and becomes year 99, month 3, day 4.
      return {c, a, b};
  }
}

// A run of 6 digits as two each, 8 with the four-digit year first (year
// first order) or last; other lengths give nothing.
DateFields PlaceDigitRun(DateOrder order, const char* run) {
  int a = 0, b = 0, c = 0;
  switch (std::strlen(run)) {
    case 6:
      // "020721" in day-first order reads as 2, 7, 21 and is placed as year 21, month 7, day 2;
      // the callers add the century.
      std::sscanf(run, "%2d%2d%2d", &a, &b, &c);
      return Place(order, a, b, c);
    case 8:
      std::sscanf(run, order == DateOrder::kYmd ? "%4d%2d%2d" : "%2d%2d%4d", &a, &b, &c);
      return Place(order, a, b, c);
    default:
      return {};
  }
}

SYSTEMTIME ParseDate(const char* text, DateOrder order) {
  SYSTEMTIME time{};
  const DateNumbers n = ScanDate(text);
  // Leaving here keeps the record all zero; further down, a year of 0 would be raised to 2000.
  if (!n.found) return time;
  const DateFields f = n.digitsOnly ? PlaceDigitRun(order, n.run) : Place(order, n.first, n.second, n.third);
  time.wYear = static_cast<WORD>(f.year);
  time.wMonth = static_cast<WORD>(f.month);
  time.wDay = static_cast<WORD>(f.day);
  // Year 0 qualifies too, so a digit run of unsupported length comes out as year 2000 with month
  // and day 0.
  if (time.wYear <= 99) time.wYear = static_cast<WORD>(time.wYear + 2000);
  return time;
}

// A time of day as found in the text.
struct TimeNumbers {
  bool found = false;
  int hour = 0;
  int minute = 0;
  int second = 0;         // from a digit run of 5 or 6
  double decimal = 0.0;   // decimal seconds, from the separated form or a long run
};

TimeNumbers ScanTime(const char* text) {
  TimeNumbers n;
  if (text == nullptr) return n;
  const char* start = std::strpbrk(text, kTimeDigits);
  if (start == nullptr) return n;
  n.found = true;
  const char* end = nullptr;
  n.hour = ReadIntAt(start, &end);
  // A '.' directly after the first number does not count as a separator, because it may be the
  // decimal point of a run such as "134530.25".
  if (*end != '\0' && *end != '.') {
    // Separated form: minute and seconds from the next digit or point on.
    if (const char* minute = std::strpbrk(end, kTimeDigits)) {
      n.minute = ReadIntAt(minute, &end);
      if (const char* seconds = std::strpbrk(end, kTimeDigits)) {
        n.decimal = std::strtod(seconds, nullptr);
      }
    }
    return n;
  }
  // The length is counted from the first digit or point to the end of the text. The sscanf calls
  // overwrite the hour read above, which for a run holds all its digits: "930" was read as 930 and
  // now becomes hour 9, minute 30.
  switch (std::strlen(start)) {
    case 3:
      std::sscanf(start, "%1d%2d", &n.hour, &n.minute);
      break;
    case 4:
      std::sscanf(start, "%2d%2d", &n.hour, &n.minute);
      break;
    case 5:
      std::sscanf(start, "%1d%2d%2d", &n.hour, &n.minute, &n.second);
      break;
    case 6:
      std::sscanf(start, "%2d%2d%2d", &n.hour, &n.minute, &n.second);
      break;
    default:
      std::sscanf(start, "%2d%2d%lf", &n.hour, &n.minute, &n.decimal);
      break;
  }
  return n;
}

}  // namespace

bool ParseIsoDateTime(const CString& text, SYSTEMTIME& time, double* zoneHours) {
  // Also makes the look at positions 4 and 2 below valid for every text that gets past it.
  if (text.GetLength() < 10) {
    return false;
  }
  int dateStart = -1;
  int timeStart = -1;
  const int t = text.Find('T');
  if (t >= 0) {
    if (t != 10) return false;
    dateStart = 0;
    timeStart = 11;
  } else if (text[4] == '-') {
    dateStart = 0;
  } else if (text[2] == ':') {
    timeStart = 0;
  } else {
    return false;
  }

  if (dateStart >= 0) {
    time.wYear = static_cast<WORD>(std::atoi(text.Mid(dateStart, 4)));
    time.wMonth = static_cast<WORD>(std::atoi(text.Mid(dateStart + 5, 2)));
    time.wDay = static_cast<WORD>(std::atoi(text.Mid(dateStart + 8, 2)));
  }
  if (timeStart >= 0) {
    // Searching from the time's start keeps the dashes of the date from being taken for a zone
    // sign.
    const int point = text.Find('.', timeStart);
    int sign = text.Find('+', timeStart);
    if (sign < 0) sign = text.Find('-', timeStart);

    time.wHour = static_cast<WORD>(std::atoi(text.Mid(timeStart, 2)));
    time.wMinute = static_cast<WORD>(std::atoi(text.Mid(timeStart + 3, 2)));
    time.wSecond = static_cast<WORD>(std::atoi(text.Mid(timeStart + 6, 2)));
    if (point >= 0) {
      // The fraction's leading digits, scaled to milliseconds by their count.
      const CString fraction = sign > point ? text.Mid(point + 1, sign - point - 1) : text.Mid(point + 1);
      int milliseconds = 0;
      int scale = 100;
      // ".25" adds 2 * 100 and 5 * 10 for 250 ms. The scale runs 100, 10, 1, 0, which ends the
      // loop after three digits.
      for (int i = 0; i < fraction.GetLength() && fraction[i] >= '0' && fraction[i] <= '9' && scale > 0; ++i) {
        milliseconds += (fraction[i] - '0') * scale;
        scale /= 10;
      }
      time.wMilliseconds = static_cast<WORD>(milliseconds);
    }
    // Without a sign in the text *zoneHours is not written, so the caller must give it a starting
    // value.
    if (sign >= 0 && zoneHours != nullptr) {
      // The sign is applied to the finished sum, so "-00:30" gives -0.5 although its hour part is
      // zero.
      const double hours = std::atof(text.Mid(sign + 1, 2)) + std::atof(text.Mid(sign + 4, 2)) / 60.0;
      *zoneHours = text[sign] == '-' ? -hours : hours;
    }
  }
  time.wDayOfWeek = 0;
  return true;
}

bool ParseClockText(const char* text, int& hours, int& minutes, int& seconds, int& fraction) {
  hours = minutes = seconds = fraction = 0;
  if (text == nullptr) {
    return false;
  }
  const char* colon = std::strchr(text, ':');
  if (colon == nullptr || colon == text) {
    return false;
  }
  hours = std::atoi(CString(text, static_cast<int>(colon - text)));
  // Two characters are required, so a shorter rest leaves the minutes at 0.
  if (std::strlen(colon + 1) >= 2) {
    minutes = std::atoi(CString(colon + 1, 2));
  }
  const char* second = std::strchr(colon + 1, ':');
  if (second != nullptr && std::strlen(second + 1) >= 2) {
    seconds = std::atoi(CString(second + 1, 2));
    // The point is looked for only after a second ':' with seconds behind it; otherwise the
    // fraction stays 0.
    if (const char* point = std::strchr(second + 1, '.')) {
      fraction = std::atoi(point + 1);
    }
  }
  return true;
}

SYSTEMTIME ParseDateYmd(const char* text) { return ParseDate(text, DateOrder::kYmd); }
SYSTEMTIME ParseDateDmy(const char* text) { return ParseDate(text, DateOrder::kDmy); }
SYSTEMTIME ParseDateMdy(const char* text) { return ParseDate(text, DateOrder::kMdy); }

SYSTEMTIME ParseTimeOfDay(const char* text) {
  SYSTEMTIME time{};
  const TimeNumbers n = ScanTime(text);
  if (!n.found) return time;
  time.wHour = static_cast<WORD>(n.hour);
  time.wMinute = static_cast<WORD>(n.minute);
  time.wSecond = static_cast<WORD>(n.second);
  // Digit runs of 5 or 6 deliver their seconds in n.second and leave decimal at 0, so the value
  // set above stands. "13:45:30.25" takes this branch and splits into 30 s and 250 ms.
  if (n.decimal > 0.0) {
    const double whole = std::floor(n.decimal);
    int milliseconds = static_cast<int>(std::floor((n.decimal - whole) * 1000.0 + 0.5));
    // A fraction from 0.9995 s on would round to a whole second; it is kept
    // within the second as 999 ms rather than moving the other fields.
    if (milliseconds > 999) milliseconds = 999;
    time.wSecond = static_cast<WORD>(whole);
    time.wMilliseconds = static_cast<WORD>(milliseconds);
  }
  return time;
}

double TimeOfDayToSeconds(const char* text) {
  const SYSTEMTIME time = ParseTimeOfDay(text);
  // "13:45:30.25" gives 2700 + 46800 + 30.25 = 49530.25.
  return time.wMinute * 60.0 + time.wHour * 3600.0 + (time.wMilliseconds * 0.001 + time.wSecond);
}

SYSTEMTIME ParseDottedDate(const CString& text) {
  SYSTEMTIME time{};
  CStringArray parts;
  if (SplitAtChar(text, parts, '.', FALSE) < 3) {
    return time;
  }
  // The year is taken as written, with no century added: "21.7.2" stays year 21.
  time.wYear = static_cast<WORD>(std::atoi(parts[0]));
  time.wMonth = static_cast<WORD>(std::atoi(parts[1]));
  time.wDay = static_cast<WORD>(std::atoi(parts[2]));
  // An optional fourth field goes straight into wSecond; hour and minute stay 0.
  if (parts.GetSize() > 3) {
    time.wSecond = static_cast<WORD>(std::atoi(parts[3]));
  }
  return time;
}

CZAVTime DateFromDigits(const std::string& text) {
  const DateNumbers n = ScanDate(text.c_str());
  if (!n.found) {
    return CZAVTime();
  }
  DateFields f;
  if (n.digitsOnly) {
    f = PlaceDigitRun(DateOrder::kDmy, n.run);
  } else {
    // "2021-07-02" starts with 2021 and is read year first, while "02.07.2021" starts with 2 and
    // is read day first.
    f = Place(n.first <= 1000 ? DateOrder::kDmy : DateOrder::kYmd, n.first, n.second, n.third);
  }
  WORD year = static_cast<WORD>(f.year);
  if (year <= 99) year = static_cast<WORD>(year + 2000);
  CZAVTime result;
  result.SetDateTime(year, static_cast<WORD>(f.month), static_cast<WORD>(f.day), 0, 0, 0.0);
  return result;
}

CZAVTime TimeFromDigits(const std::string& text) {
  const TimeNumbers n = ScanTime(text.c_str());
  if (!n.found) {
    return CZAVTime();
  }
  // ScanTime fills either decimal or second, depending on the form of the text, and the other one
  // stays 0.
  const double seconds = n.decimal != 0.0 ? n.decimal : static_cast<double>(n.second);
  CZAVTime result;
  result.SetDateTime(0, 0, 0, n.hour, n.minute, seconds);
  return result;
}

// Builds on TimeFromDigits rather than ParseTimeOfDay, so the seconds bypass that function's
// rounding to milliseconds and its 999 ms limit.
double SecondsOfDayFromDigits(const std::string& text) {
  const auto [hour, minute, seconds] = TimeFromDigits(text).GetTimeOfDayTuple();
  return hour * 3600.0 + minute * 60.0 + seconds;
}

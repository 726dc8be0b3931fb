// National-language calls answered from the built-in locale table: the
// default locale and its hook, locale items, and number, date and time
// formatting with Windows' pictures, flags and buffer rules.
#include "platform/win32/nls.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/system_time_fields.h"

namespace {

using Zav::platform::ScopedDefaultLocale;
using zav_test::SystemTimeFields;

// The sort id in the upper half of an LCID is zero here, so each value equals its plain language
// id. That is why the tests can compare the LANGID calls with the same numbers.
constexpr LCID kEnglishUs = 0x0409;
constexpr LCID kGerman = 0x0407;
constexpr LCID kDutch = 0x0413;
constexpr LCID kFrench = 0x040C;
constexpr LCID kJapanese = 0x0411;

// Gives the item as text, or "<failed>" when the call returns 0. An empty item still returns 1 for
// its closing zero, so it comes back as "" and stays distinct from a failure.
std::string Info(LCID locale, LCTYPE type) {
  char buffer[128];
  const int written = GetLocaleInfoA(locale, type, buffer, sizeof buffer);
  // The length comes from the returned count, not from the closing zero, so a wrong count shows up
  // as a missing or extra character in the comparison.
  return written > 0 ? std::string(buffer, static_cast<std::size_t>(written - 1)) : "<failed>";
}

// A null format takes the locale's own digits, grouping and separators. On failure the last error
// stays readable, and the refusal checks read it right after this call.
std::string Number(LCID locale, const char* value, const NUMBERFMTA* format = nullptr) {
  char buffer[64];
  const int written = GetNumberFormatA(locale, 0, value, format, buffer, sizeof buffer);
  return written > 0 ? std::string(buffer) : "<failed>";
}

// A null picture lets the flags choose among the locale's own date formats; with a picture the
// tests pass flags 0.
std::string DateText(LCID locale, DWORD flags, const SYSTEMTIME& date, const char* picture = nullptr) {
  char buffer[64];
  const int written = GetDateFormatA(locale, flags, &date, picture, buffer, sizeof buffer);
  return written > 0 ? std::string(buffer) : "<failed>";
}

// Unlike with dates, flags may be combined with a picture here, and they then cut parts out of
// that picture.
std::string TimeText(LCID locale, DWORD flags, const SYSTEMTIME& time, const char* picture = nullptr) {
  char buffer[64];
  const int written = GetTimeFormatA(locale, flags, &time, picture, buffer, sizeof buffer);
  return written > 0 ? std::string(buffer) : "<failed>";
}

// The values tell the pictures apart: day, month, minute and second have one digit, so padding
// shows (2 or 02), and hour 13 separates the 12-hour from the 24-hour clock (1 or 13).
const SYSTEMTIME kFriday = SystemTimeFields(2021, 7, 2, 13, 5, 9);

}  // namespace

TEST(Nls, DefaultIsEnglishUnitedStatesAndTheHookSwitchesIt) {
  EXPECT_EQ(kEnglishUs, GetUserDefaultLCID());
  EXPECT_EQ(0x0409, GetSystemDefaultLangID());
  {
    // The switch lasts as long as this object, so the inner block matters: after it ends, the
    // default must be English again, or later tests would see Dutch.
    ScopedDefaultLocale dutch(kDutch);
    EXPECT_EQ(0x0413, GetSystemDefaultLangID());
    EXPECT_EQ(0x0413, GetUserDefaultLangID());
    EXPECT_EQ(0x0413, GetUserDefaultUILanguage());
    EXPECT_EQ(kDutch, GetThreadLocale());
    // The two default ids and 0 are looked up at the time of the call, so they follow the switched
    // default and give the Dutch comma.
    EXPECT_EQ(",", Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL));
    EXPECT_EQ(",", Info(0, LOCALE_SDECIMAL));
    EXPECT_EQ(",", Info(LOCALE_SYSTEM_DEFAULT, LOCALE_SDECIMAL));
    EXPECT_EQ(".", Info(kEnglishUs, LOCALE_SDECIMAL));  // an explicit locale stays itself
  }
  EXPECT_EQ(kEnglishUs, GetUserDefaultLCID());
  EXPECT_EQ(0u, Zav::platform::SetDefaultLocale(0x0415));  // not in the table: nothing changes
  EXPECT_EQ(kEnglishUs, GetUserDefaultLCID());
}

TEST(Nls, LocaleItemsOfTheTable) {
  struct Case {
    LCID locale;
    LCTYPE type;
    const char* text;
  };
  // LOCALE_IDATE must agree with the order in the short date: 0 for M/d/yyyy, 1 for dd.MM.yyyy, 2
  // for yyyy/MM/dd. Text is expected as bytes of code page 1252, so the French thousands separator
  // is the no-break space \xA0, and a character the page lacks becomes '?'.
  const Case cases[] = {
      {kEnglishUs, LOCALE_SDECIMAL, "."},        {kEnglishUs, LOCALE_STHOUSAND, ","},
      {kEnglishUs, LOCALE_SSHORTDATE, "M/d/yyyy"}, {kEnglishUs, LOCALE_STIMEFORMAT, "h:mm:ss tt"},
      {kEnglishUs, LOCALE_STIME, ":"},           {kEnglishUs, LOCALE_SDATE, "/"},
      {kEnglishUs, LOCALE_IDATE, "0"},           {kEnglishUs, LOCALE_ILANGUAGE, "0409"},
      {kEnglishUs, LOCALE_SDAYNAME1, "Monday"},  {kEnglishUs, LOCALE_SDAYNAME7, "Sunday"},
      {kEnglishUs, LOCALE_SABBREVMONTHNAME12, "Dec"}, {kEnglishUs, LOCALE_S2359, "PM"},
      {kEnglishUs, LOCALE_SNAME, "en-US"},       {kEnglishUs, LOCALE_IMEASURE, "1"},
      {kGerman, LOCALE_SDECIMAL, ","},           {kGerman, LOCALE_STHOUSAND, "."},
      {kGerman, LOCALE_SSHORTDATE, "dd.MM.yyyy"}, {kGerman, LOCALE_STIMEFORMAT, "HH:mm:ss"},
      {kGerman, LOCALE_SDATE, "."},              {kGerman, LOCALE_IDATE, "1"},
      {kGerman, LOCALE_SMONTHNAME3, "M\xE4rz"},  // ANSI text
      {kGerman, LOCALE_S1159, ""},               {kGerman, LOCALE_SLIST, ";"},
      {kDutch, LOCALE_SDECIMAL, ","},            {kDutch, LOCALE_SSHORTDATE, "d-M-yyyy"},
      {kDutch, LOCALE_SABBREVMONTHNAME3, "mrt"}, {kFrench, LOCALE_STHOUSAND, "\xA0"},
      {kJapanese, LOCALE_SSHORTDATE, "yyyy/MM/dd"}, {kJapanese, LOCALE_STIMEFORMAT, "H:mm:ss"},
      {kJapanese, LOCALE_IDATE, "2"},            {kJapanese, LOCALE_SMONTHNAME1, "1?"},  // no kanji in 1252
      {kJapanese, LOCALE_IDEFAULTANSICODEPAGE, "932"},
      {0x0007, LOCALE_SDECIMAL, ","},  // a language without sub-language
      {MAKELCID(0x0407, 1), LOCALE_SDECIMAL, ","},  // a sort id is ignored
      {kEnglishUs, LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP, "."},
  };
  for (const auto& c : cases) {
    // The locale and type are printed in hexadecimal so that a failure can be matched with the
    // constants above.
    EXPECT_EQ(c.text, Info(c.locale, c.type)) << std::hex << c.locale << " " << c.type;
  }
}

TEST(Nls, LocaleInfoBufferRulesAndErrors) {
  char buffer[16];
  // A null buffer with size 0 asks for the needed size, closing zero included. The next two calls
  // try the limit: 9 bytes just fit the 8 characters, 8 bytes do not.
  EXPECT_EQ(9, GetLocaleInfoA(kEnglishUs, LOCALE_SSHORTDATE, nullptr, 0));  // "M/d/yyyy" and the zero
  EXPECT_EQ(9, GetLocaleInfoA(kEnglishUs, LOCALE_SSHORTDATE, buffer, 9));
  EXPECT_EQ(0, GetLocaleInfoA(kEnglishUs, LOCALE_SSHORTDATE, buffer, 8));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  // The error tells which argument was refused: an unknown locale gives ERROR_INVALID_PARAMETER,
  // an unknown item ERROR_INVALID_FLAGS.
  EXPECT_EQ(0, GetLocaleInfoA(0x0415, LOCALE_SDECIMAL, buffer, sizeof buffer));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_EQ(0, GetLocaleInfoA(kEnglishUs, 0x7777, buffer, sizeof buffer));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_FLAGS), GetLastError());
  // Only size 0 makes a null buffer a size query; with any room claimed, as the 4 here, it is an
  // invalid argument.
  EXPECT_EQ(0, GetLocaleInfoA(kEnglishUs, LOCALE_SDECIMAL, nullptr, 4));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());

  DWORD number = 0;
  // With LOCALE_RETURN_NUMBER the buffer receives a binary DWORD instead of text, so the size
  // passed and the count returned are both its 4 bytes, with no closing zero.
  EXPECT_EQ(4, GetLocaleInfoA(kEnglishUs, LOCALE_IDIGITS | LOCALE_RETURN_NUMBER, reinterpret_cast<LPSTR>(&number), 4));
  EXPECT_EQ(2u, number);
  // The language item is hexadecimal text: "0407" must become 0x0407 (1031), not decimal 407.
  EXPECT_EQ(4, GetLocaleInfoA(kGerman, LOCALE_ILANGUAGE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPSTR>(&number), 4));
  EXPECT_EQ(0x0407u, number);
  // A decimal separator has no numeric value, so asking for it as a number is refused as a bad
  // flag.
  EXPECT_EQ(0, GetLocaleInfoA(kEnglishUs, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER, reinterpret_cast<LPSTR>(&number), 4));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_FLAGS), GetLastError());
}

TEST(Nls, NumbersInTheLocalesFormat) {
  struct Case {
    LCID locale;
    const char* value;
    const char* text;
  };
  // Values are rounded to two digits before grouping: 999.999 carries over to 1000.00 and so gains
  // a separator. The sign is settled after rounding, so -0.004 loses it. The input uses '.' even
  // for German and French. The French text is split into pieces because a \x escape would
  // otherwise swallow the digits after it.
  const Case cases[] = {
      {kEnglishUs, "1234567.891", "1,234,567.89"},
      {kEnglishUs, "1206.000000", "1,206.00"},  // a kilobyte count as "%lf" prints it
      {kEnglishUs, "999.999", "1,000.00"},
      {kEnglishUs, "-1234.5", "-1,234.50"},
      {kEnglishUs, "-0.004", "0.00"},
      {kEnglishUs, "0.5", "0.50"},
      {kEnglishUs, ".5", "0.50"},
      {kEnglishUs, "7", "7.00"},
      {kEnglishUs, "000123", "123.00"},
      {kGerman, "1234567.891", "1.234.567,89"},
      {kFrench, "1234567.891", "1\xA0" "234\xA0" "567,89"},
      {kJapanese, "1234.5", "1,234.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, Number(c.locale, c.value)) << c.value;

  // The accepted input is an optional '-', digits and at most one '.'. Separators, a plus sign,
  // exponents, spaces, and text without a digit are refused, not read in part.
  for (const char* invalid : {"1,5", "abc", "", "+1", "1.2.3", "-", "1e5", " 1"}) {
    EXPECT_EQ("<failed>", Number(kEnglishUs, invalid)) << invalid;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError()) << invalid;
  }
}

TEST(Nls, NumbersInAGivenFormat) {
  char point[] = ".", comma[] = ",";
  // The fields are decimal digits, leading zero, grouping, decimal separator, thousands separator
  // and negative order. The separators are writable arrays because the structure holds non-const
  // pointers. The same structure is changed step by step below, so each check depends on the
  // assignments before it.
  NUMBERFMTA format{0, 1, 3, point, comma, 1};
  // No decimals are asked for, so 1234.5 rounds its half up to 1235, and the given comma replaces
  // the German point.
  EXPECT_EQ("1,235", Number(kGerman, "1234.5", &format));
  format.NumDigits = 1;
  format.LeadingZero = 0;
  EXPECT_EQ(".5", Number(kEnglishUs, "0.5", &format));
  format.NegativeOrder = 0;
  EXPECT_EQ("(2.5)", Number(kEnglishUs, "-2.5", &format));
  format.NegativeOrder = 4;
  EXPECT_EQ("2.5 -", Number(kEnglishUs, "-2.5", &format));
  format.NumDigits = 0;
  // Grouping 32 means a last group of three and then groups of two, repeated: 12345678 splits from
  // the right into 678, 45, 23 and 1.
  format.Grouping = 32;
  EXPECT_EQ("1,23,45,678", Number(kEnglishUs, "12345678", &format));
  format.Grouping = 0;
  EXPECT_EQ("12345678", Number(kEnglishUs, "12345678", &format));
  // 12 is refused although 32 is accepted, even for a number too short to need a separator.
  format.Grouping = 12;
  EXPECT_EQ("<failed>", Number(kEnglishUs, "1", &format));

  char buffer[32];
  // Grouping must be valid again here, so that the next refusal comes from the flag alone: flags
  // cannot go together with a format of the caller's own.
  format.Grouping = 3;
  EXPECT_EQ(0, GetNumberFormatA(kEnglishUs, LOCALE_NOUSEROVERRIDE, "1", &format, buffer, sizeof buffer));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_FLAGS), GetLastError());
  // The size query counts the separators and added decimals too: "1234.5" has 6 characters, its
  // result 8, and with the zero 9.
  EXPECT_EQ(9, GetNumberFormatA(kEnglishUs, 0, "1234.5", nullptr, nullptr, 0));  // "1,234.50" and the zero
  EXPECT_EQ(0, GetNumberFormatA(kEnglishUs, 0, "1234.5", nullptr, buffer, 8));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
}

TEST(Nls, DatesInLocaleFormatsAndPictures) {
  struct Case {
    LCID locale;
    DWORD flags;
    const char* picture;
    const char* text;
  };
  // Flags 0 without a picture mean the short date. In pictures, quoted text is copied, '' gives
  // one quote, more than four d or M act as four, and a single y gives the year within its century
  // (21). In the Japanese long date each '?' stands for a character code page 1252 lacks.
  const Case cases[] = {
      {kEnglishUs, DATE_SHORTDATE, nullptr, "7/2/2021"},
      {kEnglishUs, 0, nullptr, "7/2/2021"},
      {kEnglishUs, DATE_LONGDATE, nullptr, "Friday, July 2, 2021"},
      {kEnglishUs, DATE_YEARMONTH, nullptr, "July 2021"},
      {kGerman, DATE_SHORTDATE, nullptr, "02.07.2021"},
      {kGerman, DATE_LONGDATE, nullptr, "Freitag, 2. Juli 2021"},
      {kDutch, DATE_SHORTDATE, nullptr, "2-7-2021"},
      {kFrench, DATE_LONGDATE, nullptr, "vendredi 2 juillet 2021"},
      {kJapanese, DATE_SHORTDATE, nullptr, "2021/07/02"},
      {kJapanese, DATE_LONGDATE, nullptr, "2021?7?2?"},
      {kEnglishUs, 0, "yyyy-MM-dd", "2021-07-02"},
      {kEnglishUs, 0, "dd.MM.yy", "02.07.21"},
      {kEnglishUs, 0, "MMM", "Jul"},
      {kGerman, 0, "ddd, d. MMM y", "Fr, 2. Jul 21"},
      {kEnglishUs, 0, "'Day' d 'of' MMMM", "Day 2 of July"},
      {kEnglishUs, 0, "''yy", "'21"},
      {kEnglishUs, 0, "dddddd MMMMMM", "Friday July"},
      {kEnglishUs, 0, "gg yyyy", "A.D. 2021"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, DateText(c.locale, c.flags, kFriday, c.picture)) << c.locale << " " << (c.picture ? c.picture : "");
  }
  EXPECT_EQ("M\xE4r", DateText(kGerman, 0, SystemTimeFields(2021, 3, 1), "MMM"));
  // Only the weekday field is falsified, to 3 for Wednesday, while the date remains a Friday.
  SYSTEMTIME wrong_weekday = kFriday;
  wrong_weekday.wDayOfWeek = 3;
  EXPECT_EQ("Friday", DateText(kEnglishUs, 0, wrong_weekday, "dddd"));  // worked out from the date
}

TEST(Nls, DateFormatRefusals) {
  char buffer[32];
  // The refused dates are all zeros, 29 February in a year that is not a leap year, month 13, and
  // day 0.
  for (const SYSTEMTIME& invalid : {SystemTimeFields(0, 0, 0), SystemTimeFields(2021, 2, 29),
                                    SystemTimeFields(2021, 13, 1), SystemTimeFields(2021, 7, 0)}) {
    EXPECT_EQ(0, GetDateFormatA(kEnglishUs, DATE_SHORTDATE, &invalid, nullptr, buffer, sizeof buffer));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  }
  // A picture and a format flag exclude each other, as do two format flags at once in the next
  // call.
  EXPECT_EQ(0, GetDateFormatA(kEnglishUs, DATE_SHORTDATE, &kFriday, "yyyy", buffer, sizeof buffer));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_FLAGS), GetLastError());
  EXPECT_EQ(0, GetDateFormatA(kEnglishUs, DATE_SHORTDATE | DATE_LONGDATE, &kFriday, nullptr, buffer, sizeof buffer));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_FLAGS), GetLastError());
  EXPECT_EQ(9, GetDateFormatA(kEnglishUs, DATE_SHORTDATE, &kFriday, nullptr, nullptr, 0));
  EXPECT_EQ(0, GetDateFormatA(kEnglishUs, DATE_SHORTDATE, &kFriday, nullptr, buffer, 8));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  // A null date means the current day, whose text changes, so only success can be checked.
  EXPECT_GT(GetDateFormatA(kEnglishUs, DATE_SHORTDATE, nullptr, nullptr, buffer, sizeof buffer), 0);  // today
}

TEST(Nls, TimesInLocaleFormatsAndPictures) {
  struct Case {
    LCID locale;
    DWORD flags;
    SYSTEMTIME time;
    const char* picture;
    const char* text;
  };
  // Midnight is the edge of the two clocks: h gives 12 with AM, while H gives 0.
  const SYSTEMTIME midnight = SystemTimeFields(2021, 7, 2, 0, 0, 0);
  // Dropping a part also drops the separator beside it: "HH:mm:ss" without seconds is "13:05", and
  // "tt h:mm" without its marker starts at the hour. Forcing 24 hours changes only the hour and
  // keeps PM unless the marker is dropped too. An empty marker, as in German, leaves the picture's
  // space behind.
  const Case cases[] = {
      {kEnglishUs, 0, kFriday, nullptr, "1:05:09 PM"},
      {kEnglishUs, TIME_NOSECONDS, kFriday, nullptr, "1:05 PM"},
      {kEnglishUs, TIME_NOMINUTESORSECONDS, kFriday, nullptr, "1 PM"},
      {kEnglishUs, TIME_NOTIMEMARKER, kFriday, nullptr, "1:05:09"},
      {kEnglishUs, TIME_FORCE24HOURFORMAT, kFriday, nullptr, "13:05:09 PM"},
      {kEnglishUs, TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, kFriday, nullptr, "13:05:09"},
      {kEnglishUs, 0, kFriday, "HH:mm:ss", "13:05:09"},
      {kEnglishUs, 0, kFriday, "hh:mm tt", "01:05 PM"},
      {kEnglishUs, 0, kFriday, "h:m:s t", "1:5:9 P"},
      {kEnglishUs, TIME_NOSECONDS, kFriday, "HH:mm:ss", "13:05"},
      {kEnglishUs, TIME_NOTIMEMARKER, kFriday, "tt h:mm", "1:05"},
      {kEnglishUs, 0, midnight, "h tt", "12 AM"},
      {kEnglishUs, 0, kFriday, "'at' HH'h'mm", "at 13h05"},
      {kGerman, 0, kFriday, nullptr, "13:05:09"},
      {kGerman, 0, kFriday, "hh:mm tt", "01:05 "},  // German has no AM/PM marker
      {kJapanese, 0, midnight, nullptr, "0:00:00"},
      {kEnglishUs, 0, SystemTimeFields(0, 0, 0, 23, 59, 59), "HH:mm:ss", "23:59:59"},  // the date is ignored
  };
  for (const auto& c : cases) {
    // A null picture is replaced by a word, since streaming a null char pointer is undefined.
    EXPECT_EQ(c.text, TimeText(c.locale, c.flags, c.time, c.picture)) << (c.picture ? c.picture : "locale") << " flags "
                                                                      << c.flags;
  }
}

TEST(Nls, TimeFormatRefusals) {
  char buffer[32];
  // Each time is one step past its range: hour 24, minute 60, second 60. Leap seconds are
  // therefore refused as well.
  for (const SYSTEMTIME& invalid : {SystemTimeFields(2021, 7, 2, 24), SystemTimeFields(2021, 7, 2, 0, 60),
                                    SystemTimeFields(2021, 7, 2, 0, 0, 60)}) {
    EXPECT_EQ(0, GetTimeFormatA(kEnglishUs, 0, &invalid, nullptr, buffer, sizeof buffer));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  }
  // 0x100 is not among the flags the call accepts, so it is refused rather than ignored.
  EXPECT_EQ(0, GetTimeFormatA(kEnglishUs, 0x100, &kFriday, nullptr, buffer, sizeof buffer));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_FLAGS), GetLastError());
  EXPECT_EQ(11, GetTimeFormatA(kEnglishUs, 0, &kFriday, nullptr, nullptr, 0));  // "1:05:09 PM" and the zero
  EXPECT_GT(GetTimeFormatA(kEnglishUs, 0, nullptr, "HH:mm", buffer, sizeof buffer), 0);  // now
}

// National-language support: locale information and the number, date and
// time formatting calls, answered from a built-in table of locales instead of
// the host's settings, so every run formats alike. The default locale (user,
// system and interface language at once) is English (United States), 0x0409;
// tests switch it with Zav::platform::SetDefaultLocale.
//
// Locales in the table: en-US 0x0409, en-GB 0x0809, de-DE 0x0407, fr-FR
// 0x040C, nl-NL 0x0413, ru-RU 0x0419, ja-JP 0x0411 and the invariant locale
// 0x007F. Texts are given in the process's ANSI code page (GetACP: 1252)
// whatever the locale's own code page, as with LOCALE_USE_CP_ACP; characters
// that code page lacks come out as '?'.
#pragma once

#include "platform/win32/last_error.h"
#include "platform/win32/system_time.h"
#include "platform/win32/types.h"

using LANGID = WORD;
using LCID = DWORD;
using LCTYPE = DWORD;

// ---- Language and locale identifiers ------------------------------------------
#ifndef MAKELANGID
#define MAKELANGID(primary, sub) static_cast<WORD>((static_cast<WORD>(sub) << 10) | static_cast<WORD>(primary))
#endif
#ifndef PRIMARYLANGID
#define PRIMARYLANGID(language) static_cast<WORD>(static_cast<WORD>(language) & 0x3FF)
#endif
#ifndef SUBLANGID
#define SUBLANGID(language) static_cast<WORD>(static_cast<WORD>(language) >> 10)
#endif
#ifndef MAKELCID
#define MAKELCID(language, sort) static_cast<DWORD>((static_cast<DWORD>(sort) << 16) | static_cast<WORD>(language))
#endif
#ifndef LANGIDFROMLCID
#define LANGIDFROMLCID(locale) static_cast<WORD>(locale)
#endif

#ifndef LANG_NEUTRAL
#define LANG_NEUTRAL 0x00
#endif
#ifndef LANG_INVARIANT
#define LANG_INVARIANT 0x7F
#endif
#ifndef LANG_DANISH
#define LANG_DANISH 0x06
#endif
#ifndef LANG_GERMAN
#define LANG_GERMAN 0x07
#endif
#ifndef LANG_ENGLISH
#define LANG_ENGLISH 0x09
#endif
#ifndef LANG_SPANISH
#define LANG_SPANISH 0x0A
#endif
#ifndef LANG_FINNISH
#define LANG_FINNISH 0x0B
#endif
#ifndef LANG_FRENCH
#define LANG_FRENCH 0x0C
#endif
#ifndef LANG_ITALIAN
#define LANG_ITALIAN 0x10
#endif
#ifndef LANG_JAPANESE
#define LANG_JAPANESE 0x11
#endif
#ifndef LANG_DUTCH
#define LANG_DUTCH 0x13
#endif
#ifndef LANG_PORTUGUESE
#define LANG_PORTUGUESE 0x16
#endif
#ifndef LANG_RUSSIAN
#define LANG_RUSSIAN 0x19
#endif
#ifndef LANG_SWEDISH
#define LANG_SWEDISH 0x1D
#endif

#ifndef SUBLANG_NEUTRAL
#define SUBLANG_NEUTRAL 0x00
#endif
#ifndef SUBLANG_DEFAULT
#define SUBLANG_DEFAULT 0x01
#endif
#ifndef SUBLANG_SYS_DEFAULT
#define SUBLANG_SYS_DEFAULT 0x02
#endif
#ifndef SUBLANG_ENGLISH_US
#define SUBLANG_ENGLISH_US 0x01
#endif
#ifndef SUBLANG_ENGLISH_UK
#define SUBLANG_ENGLISH_UK 0x02
#endif
#ifndef SORT_DEFAULT
#define SORT_DEFAULT 0x0
#endif

#ifndef LANG_SYSTEM_DEFAULT
#define LANG_SYSTEM_DEFAULT MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT)
#endif
#ifndef LANG_USER_DEFAULT
#define LANG_USER_DEFAULT MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)
#endif
#ifndef LOCALE_NEUTRAL
#define LOCALE_NEUTRAL 0x0000
#endif
#ifndef LOCALE_INVARIANT
#define LOCALE_INVARIANT 0x007F
#endif
#ifndef LOCALE_USER_DEFAULT
#define LOCALE_USER_DEFAULT 0x0400
#endif
#ifndef LOCALE_SYSTEM_DEFAULT
#define LOCALE_SYSTEM_DEFAULT 0x0800
#endif
#ifndef LOCALE_CUSTOM_DEFAULT
#define LOCALE_CUSTOM_DEFAULT 0x0C00
#endif
#ifndef LOCALE_CUSTOM_UNSPECIFIED
#define LOCALE_CUSTOM_UNSPECIFIED 0x1000
#endif
#ifndef LOCALE_CUSTOM_UI_DEFAULT
#define LOCALE_CUSTOM_UI_DEFAULT 0x1400
#endif

// ---- Locale information types --------------------------------------------------
#ifndef LOCALE_NOUSEROVERRIDE
#define LOCALE_NOUSEROVERRIDE 0x80000000u
#endif
#ifndef LOCALE_USE_CP_ACP
#define LOCALE_USE_CP_ACP 0x40000000u
#endif
#ifndef LOCALE_RETURN_NUMBER
#define LOCALE_RETURN_NUMBER 0x20000000u
#endif
#ifndef LOCALE_RETURN_GENITIVE_NAMES
#define LOCALE_RETURN_GENITIVE_NAMES 0x10000000u
#endif

// The item types (LOCALE_SDAYNAME1 is Monday, LOCALE_SDAYNAME7 Sunday).
#ifndef LOCALE_ILANGUAGE
#define LOCALE_ILANGUAGE 0x00000001
#endif
#ifndef LOCALE_SLANGUAGE
#define LOCALE_SLANGUAGE 0x00000002
#endif
#ifndef LOCALE_SABBREVLANGNAME
#define LOCALE_SABBREVLANGNAME 0x00000003
#endif
#ifndef LOCALE_SNATIVELANGNAME
#define LOCALE_SNATIVELANGNAME 0x00000004
#endif
#ifndef LOCALE_ICOUNTRY
#define LOCALE_ICOUNTRY 0x00000005
#endif
#ifndef LOCALE_SCOUNTRY
#define LOCALE_SCOUNTRY 0x00000006
#endif
#ifndef LOCALE_SABBREVCTRYNAME
#define LOCALE_SABBREVCTRYNAME 0x00000007
#endif
#ifndef LOCALE_SNATIVECTRYNAME
#define LOCALE_SNATIVECTRYNAME 0x00000008
#endif
#ifndef LOCALE_IDEFAULTLANGUAGE
#define LOCALE_IDEFAULTLANGUAGE 0x00000009
#endif
#ifndef LOCALE_IDEFAULTCOUNTRY
#define LOCALE_IDEFAULTCOUNTRY 0x0000000A
#endif
#ifndef LOCALE_IDEFAULTCODEPAGE
#define LOCALE_IDEFAULTCODEPAGE 0x0000000B
#endif
#ifndef LOCALE_SLIST
#define LOCALE_SLIST 0x0000000C
#endif
#ifndef LOCALE_IMEASURE
#define LOCALE_IMEASURE 0x0000000D
#endif
#ifndef LOCALE_SDECIMAL
#define LOCALE_SDECIMAL 0x0000000E
#endif
#ifndef LOCALE_STHOUSAND
#define LOCALE_STHOUSAND 0x0000000F
#endif
#ifndef LOCALE_SGROUPING
#define LOCALE_SGROUPING 0x00000010
#endif
#ifndef LOCALE_IDIGITS
#define LOCALE_IDIGITS 0x00000011
#endif
#ifndef LOCALE_ILZERO
#define LOCALE_ILZERO 0x00000012
#endif
#ifndef LOCALE_SNATIVEDIGITS
#define LOCALE_SNATIVEDIGITS 0x00000013
#endif
#ifndef LOCALE_SCURRENCY
#define LOCALE_SCURRENCY 0x00000014
#endif
#ifndef LOCALE_SMONDECIMALSEP
#define LOCALE_SMONDECIMALSEP 0x00000016
#endif
#ifndef LOCALE_SMONTHOUSANDSEP
#define LOCALE_SMONTHOUSANDSEP 0x00000017
#endif
#ifndef LOCALE_SMONGROUPING
#define LOCALE_SMONGROUPING 0x00000018
#endif
#ifndef LOCALE_ICURRDIGITS
#define LOCALE_ICURRDIGITS 0x00000019
#endif
#ifndef LOCALE_SDATE
#define LOCALE_SDATE 0x0000001D
#endif
#ifndef LOCALE_STIME
#define LOCALE_STIME 0x0000001E
#endif
#ifndef LOCALE_SSHORTDATE
#define LOCALE_SSHORTDATE 0x0000001F
#endif
#ifndef LOCALE_SLONGDATE
#define LOCALE_SLONGDATE 0x00000020
#endif
#ifndef LOCALE_IDATE
#define LOCALE_IDATE 0x00000021
#endif
#ifndef LOCALE_ILDATE
#define LOCALE_ILDATE 0x00000022
#endif
#ifndef LOCALE_ITIME
#define LOCALE_ITIME 0x00000023
#endif
#ifndef LOCALE_ICENTURY
#define LOCALE_ICENTURY 0x00000024
#endif
#ifndef LOCALE_ITLZERO
#define LOCALE_ITLZERO 0x00000025
#endif
#ifndef LOCALE_IDAYLZERO
#define LOCALE_IDAYLZERO 0x00000026
#endif
#ifndef LOCALE_IMONLZERO
#define LOCALE_IMONLZERO 0x00000027
#endif
#ifndef LOCALE_S1159
#define LOCALE_S1159 0x00000028
#endif
#ifndef LOCALE_S2359
#define LOCALE_S2359 0x00000029
#endif
#ifndef LOCALE_SDAYNAME1
#define LOCALE_SDAYNAME1 0x0000002A
#endif
#ifndef LOCALE_SDAYNAME2
#define LOCALE_SDAYNAME2 0x0000002B
#endif
#ifndef LOCALE_SDAYNAME3
#define LOCALE_SDAYNAME3 0x0000002C
#endif
#ifndef LOCALE_SDAYNAME4
#define LOCALE_SDAYNAME4 0x0000002D
#endif
#ifndef LOCALE_SDAYNAME5
#define LOCALE_SDAYNAME5 0x0000002E
#endif
#ifndef LOCALE_SDAYNAME6
#define LOCALE_SDAYNAME6 0x0000002F
#endif
#ifndef LOCALE_SDAYNAME7
#define LOCALE_SDAYNAME7 0x00000030
#endif
#ifndef LOCALE_SABBREVDAYNAME1
#define LOCALE_SABBREVDAYNAME1 0x00000031
#endif
#ifndef LOCALE_SABBREVDAYNAME2
#define LOCALE_SABBREVDAYNAME2 0x00000032
#endif
#ifndef LOCALE_SABBREVDAYNAME3
#define LOCALE_SABBREVDAYNAME3 0x00000033
#endif
#ifndef LOCALE_SABBREVDAYNAME4
#define LOCALE_SABBREVDAYNAME4 0x00000034
#endif
#ifndef LOCALE_SABBREVDAYNAME5
#define LOCALE_SABBREVDAYNAME5 0x00000035
#endif
#ifndef LOCALE_SABBREVDAYNAME6
#define LOCALE_SABBREVDAYNAME6 0x00000036
#endif
#ifndef LOCALE_SABBREVDAYNAME7
#define LOCALE_SABBREVDAYNAME7 0x00000037
#endif
#ifndef LOCALE_SMONTHNAME1
#define LOCALE_SMONTHNAME1 0x00000038
#endif
#ifndef LOCALE_SMONTHNAME2
#define LOCALE_SMONTHNAME2 0x00000039
#endif
#ifndef LOCALE_SMONTHNAME3
#define LOCALE_SMONTHNAME3 0x0000003A
#endif
#ifndef LOCALE_SMONTHNAME4
#define LOCALE_SMONTHNAME4 0x0000003B
#endif
#ifndef LOCALE_SMONTHNAME5
#define LOCALE_SMONTHNAME5 0x0000003C
#endif
#ifndef LOCALE_SMONTHNAME6
#define LOCALE_SMONTHNAME6 0x0000003D
#endif
#ifndef LOCALE_SMONTHNAME7
#define LOCALE_SMONTHNAME7 0x0000003E
#endif
#ifndef LOCALE_SMONTHNAME8
#define LOCALE_SMONTHNAME8 0x0000003F
#endif
#ifndef LOCALE_SMONTHNAME9
#define LOCALE_SMONTHNAME9 0x00000040
#endif
#ifndef LOCALE_SMONTHNAME10
#define LOCALE_SMONTHNAME10 0x00000041
#endif
#ifndef LOCALE_SMONTHNAME11
#define LOCALE_SMONTHNAME11 0x00000042
#endif
#ifndef LOCALE_SMONTHNAME12
#define LOCALE_SMONTHNAME12 0x00000043
#endif
#ifndef LOCALE_SABBREVMONTHNAME1
#define LOCALE_SABBREVMONTHNAME1 0x00000044
#endif
#ifndef LOCALE_SABBREVMONTHNAME2
#define LOCALE_SABBREVMONTHNAME2 0x00000045
#endif
#ifndef LOCALE_SABBREVMONTHNAME3
#define LOCALE_SABBREVMONTHNAME3 0x00000046
#endif
#ifndef LOCALE_SABBREVMONTHNAME4
#define LOCALE_SABBREVMONTHNAME4 0x00000047
#endif
#ifndef LOCALE_SABBREVMONTHNAME5
#define LOCALE_SABBREVMONTHNAME5 0x00000048
#endif
#ifndef LOCALE_SABBREVMONTHNAME6
#define LOCALE_SABBREVMONTHNAME6 0x00000049
#endif
#ifndef LOCALE_SABBREVMONTHNAME7
#define LOCALE_SABBREVMONTHNAME7 0x0000004A
#endif
#ifndef LOCALE_SABBREVMONTHNAME8
#define LOCALE_SABBREVMONTHNAME8 0x0000004B
#endif
#ifndef LOCALE_SABBREVMONTHNAME9
#define LOCALE_SABBREVMONTHNAME9 0x0000004C
#endif
#ifndef LOCALE_SABBREVMONTHNAME10
#define LOCALE_SABBREVMONTHNAME10 0x0000004D
#endif
#ifndef LOCALE_SABBREVMONTHNAME11
#define LOCALE_SABBREVMONTHNAME11 0x0000004E
#endif
#ifndef LOCALE_SABBREVMONTHNAME12
#define LOCALE_SABBREVMONTHNAME12 0x0000004F
#endif
#ifndef LOCALE_SPOSITIVESIGN
#define LOCALE_SPOSITIVESIGN 0x00000050
#endif
#ifndef LOCALE_SNEGATIVESIGN
#define LOCALE_SNEGATIVESIGN 0x00000051
#endif
#ifndef LOCALE_SISO639LANGNAME
#define LOCALE_SISO639LANGNAME 0x00000059
#endif
#ifndef LOCALE_SISO3166CTRYNAME
#define LOCALE_SISO3166CTRYNAME 0x0000005A
#endif
#ifndef LOCALE_SNAME
#define LOCALE_SNAME 0x0000005C
#endif
#ifndef LOCALE_SSHORTTIME
#define LOCALE_SSHORTTIME 0x00000079
#endif
#ifndef LOCALE_SENGLANGUAGE
#define LOCALE_SENGLANGUAGE 0x00001001
#endif
#ifndef LOCALE_SENGCOUNTRY
#define LOCALE_SENGCOUNTRY 0x00001002
#endif
#ifndef LOCALE_STIMEFORMAT
#define LOCALE_STIMEFORMAT 0x00001003
#endif
#ifndef LOCALE_IDEFAULTANSICODEPAGE
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004
#endif
#ifndef LOCALE_ITIMEMARKPOSN
#define LOCALE_ITIMEMARKPOSN 0x00001005
#endif
#ifndef LOCALE_SYEARMONTH
#define LOCALE_SYEARMONTH 0x00001006
#endif
#ifndef LOCALE_ICALENDARTYPE
#define LOCALE_ICALENDARTYPE 0x00001009
#endif
#ifndef LOCALE_IFIRSTDAYOFWEEK
#define LOCALE_IFIRSTDAYOFWEEK 0x0000100C
#endif
#ifndef LOCALE_IFIRSTWEEKOFYEAR
#define LOCALE_IFIRSTWEEKOFYEAR 0x0000100D
#endif
#ifndef LOCALE_SMONTHNAME13
#define LOCALE_SMONTHNAME13 0x0000100E
#endif
#ifndef LOCALE_SABBREVMONTHNAME13
#define LOCALE_SABBREVMONTHNAME13 0x0000100F
#endif
#ifndef LOCALE_INEGNUMBER
#define LOCALE_INEGNUMBER 0x00001010
#endif
#ifndef LOCALE_IDIGITSUBSTITUTION
#define LOCALE_IDIGITSUBSTITUTION 0x00001014
#endif
#ifndef LOCALE_SENGLISHLANGUAGENAME
#define LOCALE_SENGLISHLANGUAGENAME LOCALE_SENGLANGUAGE
#endif
#ifndef LOCALE_SENGLISHCOUNTRYNAME
#define LOCALE_SENGLISHCOUNTRYNAME LOCALE_SENGCOUNTRY
#endif

// ---- Formatting flags ------------------------------------------------------------
#ifndef DATE_SHORTDATE
#define DATE_SHORTDATE 0x00000001
#endif
#ifndef DATE_LONGDATE
#define DATE_LONGDATE 0x00000002
#endif
#ifndef DATE_USE_ALT_CALENDAR
#define DATE_USE_ALT_CALENDAR 0x00000004
#endif
#ifndef DATE_YEARMONTH
#define DATE_YEARMONTH 0x00000008
#endif
#ifndef DATE_LTRREADING
#define DATE_LTRREADING 0x00000010
#endif
#ifndef DATE_RTLREADING
#define DATE_RTLREADING 0x00000020
#endif
#ifndef DATE_AUTOLAYOUT
#define DATE_AUTOLAYOUT 0x00000040
#endif
#ifndef TIME_NOMINUTESORSECONDS
#define TIME_NOMINUTESORSECONDS 0x00000001
#endif
#ifndef TIME_NOSECONDS
#define TIME_NOSECONDS 0x00000002
#endif
#ifndef TIME_NOTIMEMARKER
#define TIME_NOTIMEMARKER 0x00000004
#endif
#ifndef TIME_FORCE24HOURFORMAT
#define TIME_FORCE24HOURFORMAT 0x00000008
#endif

// A number format for GetNumberFormatA: decimals (0-9), a leading zero before
// the point (0/1), digit grouping (0 none, 1-9 groups of that size, 32 for
// 3;2 grouping), separators, and the negative form (0 "(1.1)", 1 "-1.1",
// 2 "- 1.1", 3 "1.1-", 4 "1.1 -").
struct NUMBERFMTA {
  UINT NumDigits;
  UINT LeadingZero;
  UINT Grouping;
  LPSTR lpDecimalSep;
  LPSTR lpThousandSep;
  UINT NegativeOrder;
};

// ---- Calls -------------------------------------------------------------------------
// Locale arguments: 0, LOCALE_USER_DEFAULT and the custom defaults name the
// user's default locale, LOCALE_SYSTEM_DEFAULT the system's; a locale of the
// table may carry a sort id; a language without sub-language names the first
// locale of that language. Any other locale: 0 with ERROR_INVALID_PARAMETER.
//
// The calls that produce text share Windows' buffer rule: with `size` 0 the
// result is the characters needed including the zero and nothing is written;
// otherwise the characters written including the zero, or 0 with
// ERROR_INSUFFICIENT_BUFFER when they do not fit. A negative size, or a null
// buffer with a size, gives ERROR_INVALID_PARAMETER.

// One item of a locale (LOCALE_S... texts, LOCALE_I... numbers as text).
// LOCALE_NOUSEROVERRIDE and LOCALE_USE_CP_ACP are accepted (there are no user
// overrides, and texts always come in the ANSI code page). With
// LOCALE_RETURN_NUMBER a numeric item is written as a DWORD into `data` and
// the result is 4 (a text item then gives ERROR_INVALID_FLAGS). An unknown
// type gives ERROR_INVALID_FLAGS.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);

// A number text (digits with at most one '.', after an optional '-') in the
// locale's number format, or in `format` when given (flags must then be 0,
// else ERROR_INVALID_FLAGS). The value is rounded half away from zero to the
// decimals; a result of zero carries no sign. A text that is not such a number,
// or a format outside its ranges: ERROR_INVALID_PARAMETER.
int GetNumberFormatA(LCID locale, DWORD flags, LPCSTR value, const NUMBERFMTA* format, LPSTR number, int size);

// A date as text: with `picture` null, the locale's short date (DATE_SHORTDATE
// or no format flag), long date (DATE_LONGDATE) or year and month
// (DATE_YEARMONTH); with a picture, that picture (no format flag allowed):
// d dd ddd dddd (day, two digits, short and full weekday name), M MM MMM MMMM,
// y (last two digits without a leading zero) yy yyyy, g gg (the era "A.D."),
// text in single quotes copied ('' for a quote), anything else copied.
// A null `date` is the current local date. The time fields and the day of
// the week are ignored; the year, month and day must form a date from 1601
// to 30827 (else ERROR_INVALID_PARAMETER). Conflicting flags:
// ERROR_INVALID_FLAGS.
int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR picture, LPSTR text, int size);

// A time of day as text: the locale's time format (LOCALE_STIMEFORMAT) when
// `picture` is null, else the picture: h hh (12-hour), H HH (24-hour), m mm,
// s ss, t (first letter of the marker) tt (AM/PM marker), quotes as for dates.
// TIME_NOSECONDS, TIME_NOMINUTESORSECONDS and TIME_NOTIMEMARKER leave out those
// elements with the separator before each (after it, for a leading element);
// TIME_FORCE24HOURFORMAT shows the hours as 24-hour hours. A null `time` is
// the current local time. The date fields are ignored; hour, minute, second
// and milliseconds out of range give ERROR_INVALID_PARAMETER.
int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR text, int size);

// The defaults: all follow the one default locale of the table.
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultLangID();
LCID GetSystemDefaultLCID();
LCID GetUserDefaultLCID();
LCID GetThreadLocale();
LANGID GetUserDefaultUILanguage();
LANGID GetSystemDefaultUILanguage();

namespace Zav::platform {

// Makes `locale` (a locale of the table, sort id ignored) the default for
// every thread and returns the previous default; an unknown locale changes
// nothing and gives 0. For tests and for the program's language choice.
LCID SetDefaultLocale(LCID locale);

// Sets a default locale for its own lifetime.
class ScopedDefaultLocale {
 public:
  explicit ScopedDefaultLocale(LCID locale) : previous_(SetDefaultLocale(locale)) {}
  ~ScopedDefaultLocale() {
    if (previous_ != 0) SetDefaultLocale(previous_);
  }
  ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
  ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;

 private:
  LCID previous_;
};

}  // namespace Zav::platform

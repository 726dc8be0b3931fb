// The locale table and the formatting calls over it. Texts of the table are
// written in UTF-8 here and handed out in the ANSI code page; the number,
// date and time pictures are interpreted as Windows interprets them.
#include "platform/win32/nls.h"

#include "platform/win32/code_page.h"
#include "platform/win32/fail_with_last_error.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Answers Windows locale queries from a constant table and formats numbers, dates and times by its
// rows. A call checks its buffer, turns the locale id into a row through Resolve, then either
// looks up one item or builds a text from a digit string or a picture. Table texts pass through
// Ansi on the way, and text results leave through PutLocaleText, which applies the size rule. The
// only state that changes is one atomic default locale: SetDefaultLocale replaces it, and Resolve
// and the default-language getters read it. Failures come back as 0 with the last error set,
// except in SetDefaultLocale, which just returns 0.
struct Locale {
  // The key FindLanguage compares. Rows of kLocales are filled by position, so a field added in
  // the middle shifts every later value of every row.
  LANGID language;
  // A text with no value must be "" and not null: LocaleItem returns these pointers as they are,
  // and its caller takes null for an unknown item.
  const char* name;            // LOCALE_SNAME
  const char* abbreviation;    // LOCALE_SABBREVLANGNAME
  const char* display_name;    // LOCALE_SLANGUAGE (in English)
  const char* english_language;
  const char* native_language;
  const char* country;         // LOCALE_SCOUNTRY / SENGCOUNTRY
  const char* native_country;
  const char* country_abbreviation;
  const char* iso639;
  const char* iso3166;
  // Numbers are kept as text too, because that is how GetLocaleInfoA normally hands them out; it
  // parses them only for LOCALE_RETURN_NUMBER.
  const char* country_code;    // LOCALE_ICOUNTRY
  const char* ansi_code_page;
  const char* oem_code_page;
  const char* list_separator;
  const char* measure;         // 0 metric, 1 U.S.
  const char* decimal;
  const char* thousand;
  // In the notation ParseGrouping reads, group sizes from the decimal point leftwards.
  const char* grouping;
  const char* currency;
  const char* currency_digits;
  // Reported to callers only. The pictures below spell out their own separators, so a change here
  // must be made in short_date as well.
  const char* date_separator;
  const char* time_separator;
  // Pictures are split by TokenizePicture: runs of format letters are replaced, and words that
  // contain such letters need single quotes.
  const char* short_date;
  const char* long_date;
  const char* year_month;
  const char* time_format;
  const char* short_time;
  const char* date_order;       // LOCALE_IDATE: 0 M-D-Y, 1 D-M-Y, 2 Y-M-D
  const char* long_date_order;  // LOCALE_ILDATE
  // Describes time_format but does not steer it: FormatTime follows the letters h and H of the
  // picture, so the two have to agree.
  const char* time_24_hours;    // LOCALE_ITIME
  const char* time_marker_first;
  const char* hour_leading_zero;
  const char* day_leading_zero;
  const char* month_leading_zero;
  // Empty, like pm, in locales that use no marker; a t in a picture then adds nothing.
  const char* am;
  const char* pm;
  const char* first_day_of_week;  // 0 Monday ... 6 Sunday
  const char* first_week_of_year;
  // FormatDate indexes this directly with a day of the week where 0 is Sunday; LocaleItem has to
  // shift its Monday-first item numbers.
  const char* days[7];  // Sunday first
  const char* short_days[7];
  // Indexed by month minus one, so a month must be known to lie in 1 to 12 before it is used here.
  const char* months[12];
  const char* short_months[12];
};

// clang-format off
const Locale kLocales[] = {
    {0x0409, "en-US", "ENU", "English (United States)", "English", "English", "United States", "United States",
     "USA", "en", "US", "1", "1252", "437", ",", "1", ".", ",", "3;0", "$", "2", "/", ":",
     "M/d/yyyy", "dddd, MMMM d, yyyy", "MMMM yyyy", "h:mm:ss tt", "h:mm tt", "0", "0", "0", "0", "0", "0", "0",
     "AM", "PM", "6", "0",
     {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
     {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
     {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
      "November", "December"},
     {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
    {0x0809, "en-GB", "ENG", "English (United Kingdom)", "English", "English", "United Kingdom", "United Kingdom",
     "GBR", "en", "GB", "44", "1252", "850", ",", "0", ".", ",", "3;0", "£", "2", "/", ":",
     "dd/MM/yyyy", "dd MMMM yyyy", "MMMM yyyy", "HH:mm:ss", "HH:mm", "1", "1", "1", "0", "1", "1", "1",
     "AM", "PM", "0", "2",
     {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
     {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
     {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
      "November", "December"},
     {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
    {0x0407, "de-DE", "DEU", "German (Germany)", "German", "Deutsch", "Germany", "Deutschland",
     "DEU", "de", "DE", "49", "1252", "850", ";", "0", ",", ".", "3;0", "€", "2", ".", ":",
     "dd.MM.yyyy", "dddd, d. MMMM yyyy", "MMMM yyyy", "HH:mm:ss", "HH:mm", "1", "1", "1", "0", "1", "1", "1",
     "", "", "0", "2",
     {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
     {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"},
     {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
      "November", "Dezember"},
     {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"}},
    {0x040C, "fr-FR", "FRA", "French (France)", "French", "français", "France", "France",
     "FRA", "fr", "FR", "33", "1252", "850", ";", "0", ",", "\u00A0", "3;0", "€", "2", "/", ":",
     "dd/MM/yyyy", "dddd d MMMM yyyy", "MMMM yyyy", "HH:mm:ss", "HH:mm", "1", "1", "1", "0", "1", "1", "1",
     "", "", "0", "2",
     {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"},
     {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."},
     {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre",
      "novembre", "décembre"},
     {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.", "déc."}},
    {0x0413, "nl-NL", "NLD", "Dutch (Netherlands)", "Dutch", "Nederlands", "Netherlands", "Nederland",
     "NLD", "nl", "NL", "31", "1252", "850", ";", "0", ",", ".", "3;0", "€", "2", "-", ":",
     "d-M-yyyy", "dddd d MMMM yyyy", "MMMM yyyy", "HH:mm:ss", "HH:mm", "1", "1", "1", "0", "1", "0", "0",
     "a.m.", "p.m.", "0", "2",
     {"zondag", "maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag"},
     {"zo", "ma", "di", "wo", "do", "vr", "za"},
     {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september", "oktober",
      "november", "december"},
     {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"}},
    {0x0419, "ru-RU", "RUS", "Russian (Russia)", "Russian", "русский", "Russia", "Россия",
     "RUS", "ru", "RU", "7", "1251", "866", ";", "0", ",", "\u00A0", "3;0", "₽", "2", ".", ":",
     "dd.MM.yyyy", "d MMMM yyyy 'г.'", "MMMM yyyy", "H:mm:ss", "H:mm", "1", "1", "1", "0", "0", "1", "1",
     "", "", "0", "0",
     {"воскресенье", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"},
     {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"},
     {"январь", "февраль", "март", "апрель", "май", "июнь", "июль", "август", "сентябрь", "октябрь",
      "ноябрь", "декабрь"},
     {"янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"}},
    {0x0411, "ja-JP", "JPN", "Japanese (Japan)", "Japanese", "日本語", "Japan", "日本",
     "JPN", "ja", "JP", "81", "932", "932", ",", "0", ".", ",", "3;0", "¥", "0", "/", ":",
     "yyyy/MM/dd", "yyyy'年'M'月'd'日'", "yyyy'年'M'月'", "H:mm:ss", "H:mm", "2", "2", "1", "1", "0", "1", "1",
     "午前", "午後", "6", "0",
     {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"},
     {"日", "月", "火", "水", "木", "金", "土"},
     {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"},
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
    {0x007F, "", "IVL", "Invariant Language (Invariant Country)", "Invariant Language", "Invariant Language",
     "Invariant Country", "Invariant Country", "IVC", "iv", "IV", "1", "1252", "437", ",", "0", ".", ",", "3;0",
     "¤", "2", "/", ":",
     "MM/dd/yyyy", "dddd, dd MMMM yyyy", "yyyy MMMM", "HH:mm:ss", "HH:mm", "0", "1", "1", "0", "1", "1", "1",
     "AM", "PM", "6", "0",
     {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
     {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
     {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
      "November", "December"},
     {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
};
// clang-format on

constexpr LCID kInitialDefault = 0x0409;
// Holds the id of a row that exists in kLocales: it starts as en-US and SetDefaultLocale stores
// only ids it has found. Looking up the default therefore cannot fail.
std::atomic<LCID> g_default_locale{kInitialDefault};

// Tries the exact id first, then lets a bare language stand for its first row in the table. For
// example 0x0007 (German, no country) finds 0x0407, and 0x0009 finds en-US because that row comes
// before en-GB. A specific country that is not listed, such as 0x0C07, gives null and not a
// relative.
const Locale* FindLanguage(LANGID language) {
  for (const Locale& locale : kLocales) {
    if (locale.language == language) return &locale;
  }
  // An id whose primary language is neutral names no language at all, so it must not match by
  // primary language.
  if (SUBLANGID(language) == SUBLANG_NEUTRAL && PRIMARYLANGID(language) != LANG_NEUTRAL) {
    for (const Locale& locale : kLocales) {
      if (PRIMARYLANGID(locale.language) == PRIMARYLANGID(language)) return &locale;
    }
  }
  // Callers have to test for this; the public calls turn it into ERROR_INVALID_PARAMETER.
  return nullptr;
}

// Maps the special ids that mean "the default" to the current default and looks up anything else
// as it is. The default is read anew at each call, so a change through SetDefaultLocale takes
// effect at once. LANGIDFROMLCID drops the sort order, which the table does not distinguish.
const Locale* Resolve(LCID locale) {
  switch (locale) {
    case LOCALE_NEUTRAL:
    case LOCALE_USER_DEFAULT:
    case LOCALE_SYSTEM_DEFAULT:
    case LOCALE_CUSTOM_DEFAULT:
    case LOCALE_CUSTOM_UNSPECIFIED:
    case LOCALE_CUSTOM_UI_DEFAULT:
      return FindLanguage(LANGIDFROMLCID(g_default_locale.load()));
    default:
      return FindLanguage(LANGIDFROMLCID(locale));
  }
}

using Zav::platform::FailWithZeroCount;

// A null buffer is allowed only with size 0, which asks for the needed size.
bool BadBuffer(const char* buffer, int size) { return size < 0 || (buffer == nullptr && size != 0); }

// Windows' rule for text results (see nls.h).
int PutLocaleText(const std::string& text, LPSTR buffer, int size) {
  // Counts the terminating zero: "en-US" needs 6.
  const int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  // The buffer is left untouched when the text does not fit; no shortened text is written.
  if (needed > size) return FailWithZeroCount(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return needed;
}

// A table text in the ANSI code page as LOCALE_USE_CP_ACP gives it: a
// character the code page lacks is '?', as on Windows.
std::string Ansi(const char* utf8) {
  const std::wstring wide = Zav::platform::Utf8ToUtf16(utf8);
  if (wide.empty()) return {};
  // The length is passed explicitly, so the terminator is neither converted nor counted, and `out`
  // ends up with exactly the bytes of the text. This first call only measures; the second one
  // fills.
  const int needed = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0) {
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), needed, nullptr, nullptr);
  }
  return out;
}

// The item of a locale as UTF-8 text; null for an unknown type. `numeric`
// tells whether it is one of the LOCALE_I... items.
const char* LocaleItem(const Locale& l, LCTYPE type, bool& numeric, std::string& scratch) {
  numeric = false;
  // Item 1 is Monday while the table starts with Sunday, hence the shift: item 1 gives index 1,
  // and item 7 gives (6 + 1) % 7 = 0, Sunday. The range test relies on the item constants being
  // consecutive.
  if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7) return l.days[(type - LOCALE_SDAYNAME1 + 1) % 7];
  if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7) {
    return l.short_days[(type - LOCALE_SABBREVDAYNAME1 + 1) % 7];
  }
  // Months need no shift: item 1 is index 0, January. The thirteenth month has a constant outside
  // this range and is handled in the switch.
  if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SMONTHNAME12) return l.months[type - LOCALE_SMONTHNAME1];
  if (type >= LOCALE_SABBREVMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME12) {
    return l.short_months[type - LOCALE_SABBREVMONTHNAME1];
  }
  switch (type) {
    case LOCALE_SLANGUAGE: return l.display_name;
    case LOCALE_SABBREVLANGNAME: return l.abbreviation;
    case LOCALE_SNATIVELANGNAME: return l.native_language;
    case LOCALE_SCOUNTRY:
    case LOCALE_SENGCOUNTRY: return l.country;
    case LOCALE_SABBREVCTRYNAME: return l.country_abbreviation;
    case LOCALE_SNATIVECTRYNAME: return l.native_country;
    case LOCALE_SENGLANGUAGE: return l.english_language;
    case LOCALE_SLIST: return l.list_separator;
    // The table keeps one set of separators and one grouping, shared by plain numbers and money.
    case LOCALE_SDECIMAL:
    case LOCALE_SMONDECIMALSEP: return l.decimal;
    case LOCALE_STHOUSAND:
    case LOCALE_SMONTHOUSANDSEP: return l.thousand;
    case LOCALE_SGROUPING:
    case LOCALE_SMONGROUPING: return l.grouping;
    case LOCALE_SNATIVEDIGITS: return "0123456789";
    case LOCALE_SCURRENCY: return l.currency;
    case LOCALE_SDATE: return l.date_separator;
    case LOCALE_STIME: return l.time_separator;
    case LOCALE_SSHORTDATE: return l.short_date;
    case LOCALE_SLONGDATE: return l.long_date;
    case LOCALE_SYEARMONTH: return l.year_month;
    case LOCALE_STIMEFORMAT: return l.time_format;
    case LOCALE_SSHORTTIME: return l.short_time;
    case LOCALE_S1159: return l.am;
    case LOCALE_S2359: return l.pm;
    case LOCALE_SPOSITIVESIGN: return "";
    case LOCALE_SNEGATIVESIGN: return "-";
    case LOCALE_SISO639LANGNAME: return l.iso639;
    case LOCALE_SISO3166CTRYNAME: return l.iso3166;
    case LOCALE_SNAME: return l.name;
    // A known item with an empty value, so it must return "" and not fall through to the unknown
    // types.
    case LOCALE_SMONTHNAME13:
    case LOCALE_SABBREVMONTHNAME13: return "";
    default: break;
  }
  // Only the LOCALE_I... items are left from here on. The flag is also set for an unknown type, so
  // a caller must look at the null result before it trusts `numeric`.
  numeric = true;
  switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_IDEFAULTLANGUAGE: {
      // A LANGID has 16 bits, so four hex digits and the terminator fit.
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04x", l.language);
      // `hex` dies with this block; the caller's `scratch` keeps the text alive, and the returned
      // pointer is good only as long as that string is not changed.
      scratch = hex;
      return scratch.c_str();
    }
    case LOCALE_ICOUNTRY:
    case LOCALE_IDEFAULTCOUNTRY: return l.country_code;
    // On Windows this item means the OEM code page; the ANSI one has the item that follows.
    case LOCALE_IDEFAULTCODEPAGE: return l.oem_code_page;
    case LOCALE_IDEFAULTANSICODEPAGE: return l.ansi_code_page;
    case LOCALE_IMEASURE: return l.measure;
    // The constant digits, leading zero and negative order here are repeated as the defaults in
    // GetNumberFormatA, so change both together.
    case LOCALE_IDIGITS: return "2";
    case LOCALE_ILZERO: return "1";
    case LOCALE_INEGNUMBER: return "1";
    case LOCALE_ICURRDIGITS: return l.currency_digits;
    case LOCALE_IDATE: return l.date_order;
    case LOCALE_ILDATE: return l.long_date_order;
    case LOCALE_ITIME: return l.time_24_hours;
    case LOCALE_ITIMEMARKPOSN: return l.time_marker_first;
    case LOCALE_ICENTURY: return "1";
    case LOCALE_ITLZERO: return l.hour_leading_zero;
    case LOCALE_IDAYLZERO: return l.day_leading_zero;
    case LOCALE_IMONLZERO: return l.month_leading_zero;
    case LOCALE_ICALENDARTYPE: return "1";
    case LOCALE_IFIRSTDAYOFWEEK: return l.first_day_of_week;
    case LOCALE_IFIRSTWEEKOFYEAR: return l.first_week_of_year;
    case LOCALE_IDIGITSUBSTITUTION: return "1";
    default: return nullptr;
  }
}

// ---- Numbers ------------------------------------------------------------------

struct Grouping {
  // Sizes must not be 0: GroupDigits would then take no digits and never finish. An empty list
  // means no grouping.
  std::vector<int> sizes;  // from the decimal point leftwards
  // Whether the last size goes on for all remaining digits; otherwise the rest stays in one piece.
  bool repeat_last = false;
};

// "3;0" (groups of three), "3" (only the first group), "3;2;0", "0" (none).
Grouping ParseGrouping(std::string_view text) {
  Grouping grouping;
  std::size_t start = 0;
  // The test is <= so that an empty part after a last semicolon is still read; it counts as 0,
  // which makes "3;" the same as "3;0".
  while (start <= text.size()) {
    const std::size_t end = text.find(';', start);
    const std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const int size = std::atoi(std::string(part).c_str());
    if (size == 0) {
      // A 0 repeats the size before it. For "0" alone there is nothing to repeat and grouping
      // stays off. So "3;0" gives {3} repeated, "3" gives {3} once, and "3;2;0" gives {3, 2} with
      // the 2 repeated.
      grouping.repeat_last = !grouping.sizes.empty();
      break;
    }
    grouping.sizes.push_back(size);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return grouping;
}

// Cuts groups off the right end and then joins them in reading order. With sizes {3, 2} and the
// last repeated, "1234567" is cut into 567, 34 and 12 and becomes "12,34,567"; with {3} not
// repeated it becomes "1234,567".
std::string GroupDigits(const std::string& digits, const Grouping& grouping, const std::string& separator) {
  if (grouping.sizes.empty()) return digits;
  std::vector<std::string> groups;  // rightmost first
  std::size_t end = digits.size();
  std::size_t index = 0;
  while (end > 0) {
    int size = 0;
    if (index < grouping.sizes.size()) {
      size = grouping.sizes[index];
    } else if (grouping.repeat_last) {
      size = grouping.sizes.back();
    } else {
      size = static_cast<int>(end);  // the rest in one piece
    }
    // The leftmost group may be shorter than its size.
    const std::size_t take = std::min(end, static_cast<std::size_t>(size));
    groups.push_back(digits.substr(end - take, take));
    end -= take;
    ++index;
  }
  std::string out;
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
    // Groups are never empty, so an empty `out` means this is the first group and needs no
    // separator before it.
    if (!out.empty()) out += separator;
    out += *it;
  }
  return out;
}

// What FormatNumber needs, whether it came from the locale or from the caller's NUMBERFMTA. The
// separators are already ANSI text. GetNumberFormatA fills it by position, so the order of the
// fields matters.
struct NumberFormat {
  unsigned decimals;
  bool leading_zero;
  Grouping grouping;
  std::string decimal;
  std::string thousand;
  unsigned negative_order;
};

// Adds one to a string of decimal digits; true when it overflows (all nines).
bool Increment(std::string& digits) {
  // The carry runs from the right: "1299" becomes "1300".
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  // The digits are now all zeros and the caller has to put a '1' in front. An empty string also
  // ends here, which is how ".5" rounded to no decimals becomes "1".
  return true;
}

// Formats a plain decimal text: an optional minus, digits and at most one '.', whatever the
// locale. Spaces, a plus sign or separators are refused; "5." and ".5" are accepted, "." and "-"
// are not. On false, `out` is unchanged. Working on text and not on a floating-point value keeps
// long numbers exact.
bool FormatNumber(std::string_view value, const NumberFormat& format, const std::string& minus, std::string& out) {
  bool negative = false;
  if (!value.empty() && value.front() == '-') {
    negative = true;
    value.remove_prefix(1);
  }
  const auto point = value.find('.');
  std::string whole(value.substr(0, point));
  std::string fraction(point == std::string_view::npos ? std::string_view() : value.substr(point + 1));
  const auto all_digits = [](const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; };
  if ((whole.empty() && fraction.empty()) || !all_digits(whole) || !all_digits(fraction)) return false;

  // Must be decided before the fraction is cut. Only the first dropped digit counts, and the sign
  // is already off, so halves round away from zero.
  const bool round_up = fraction.size() > format.decimals && fraction[format.decimals] >= '5';
  // Cuts a long fraction and pads a short one with zeros: with two decimals "5" becomes "50".
  fraction.resize(format.decimals, '0');
  // Joined so that a carry can cross the decimal point. "9.996" with two decimals gives "999",
  // which overflows to "000" and then becomes "1000", read below as 10 and 00.
  std::string digits = whole + fraction;
  if (round_up && Increment(digits)) digits.insert(digits.begin(), '1');
  // Split by counting from the right, because a carry may have made the whole part one digit
  // longer.
  whole = digits.substr(0, digits.size() - format.decimals);
  fraction = digits.substr(digits.size() - format.decimals);

  // Leading zeros would otherwise be grouped and printed. A whole part of zero becomes empty, and
  // leading_zero then chooses between "0.50" and ".50".
  const auto first_non_zero = whole.find_first_not_of('0');
  whole = first_non_zero == std::string::npos ? std::string() : whole.substr(first_non_zero);
  // Tests the rounded digits and not the input, so "-0.001" with two decimals gives "0.00".
  if (digits.find_first_not_of('0') == std::string::npos) negative = false;  // no "-0"

  std::string number = whole.empty() ? (format.leading_zero ? "0" : "") : GroupDigits(whole, format.grouping, format.thousand);
  if (format.decimals > 0) number += format.decimal + fraction;
  if (!negative) {
    out = number;
    return true;
  }
  // For -1.5 with one decimal, orders 0 to 4 give "(1.5)", "-1.5", "- 1.5", "1.5-" and "1.5 -".
  switch (format.negative_order) {
    case 0: out = "(" + number + ")"; break;
    case 1: out = minus + number; break;
    case 2: out = minus + " " + number; break;
    case 3: out = number + minus; break;
    default: out = number + " " + minus; break;
  }
  return true;
}

// ---- Date and time pictures ----------------------------------------------------

// One piece of a picture: a run of a format letter, or literal text.
struct PictureToken {
  char letter;  // 0 for literal text
  // The length of the run, which selects the form: d, dd, ddd and dddd all differ. It is 0 for
  // literal text.
  int count;
  std::string text;
};

// Splits a picture into runs of the given letters and literal text. Letters are case-sensitive,
// and those not in `letters` are literal, so a d in a time picture is printed as it stands.
// "dd/MM/yyyy" gives dd, "/", MM, "/" and yyyy.
std::vector<PictureToken> TokenizePicture(std::string_view picture, std::string_view letters) {
  std::vector<PictureToken> tokens;
  // Adds to the literal before it where there is one, so two literal tokens never stand side by
  // side. FormatTime depends on this: it removes a separator as a single token.
  const auto literal = [&](char ch) {
    if (tokens.empty() || tokens.back().letter != 0) tokens.push_back({0, 0, std::string()});
    tokens.back().text.push_back(ch);
  };
  for (std::size_t i = 0; i < picture.size();) {
    const char ch = picture[i];
    if (ch == '\'') {
      // Quoted text up to the closing quote; '' stands for one quote.
      ++i;
      if (i < picture.size() && picture[i] == '\'') {
        literal('\'');
        ++i;
        continue;
      }
      // A quote that is never closed takes in the rest of the picture.
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          // A doubled quote inside quoted text is one quote and does not end it: 'o''clock' gives
          // o'clock.
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            literal('\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        literal(picture[i++]);
      }
      continue;
    }
    if (letters.find(ch) != std::string_view::npos) {
      int count = 0;
      // Only the same letter continues the run, so "ddMM" is two tokens even without a separator.
      while (i < picture.size() && picture[i] == ch) {
        ++count;
        ++i;
      }
      tokens.push_back({ch, count, std::string()});
      continue;
    }
    literal(ch);
    ++i;
  }
  return tokens;
}

// `width` is a minimum, filled with zeros, and never cuts digits: 7 with width 2 is "07", 12 with
// width 1 is "12". Callers pass widths of 1 or 2, so the buffer is large enough.
std::string Number(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

// Leaves the calendar check to SystemTimeToFileTime, which refuses dates such as 30 February. Only
// year, month and day are copied, so stray values in the time fields cannot make a good date fail.
bool IsValidDate(const SYSTEMTIME& date) {
  SYSTEMTIME day{};
  day.wYear = date.wYear;
  day.wMonth = date.wMonth;
  day.wDay = date.wDay;
  FILETIME ignored{};
  return SystemTimeToFileTime(&day, &ignored) != FALSE;
}

// The date's day of the week (0 = Sunday), whatever the record says.
int WeekDay(const SYSTEMTIME& date) {
  SYSTEMTIME day{};
  day.wYear = date.wYear;
  day.wMonth = date.wMonth;
  day.wDay = date.wDay;
  FILETIME file_time{};
  // Converting to a FILETIME and back makes the system compute wDayOfWeek. The results are not
  // tested here, so the date must have passed IsValidDate.
  SystemTimeToFileTime(&day, &file_time);
  FileTimeToSystemTime(&file_time, &day);
  return day.wDayOfWeek;
}

// Expects a date that passed IsValidDate, since the month indexes the name tables, and a picture
// already in the ANSI code page, since names are added to it in that code page.
std::string FormatDate(const Locale& locale, const SYSTEMTIME& date, std::string_view picture) {
  std::string out;
  for (const PictureToken& token : TokenizePicture(picture, "dMyg")) {
    switch (token.letter) {
      case 0: out += token.text; break;
      case 'd':
        // One or two letters print the number, three the short name, four or more the full name;
        // months work the same way.
        if (token.count <= 2) {
          out += Number(date.wDay, token.count);
        } else {
          const int weekday = WeekDay(date);
          out += Ansi(token.count == 3 ? locale.short_days[weekday] : locale.days[weekday]);
        }
        break;
      case 'M':
        if (token.count <= 2) {
          out += Number(date.wMonth, token.count);
        } else {
          out += Ansi(token.count == 3 ? locale.short_months[date.wMonth - 1] : locale.months[date.wMonth - 1]);
        }
        break;
      case 'y':
        // For 2005, y gives "5", yy gives "05", and three or more letters give "2005".
        out += token.count >= 3 ? Number(date.wYear, 1) : Number(date.wYear % 100, token.count);
        break;
      case 'g': out += "A.D."; break;
      default: break;
    }
  }
  return out;
}

// Expects time fields already checked for range and an ANSI picture. It first removes the elements
// the flags exclude and then prints what is left, so the separators can be settled before any text
// is built.
std::string FormatTime(const Locale& locale, const SYSTEMTIME& time, std::string_view picture, DWORD flags) {
  std::vector<PictureToken> tokens = TokenizePicture(picture, "hHmst");
  // Leave out the elements the flags exclude, each with the literal text that
  // separates it from the element before it (or after it, when it leads).
  const auto dropped = [flags](char letter) {
    // Leaving out the minutes leaves out the seconds too, so s answers to either flag.
    return (letter == 's' && (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS))) ||
           (letter == 'm' && (flags & TIME_NOMINUTESORSECONDS)) || (letter == 't' && (flags & TIME_NOTIMEMARKER));
  };
  std::vector<PictureToken> kept;
  bool drop_next_literal = false;
  for (const PictureToken& token : tokens) {
    if (token.letter == 0) {
      // Only the literal directly after a dropped leading element goes: "tt h:mm" without its
      // marker becomes "h:mm".
      if (!drop_next_literal) kept.push_back(token);
      drop_next_literal = false;
      continue;
    }
    // When another element follows at once, there was no separator to remove, and a later literal
    // must not be lost in its place.
    drop_next_literal = false;
    if (!dropped(token.letter)) {
      kept.push_back(token);
      continue;
    }
    const bool has_element_before =
        std::any_of(kept.begin(), kept.end(), [](const PictureToken& k) { return k.letter != 0; });
    if (has_element_before) {
      // "h:mm:ss tt" without seconds: the ":" before ss is taken back, the space after it stays,
      // and "h:mm tt" remains. Without the marker as well, that space goes too.
      if (!kept.empty() && kept.back().letter == 0) kept.pop_back();
    } else {
      drop_next_literal = true;
    }
  }

  // Midnight and noon both show as 12, and 13 shows as 1.
  const int hour12 = time.wHour % 12 == 0 ? 12 : time.wHour % 12;
  const std::string marker = Ansi(time.wHour < 12 ? locale.am : locale.pm);
  std::string out;
  for (const PictureToken& token : kept) {
    // Three or more letters count as two.
    const int width = token.count >= 2 ? 2 : 1;
    switch (token.letter) {
      case 0: out += token.text; break;
      // The flag changes only the number printed for h; the marker is left out by
      // TIME_NOTIMEMARKER and not by this.
      case 'h': out += Number((flags & TIME_FORCE24HOURFORMAT) ? time.wHour : hour12, width); break;
      case 'H': out += Number(time.wHour, width); break;
      case 'm': out += Number(time.wMinute, width); break;
      case 's': out += Number(time.wSecond, width); break;
      case 't': out += token.count == 1 ? marker.substr(0, 1) : marker; break;
      default: break;
    }
  }
  return out;
}

}  // namespace

// Returns one item of a locale, as text or, with LOCALE_RETURN_NUMBER, as a binary DWORD. A size
// of 0 gives the needed size in chars in both cases.
int GetLocaleInfoA(LCID locale_id, LCTYPE type, LPSTR data, int size) {
  if (BadBuffer(data, size)) return FailWithZeroCount(ERROR_INVALID_PARAMETER);
  const Locale* locale = Resolve(locale_id);
  if (locale == nullptr) return FailWithZeroCount(ERROR_INVALID_PARAMETER);
  // Has to be read before the next step clears the flag. LocaleItem compares the type exactly, so
  // no modifier bit may reach it.
  const bool as_number = (type & LOCALE_RETURN_NUMBER) != 0;
  type &= ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER | LOCALE_RETURN_GENITIVE_NAMES);
  bool numeric = false;
  std::string scratch;
  const char* text = LocaleItem(*locale, type, numeric, scratch);
  if (text == nullptr) return FailWithZeroCount(ERROR_INVALID_FLAGS);
  if (as_number) {
    // Text items have no numeric form, even when their text happens to be digits.
    if (!numeric) return FailWithZeroCount(ERROR_INVALID_FLAGS);
    // Language ids are stored in hex: "0409" must read as 0x0409, that is 1033, and not as 409.
    const int base = (type == LOCALE_ILANGUAGE || type == LOCALE_IDEFAULTLANGUAGE) ? 16 : 10;
    const DWORD value = static_cast<DWORD>(std::strtoul(text, nullptr, base));
    // The size counts chars here as well, so a DWORD takes 4, with no terminator.
    constexpr int kChars = sizeof(DWORD);
    if (size == 0) return kChars;
    if (size < kChars) return FailWithZeroCount(ERROR_INSUFFICIENT_BUFFER);
    // Copied bytewise because a char buffer need not be aligned for a DWORD.
    std::memcpy(data, &value, sizeof value);
    return kChars;
  }
  return PutLocaleText(Ansi(text), data, size);
}

// Formats a decimal text by the locale's defaults or by the caller's NUMBERFMTA, never by a mix of
// both. "1234.5" becomes "1,234.50" for en-US and "1.234,50" for de-DE.
int GetNumberFormatA(LCID locale_id, DWORD flags, LPCSTR value, const NUMBERFMTA* format, LPSTR number, int size) {
  if (BadBuffer(number, size) || value == nullptr) return FailWithZeroCount(ERROR_INVALID_PARAMETER);
  const Locale* locale = Resolve(locale_id);
  if (locale == nullptr) return FailWithZeroCount(ERROR_INVALID_PARAMETER);
  // Flags only qualify the locale's own format, so with a caller's format even
  // LOCALE_NOUSEROVERRIDE is refused.
  if ((flags & ~LOCALE_NOUSEROVERRIDE) != 0 || (format != nullptr && flags != 0)) return FailWithZeroCount(ERROR_INVALID_FLAGS);

  NumberFormat effective;
  if (format == nullptr) {
    // Two decimals, a leading zero and the minus directly in front, matching what LocaleItem
    // reports for these items.
    effective = {2, true, ParseGrouping(locale->grouping), Ansi(locale->decimal), Ansi(locale->thousand), 1};
  } else {
    // Checked in full before use: FormatNumber does not test its format, and its separators are
    // built from these pointers.
    if (format->NumDigits > 9 || format->LeadingZero > 1 || format->NegativeOrder > 4 ||
        format->lpDecimalSep == nullptr || format->lpThousandSep == nullptr ||
        (format->Grouping > 9 && format->Grouping != 32)) {
      return FailWithZeroCount(ERROR_INVALID_PARAMETER);
    }
    Grouping grouping;
    // 32 stands for "3;2;0": three digits, then twos. A single digit such as 3 means that size
    // repeated, and 0 leaves the list empty for no grouping.
    if (format->Grouping == 32) {
      grouping = {{3, 2}, true};
    } else if (format->Grouping > 0) {
      grouping = {{static_cast<int>(format->Grouping)}, true};
    }
    effective = {format->NumDigits, format->LeadingZero == 1, grouping, format->lpDecimalSep, format->lpThousandSep,
                 format->NegativeOrder};
  }
  std::string text;
  if (!FormatNumber(value, effective, "-", text)) return FailWithZeroCount(ERROR_INVALID_PARAMETER);
  return PutLocaleText(text, number, size);
}

// Formats a date by the caller's picture or by one of the locale's three. For 5 March 2024 the
// en-US short date is "3/5/2024" and the de-DE one "05.03.2024".
int GetDateFormatA(LCID locale_id, DWORD flags, const SYSTEMTIME* date, LPCSTR picture, LPSTR text, int size) {
  if (BadBuffer(text, size)) return FailWithZeroCount(ERROR_INVALID_PARAMETER);
  const Locale* locale = Resolve(locale_id);
  if (locale == nullptr) return FailWithZeroCount(ERROR_INVALID_PARAMETER);
  const DWORD known = LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | DATE_SHORTDATE | DATE_LONGDATE |
                      DATE_USE_ALT_CALENDAR | DATE_YEARMONTH | DATE_LTRREADING | DATE_RTLREADING | DATE_AUTOLAYOUT;
  const DWORD kinds = flags & (DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH);
  // kinds & (kinds - 1) clears the lowest set bit, so it is non-zero only when more than one kind
  // is asked for; with none it stays 0. A caller's picture replaces the kinds and so excludes
  // them.
  if ((flags & ~known) != 0 || (kinds & (kinds - 1)) != 0 ||
      ((flags & DATE_LTRREADING) && (flags & DATE_RTLREADING)) ||
      (picture != nullptr && (kinds != 0 || (flags & LOCALE_NOUSEROVERRIDE)))) {
    return FailWithZeroCount(ERROR_INVALID_FLAGS);
  }
  // Declared outside the branch because `date` may point to it until the end of the call.
  SYSTEMTIME now{};
  if (date == nullptr) {
    GetLocalTime(&now);
    date = &now;
  }
  // Must come before FormatDate, which uses the month as an index and the date for its weekday
  // without further checks.
  if (!IsValidDate(*date)) return FailWithZeroCount(ERROR_INVALID_PARAMETER);

  std::string_view pattern;
  if (picture != nullptr) {
    pattern = picture;
  } else if (kinds == DATE_LONGDATE) {
    pattern = locale->long_date;
  } else if (kinds == DATE_YEARMONTH) {
    pattern = locale->year_month;
  } else {
    // Also the choice when no kind is given.
    pattern = locale->short_date;
  }
  // The locale's pictures are UTF-8 in the table; a caller's is ANSI text.
  const std::string ansi_pattern = picture != nullptr ? std::string(pattern) : Ansi(std::string(pattern).c_str());
  return PutLocaleText(FormatDate(*locale, *date, ansi_pattern), text, size);
}

// Formats a time by the caller's picture or the locale's. For 15:04:05 the en-US result is
// "3:04:05 PM" and the de-DE one "15:04:05". Unlike the picture kinds of a date, the TIME_ flags
// may be combined with a caller's picture.
int GetTimeFormatA(LCID locale_id, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR text, int size) {
  if (BadBuffer(text, size)) return FailWithZeroCount(ERROR_INVALID_PARAMETER);
  const Locale* locale = Resolve(locale_id);
  if (locale == nullptr) return FailWithZeroCount(ERROR_INVALID_PARAMETER);
  const DWORD known = LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | TIME_NOMINUTESORSECONDS | TIME_NOSECONDS |
                      TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT;
  if ((flags & ~known) != 0 || (picture != nullptr && (flags & LOCALE_NOUSEROVERRIDE))) {
    return FailWithZeroCount(ERROR_INVALID_FLAGS);
  }
  SYSTEMTIME now{};
  if (time == nullptr) {
    GetLocalTime(&now);
    time = &now;
  }
  // Only the time fields are checked, so a record whose date was left at zero is accepted. Hour 24
  // and second 60 are refused.
  if (time->wHour > 23 || time->wMinute > 59 || time->wSecond > 59 || time->wMilliseconds > 999) {
    return FailWithZeroCount(ERROR_INVALID_PARAMETER);
  }
  // A caller's picture is already ANSI; the table's is UTF-8 and has to be converted.
  const std::string pattern = picture != nullptr ? std::string(picture) : Ansi(locale->time_format);
  return PutLocaleText(FormatTime(*locale, *time, pattern, flags), text, size);
}

// User, system, thread and user-interface locale are one value here, so these getters change
// together when SetDefaultLocale is called.
LANGID GetSystemDefaultLangID() { return LANGIDFROMLCID(g_default_locale.load()); }
LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(g_default_locale.load()); }
LCID GetSystemDefaultLCID() { return g_default_locale.load(); }
LCID GetUserDefaultLCID() { return g_default_locale.load(); }
LCID GetThreadLocale() { return g_default_locale.load(); }
// FindResourceA prefers resources in this language, so changing the default locale also changes
// which translation it finds.
LANGID GetUserDefaultUILanguage() { return LANGIDFROMLCID(g_default_locale.load()); }
LANGID GetSystemDefaultUILanguage() { return LANGIDFROMLCID(g_default_locale.load()); }

namespace Zav::platform {

// Sets the default for the whole process and returns the one before, so that a caller can restore
// it. An id without a row gives 0 and changes nothing; this includes LOCALE_USER_DEFAULT, because
// the special ids are not resolved here.
LCID SetDefaultLocale(LCID locale) {
  const Locale* found = FindLanguage(LANGIDFROMLCID(locale));
  if (found == nullptr) return 0;
  // Stores the id of the row found, not the one passed in: 0x0007 is kept as 0x0407. The exchange
  // reads and replaces in one step, so two threads cannot both be given the same old value for
  // different changes.
  return g_default_locale.exchange(found->language);
}

}  // namespace Zav::platform

// The XDR typed values: the name table, and the text forms of each type in
// both directions. Reading is strict (a value that does not have its type's
// form fails), writing gives the form that reads back to the same value.
#include "platform/com/xdr_types.h"

#include "platform/com/base64.h"
#include "platform/com/decimal_number.h"
#include "platform/com/text_characters.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace Zav::com {
namespace {

// Converts typed values between XML text and VARIANTs, guided by one constant table that links a
// data-type name to an XdrType and that to a VARIANT type. ParseXdrText takes the VARIANT type
// from the table, lets a helper fill the matching union field, and hands the result over only on
// success. FormatXdrText first converts the caller's value to the table's type, so the writing
// helpers meet a single representation. The helpers answer true or false, which these two
// functions turn into an HRESULT. Nothing is kept between calls.
struct TypeEntry {
  std::string_view name;
  XdrType type;
  VARTYPE variant_type;
};

// A new type needs a row here and a case in both switches below: without the row XdrVariantType
// falls back to VT_BSTR, and the tag would not match the union field written. The size must equal
// the number of rows, since a spare entry would have an empty name and match an empty lookup.
constexpr std::array<TypeEntry, 14> kTypes = {{
    {"string", XdrType::kString, VT_BSTR},
    {"i1", XdrType::kI1, VT_I1},
    {"i2", XdrType::kI2, VT_I2},
    {"i4", XdrType::kI4, VT_I4},
    {"int", XdrType::kInt, VT_I4},
    {"ui1", XdrType::kUi1, VT_UI1},
    {"ui2", XdrType::kUi2, VT_UI2},
    {"ui4", XdrType::kUi4, VT_UI4},
    {"r4", XdrType::kR4, VT_R4},
    {"r8", XdrType::kR8, VT_R8},
    {"boolean", XdrType::kBoolean, VT_BOOL},
    {"bin.base64", XdrType::kBinBase64, VT_ARRAY | VT_UI1},
    {"dateTime", XdrType::kDateTime, VT_DATE},
    {"fixed.14.4", XdrType::kFixed14_4, VT_CY},
}};

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds only A to Z, so other bytes must match exactly and the locale plays no part.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view TrimXmlWhiteSpace(std::string_view text) {
  while (!text.empty() && IsXmlWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsXmlWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

// ---- Integers ----------------------------------------------------------------------

bool ParseInteger(std::string_view text, LONGLONG low, LONGLONG high, LONGLONG& integer) {
  // The sign is set aside just for the digit check; from_chars below reads the whole text, minus
  // included. A lone "-" leaves no digits and fails, and "+5" fails because a plus sign is no
  // digit.
  const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
  if (digits.empty()) return false;
  for (char c : digits) {
    if (!IsDigit(c)) return false;
  }
  LONGLONG parsed = 0;
  // Parsing in 64 bits lets one routine serve each integer type: "300" for i1 parses to 300 and
  // then fails the range check instead of wrapping to 44. A number too big for 64 bits is caught
  // by the error code.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  if (parsed < low || parsed > high) return false;
  integer = parsed;
  return true;
}

// ---- Reals ---------------------------------------------------------------------------

template <typename Real>
bool ParseReal(std::string_view text, Real& real) {
  if (text == "INF") {
    real = std::numeric_limits<Real>::infinity();
    return true;
  }
  if (text == "-INF") {
    real = -std::numeric_limits<Real>::infinity();
    return true;
  }
  if (text == "NaN") {
    real = std::numeric_limits<Real>::quiet_NaN();
    return true;
  }
  return SUCCEEDED(ParseDecimalNumber(text, real));
}

// Works at the value's own width: a float of 0.1 gives "0.1", whereas widened to double it would
// give "0.10000000149011612". NaN and the infinities are written by hand because to_chars would
// spell them "nan" and "inf".
template <typename Real>
std::string FormatXdrReal(Real real) {
  if (std::isnan(real)) return "NaN";
  if (std::isinf(real)) return real < 0 ? "-INF" : "INF";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, real);
  return std::string(buffer, result.ptr);
}

// ---- Fixed point ------------------------------------------------------------------

constexpr std::size_t kFixedIntegerDigits = 14;
// With 14 integer digits this makes at most 18 digits, which fit a LONGLONG, so ParseFixed needs
// no overflow check.
constexpr std::size_t kFixedDecimals = 4;

// Builds the amount in units of 1/10000 as one run of digits: "-12.5" reads 12, then 5, 0, 0, 0,
// giving 125000, and the sign makes it -125000. No floating-point type is involved, so nothing is
// rounded.
bool ParseFixed(std::string_view text, LONGLONG& amount) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view integer_part = text.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (integer_part.empty() || integer_part.size() > kFixedIntegerDigits) return false;
  if (point != std::string_view::npos && (decimals.empty() || decimals.size() > kFixedDecimals)) return false;
  LONGLONG value = 0;
  for (char c : integer_part) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  // Runs four times whatever was given, so missing decimals count as zeros. A second point in the
  // text arrives here as a non-digit and fails.
  for (std::size_t i = 0; i < kFixedDecimals; ++i) {
    const char c = i < decimals.size() ? decimals[i] : '0';
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  amount = negative ? -value : value;
  return true;
}

bool FormatFixed(LONGLONG amount, std::string& text) {
  const bool negative = amount < 0;
  // Negating in unsigned arithmetic stays defined for the most negative amount, where -amount
  // would overflow.
  const unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(amount) : static_cast<unsigned long long>(amount);
  const std::string integer_part = std::to_string(magnitude / kCurrencyScale);
  if (integer_part.size() > kFixedIntegerDigits) return false;
  // Adding the scale and dropping the first digit keeps leading zeros: a remainder of 250 becomes
  // 10250, then "0250", and "025" once the trailing zero goes.
  std::string decimals = std::to_string(magnitude % kCurrencyScale + kCurrencyScale).substr(1);
  while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
  text = negative ? "-" : "";
  text += integer_part;
  if (!decimals.empty()) text += "." + decimals;
  return true;
}

// ---- Dates ---------------------------------------------------------------------------

// Days from 1970-01-01 of a proleptic Gregorian date.
constexpr LONGLONG DaysFromCivil(LONGLONG year, unsigned month, unsigned day) {
  // Years are counted from March, which puts the leap day at the end of a year; January and
  // February therefore belong to the year before.
  year -= month <= 2 ? 1 : 0;
  const LONGLONG era = (year >= 0 ? year : year - 399) / 400;
  const unsigned year_of_era = static_cast<unsigned>(year - era * 400);
  // March is month 0 here, and (153 * m + 2) / 5 is the number of days before month m. For 1
  // January m is 10, which gives 306.
  const unsigned day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era is 400 years, or 146097 days. For 1970-01-01 the sum is 4 * 146097 + 135080 = 719468,
  // so subtracting that makes it day 0.
  return era * 146097 + static_cast<LONGLONG>(day_of_era) - 719468;
}

// The inverse of DaysFromCivil, with the same eras and March-based years. Day 0 becomes 719468:
// era 4, day 135080 of it, year 369, day 306 of that year, hence shifted month 10, day 1, which is
// 1970-01-01.
void CivilFromDays(LONGLONG days, LONGLONG& year, unsigned& month, unsigned& day) {
  days += 719468;
  const LONGLONG era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned day_of_era = static_cast<unsigned>(days - era * 146097);
  const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const unsigned shifted_month = (5 * day_of_year + 2) / 153;
  day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  year = static_cast<LONGLONG>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
}

// The month must be 1 to 12, as it indexes the array.
unsigned DaysInMonth(LONGLONG year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A DATE counts days from 1899-12-30; this is that day on the 1970 scale, -25569.
constexpr LONGLONG kDateEpoch = DaysFromCivil(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;
constexpr LONGLONG kMillisecondsPerDay = 86400000;

// Reads exactly `count` digits at `at`.
bool ReadDigits(std::string_view text, std::size_t& at, std::size_t count, unsigned& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsDigit(text[at + i])) return false;
    value = value * 10 + static_cast<unsigned>(text[at + i] - '0');
  }
  at += count;
  return true;
}

// Moves the position only on success, like ReadDigits, so calls can be chained and stop at the
// first mismatch.
bool Expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// Reads the parts from left to right. The text may end after the day, the minutes, the seconds or
// the fraction and nowhere else, so "2024-05-01T12" fails.
bool ParseDateTime(std::string_view text, DATE& date) {
  std::size_t at = 0;
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  double fraction = 0.0;
  if (!ReadDigits(text, at, 4, year) || !Expect(text, at, '-') || !ReadDigits(text, at, 2, month) ||
      !Expect(text, at, '-') || !ReadDigits(text, at, 2, day)) {
    return false;
  }
  if (at < text.size()) {
    if (!Expect(text, at, 'T') || !ReadDigits(text, at, 2, hour) || !Expect(text, at, ':') ||
        !ReadDigits(text, at, 2, minute)) {
      return false;
    }
    if (at < text.size()) {
      if (!Expect(text, at, ':') || !ReadDigits(text, at, 2, second)) return false;
      if (at < text.size()) {
        if (!Expect(text, at, '.')) return false;
        const std::size_t first = at;
        double scale = 0.1;
        while (at < text.size() && IsDigit(text[at])) {
          fraction += (text[at] - '0') * scale;
          scale /= 10.0;
          ++at;
        }
        if (at == first || at != text.size()) return false;
      }
    }
  }
  // The month is tested before DaysInMonth uses it. The day test knows leap years: 1900-02-29
  // fails, 2000-02-29 passes.
  if (year < 100 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  if (hour > 23 || minute > 59 || second > 59) return false;
  const double days = static_cast<double>(DaysFromCivil(year, month, day) - kDateEpoch);
  const double time = (hour * 3600.0 + minute * 60.0 + second + fraction) / kSecondsPerDay;
  // Before the epoch the whole part is negative while the time still runs forward, so the time is
  // subtracted: 1899-12-29T12:00 is day -1 and half a day, written -1.5 and not -0.5.
  date = days >= 0 ? days + time : days - time;
  return true;
}

bool FormatDateTime(DATE date, std::string& text) {
  // Written as a negation so that NaN, for which both comparisons are false, is refused too. It
  // must precede the cast to an integer, which needs a value in range.
  if (!(date >= -657434.0 && date < 2958466.0)) return false;
  LONGLONG days = static_cast<LONGLONG>(std::trunc(date));
  LONGLONG milliseconds = std::llround(std::fabs(date - static_cast<double>(days)) * kMillisecondsPerDay);
  // Rounding can reach a full day, which is midnight of the next one. Adding 1 holds for negative
  // days as well, since day numbers run forward there too.
  if (milliseconds >= kMillisecondsPerDay) {
    days += 1;
    milliseconds -= kMillisecondsPerDay;
  }
  LONGLONG year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(days + kDateEpoch, year, month, day);
  // The carry above can turn the last instant of 9999-12-31 into year 10000, which four digits
  // cannot hold.
  if (year > 9999) return false;
  char buffer[96];  // room for any value the compiler cannot bound
  const LONGLONG second_of_day = milliseconds / 1000;
  std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", static_cast<long long>(year),
                month, day, static_cast<long long>(second_of_day / 3600),
                static_cast<long long>(second_of_day / 60 % 60), static_cast<long long>(second_of_day % 60));
  text = buffer;
  if (milliseconds % 1000 != 0) {
    std::snprintf(buffer, sizeof buffer, ".%03lld", static_cast<long long>(milliseconds % 1000));
    text += buffer;
  }
  return true;
}

}  // namespace

std::optional<XdrType> XdrTypeFromName(std::string_view name) {
  for (const TypeEntry& entry : kTypes) {
    if (EqualNoCase(entry.name, name)) return entry.type;
  }
  return std::nullopt;
}

VARTYPE XdrVariantType(XdrType type) {
  for (const TypeEntry& entry : kTypes) {
    if (entry.type == type) return entry.variant_type;
  }
  return VT_BSTR;
}

HRESULT ParseXdrText(XdrType type, std::string_view text, VARIANT& value) {
  VARIANT result;
  result.vt = XdrVariantType(type);
  // A string leaves before the trimming, because white space around it is part of its value.
  if (type == XdrType::kString) {
    result.bstrVal = BstrFromUtf8(text);
    value = std::move(result);
    return S_OK;
  }
  const std::string_view trimmed = TrimXmlWhiteSpace(text);
  LONGLONG integer = 0;
  bool ok = false;
  switch (type) {
    case XdrType::kI1:
      ok = ParseInteger(trimmed, -128, 127, integer);
      result.cVal = static_cast<CHAR>(integer);
      break;
    case XdrType::kI2:
      ok = ParseInteger(trimmed, -32768, 32767, integer);
      result.iVal = static_cast<SHORT>(integer);
      break;
    case XdrType::kI4:
    case XdrType::kInt:
      ok = ParseInteger(trimmed, INT32_MIN, INT32_MAX, integer);
      result.lVal = static_cast<LONG>(integer);
      break;
    case XdrType::kUi1:
      ok = ParseInteger(trimmed, 0, 255, integer);
      result.bVal = static_cast<BYTE>(integer);
      break;
    case XdrType::kUi2:
      ok = ParseInteger(trimmed, 0, 65535, integer);
      result.uiVal = static_cast<USHORT>(integer);
      break;
    case XdrType::kUi4:
      ok = ParseInteger(trimmed, 0, UINT32_MAX, integer);
      result.ulVal = static_cast<ULONG>(integer);
      break;
    case XdrType::kR4: ok = ParseReal(trimmed, result.fltVal); break;
    case XdrType::kR8: ok = ParseReal(trimmed, result.dblVal); break;
    case XdrType::kBoolean:
      ok = trimmed == "1" || trimmed == "0";
      result.boolVal = trimmed == "1" ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case XdrType::kFixed14_4: ok = ParseFixed(trimmed, result.cyVal.int64); break;
    case XdrType::kDateTime: ok = ParseDateTime(trimmed, result.date); break;
    case XdrType::kBinBase64: {
      std::vector<BYTE> bytes;
      ok = DecodeBase64(text, bytes);
      // The result already carries the array tag, so it gets an array even when decoding failed.
      result.parray = SafeArrayCreateVector(VT_UI1, 0, 0);
      result.parray->data = std::move(bytes);
      break;
    }
    case XdrType::kString: break;
  }
  if (!ok) return E_FAIL;
  value = std::move(result);
  return S_OK;
}

HRESULT FormatXdrText(XdrType type, const VARIANT& value, std::string& text) {
  VARIANT typed;
  const HRESULT converted = VariantChangeType(&typed, &value, 0, XdrVariantType(type));
  if (FAILED(converted)) return converted;
  switch (type) {
    case XdrType::kString: text = Utf8FromBstr(typed.bstrVal); return S_OK;
    // Going through signed char makes the byte 0xFF print as -1 even where plain char is unsigned.
    case XdrType::kI1: text = std::to_string(static_cast<int>(static_cast<signed char>(typed.cVal))); return S_OK;
    case XdrType::kI2: text = std::to_string(typed.iVal); return S_OK;
    case XdrType::kI4:
    case XdrType::kInt: text = std::to_string(typed.lVal); return S_OK;
    case XdrType::kUi1: text = std::to_string(typed.bVal); return S_OK;
    case XdrType::kUi2: text = std::to_string(typed.uiVal); return S_OK;
    case XdrType::kUi4: text = std::to_string(typed.ulVal); return S_OK;
    case XdrType::kR4: text = FormatXdrReal(typed.fltVal); return S_OK;
    case XdrType::kR8: text = FormatXdrReal(typed.dblVal); return S_OK;
    case XdrType::kBoolean: text = typed.boolVal != VARIANT_FALSE ? "1" : "0"; return S_OK;
    // A currency value can have 15 integer digits, one more than this form allows, so writing can
    // fail although the conversion succeeded.
    case XdrType::kFixed14_4: return FormatFixed(typed.cyVal.int64, text) ? S_OK : DISP_E_OVERFLOW;
    case XdrType::kDateTime: return FormatDateTime(typed.date, text) ? S_OK : DISP_E_OVERFLOW;
    case XdrType::kBinBase64:
      text = EncodeBase64(typed.parray->data.data(), typed.parray->data.size());
      return S_OK;
  }
  return E_FAIL;
}

}  // namespace Zav::com

// Number texts of the older code: formatting with printf patterns built at run
// time, and the hand-written scanners that test and read user input. The
// decimal point of the scanners is the C library's, which nothing changes.
#include "foundation/text/number_text.h"

#include "platform/win32/nls.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr double kMetresPerNauticalMile = 1852.0;
constexpr double kKilometresPerNauticalMile = 1.852;
// Below this many nautical miles the automatic unit shows metres.
constexpr double kAutomaticMetresBelow = 0.54;

// First byte of the C library's decimal point, with '.' when there is none. The scanners use this
// and not GetDecimalSeparator, because atof reads numbers by the C library's setting.
char RuntimeDecimalPoint() {
  const char* point = std::localeconv()->decimal_point;
  return (point != nullptr && point[0] != '\0') ? point[0] : '.';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text without surrounding white space, or an empty text for null.
CString Trimmed(const char* text) {
  CString trimmed(text);
  trimmed.Trim();
  return trimmed;
}

int HexDigitsToInt(const CString& text) {
  unsigned result = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    // 55 is 'A' - 10, so 'A' (65) gives 10 and 'F' gives 15. "1F" becomes 1 * 16 + 15 = 31. The
    // sum is unsigned, so longer texts wrap and keep their low 32 bits.
    const unsigned digit = IsDigit(c) ? static_cast<unsigned>(c - '0') : static_cast<unsigned char>(c - 55);
    result = result * 16u + digit;
  }
  return static_cast<int>(result);
}

// Formats twice: the first pass puts the decimals into the pattern and turns "%%" into "%", the
// second prints the value. "%%.%dlf NM" with 2 becomes "%.2lf NM", and 1.5 then gives "1.50 NM".
CString FormatWithDecimals(const char* patternWithDecimals, int decimals, double value) {
  CString format;
  format.Format(patternWithDecimals, decimals);
  CString text;
  text.Format(format, value);
  return text;
}

}  // namespace

CString LoadResString(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

CString TextWithNote(const char* text, const char* note) {
  const char* safeText = text != nullptr ? text : "";
  // Only a null note drops the parentheses; an empty one still prints " ()".
  if (note == nullptr) {
    return CString(safeText);
  }
  CString result;
  result.Format("%s (%s)", safeText, note);
  return result;
}

char GetDecimalSeparator() {
  char buffer[2] = {0, 0};
  // The buffer holds one character and its zero byte. A longer separator does not fit, the call
  // returns 0 and '.' is used.
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 2) <= 0 || buffer[0] == '\0') {
    return '.';
  }
  return buffer[0];
}

// Picks enough decimals to show the first significant digit of a small value: 0.05 gets 2.
// Magnitudes from 1 up get none, and zero gets 1.
int AutoDecimals(double value) {
  if (value == 0.0) {
    return 1;
  }
  const double a = std::fabs(value);
  if (a < 0.00001) return 6;
  if (a < 0.0001) return 5;
  if (a < 0.001) return 4;
  if (a < 0.01) return 3;
  if (a < 0.1) return 2;
  if (a < 1.0) return 1;
  return 0;
}

CString FormatDistance(double nauticalMiles, int decimals, int unit) {
  if (decimals == -1) {
    // Decimals are chosen from the nautical miles, before the unit is settled: 0.3 with automatic
    // decimals and unit 3 gets 1 decimal and prints as "555.6 m".
    decimals = AutoDecimals(nauticalMiles);
  }
  if (unit == 3) {
    unit = nauticalMiles < kAutomaticMetresBelow ? 1 : 0;
  }
  switch (unit) {
    case 0:
      return FormatWithDecimals("%%.%dlf NM", decimals, nauticalMiles);
    case 1:
      return FormatWithDecimals("%%.%dlf m", decimals, nauticalMiles * kMetresPerNauticalMile);
    case 2:
      return FormatWithDecimals("%%.%dlf km", decimals, nauticalMiles * kKilometresPerNauticalMile);
    default:
      return CString();
  }
}

CString FormatValueWithUnit(double value, int decimals, const CString& unit) {
  if (decimals == -1) {
    decimals = AutoDecimals(value);
  }
  // The unit becomes part of the pattern; its own '%' signs are doubled so a
  // unit such as "%" prints as itself instead of being read as a conversion.
  CString escapedUnit(unit);
  escapedUnit.Replace("%", "%%");
  CString format;
  format.Format("%%.%dlf %s", decimals, escapedUnit);
  CString text;
  text.Format(format, value);
  return text;
}

int HexToInt(const CString& text) {
  CString upper(text);
  upper.MakeUpper();
  return HexDigitsToInt(upper);
}

// Without upper-casing, 'f' counts as 102 - 55 = 47, so "1f" gives 63 here and 31 from HexToInt.
int HexToIntAsIs(const CString& text) { return HexDigitsToInt(text); }

std::string ToBase2Text(unsigned value) {
  if (value == 0) {
    return "0";
  }
  std::string digits;
  for (; value != 0; value >>= 1) {
    // The lowest bit is taken first, so each digit goes in front of the earlier ones: 6 yields
    // "0", "10", "110".
    digits.insert(digits.begin(), (value & 1u) != 0 ? '1' : '0');
  }
  return digits;
}

bool IsDecimalNumber(const char* text) {
  if (text == nullptr) {
    return false;
  }
  const CString trimmed = Trimmed(text);
  if (trimmed.IsEmpty()) {
    return false;
  }
  const char point = RuntimeDecimalPoint();
  int points = 0;
  for (int i = 0; i < trimmed.GetLength(); ++i) {
    const char c = trimmed[i];
    if (c == point) {
      if (++points > 1) return false;
    } else if (c == '+' || c == '-') {
      if (i != 0) return false;  // a sign only in first place, so also only once
    } else if (!IsDigit(c)) {
      return false;
    }
  }
  return true;
}

bool IsIntegerNumber(const char* text) {
  if (text == nullptr) {
    return false;
  }
  const CString trimmed = Trimmed(text);
  if (trimmed.IsEmpty()) {
    return false;
  }
  for (int i = 0; i < trimmed.GetLength(); ++i) {
    const char c = trimmed[i];
    if (!IsDigit(c) && c != '+' && c != '-') {
      return false;
    }
  }
  return true;
}

bool ExtractFirstNumber(const CString& text, double& value) {
  const int length = text.GetLength();
  // The search below looks at pairs of characters and would never examine a single one, so that
  // length is handled here.
  if (length == 1) {
    if (!IsDigit(text[0])) return false;
    value = text[0] - '0';
    return true;
  }
  if (length == 0) {
    return false;
  }
  int start = -1;
  for (int i = 0; i + 1 < length; ++i) {
    // A '-' counts only directly before a digit. In "ab-12.5kg" the scan stops at the '-', and the
    // result is -12.5.
    if (IsDigit(text[i]) || (text[i] == '-' && IsDigit(text[i + 1]))) {
      start = i;
      break;
    }
    if (IsDigit(text[i + 1])) {
      start = i + 1;
      break;
    }
  }
  if (start < 0) {
    return false;
  }
  const char point = RuntimeDecimalPoint();
  int end = start + 1;
  while (end < length && (IsDigit(text[end]) || text[end] == point)) {
    ++end;
  }
  const double number = std::atof(text.Mid(start, end - start));
  // The lowest float value is treated as no number; value stays unchanged, as on the other
  // failures.
  if (number == static_cast<double>(std::numeric_limits<float>::lowest())) {
    return false;
  }
  value = number;
  return true;
}

void StripTrailingZeros(CString& text, int minDecimals) {
  int separator = text.ReverseFind(GetDecimalSeparator());
  if (separator < 0) {
    separator = text.ReverseFind('.');
  }
  if (separator < 0) {
    return;
  }
  int last = text.GetLength() - 1;
  while (last > separator && text[last] == '0') {
    --last;
  }
  // When only zeros follow the separator it goes too: "12.000" becomes "12".
  int keep = last == separator ? separator : last + 1;
  // Puts back zeros up to minDecimals, but only those the text had: with 2, "12.5000" becomes
  // "12.50", while "12.5" stays as it is.
  if (minDecimals > 0 && keep - (separator + 1) < minDecimals) {
    keep = separator + 1 + minDecimals;
    if (keep > text.GetLength()) keep = text.GetLength();
  }
  text.Truncate(keep);
}

CString FormatDoubleCompact(double value, int minDecimals) {
  CString text;
  text.Format("%.10lf", value);
  StripTrailingZeros(text, minDecimals);
  return text;
}

CString FormatFloatCompact(float value, int minDecimals) {
  CString text;
  // Six decimals hide the error of widening a float: 0.1f prints as 0.100000 and is stripped to
  // "0.1".
  text.Format("%.6lf", static_cast<double>(value));
  StripTrailingZeros(text, minDecimals);
  return text;
}

CString FormatHectometre(double kilometres, int decimals) {
  const int hectometres = static_cast<int>(kilometres * 10.0);
  // Metres beyond the last whole hectometre, taken from magnitudes so they are not negative:
  // 12.345 km gives 123 and 45, printed "123+45" without decimals.
  const double metres = std::fabs(kilometres) * 1000.0 - std::abs(hectometres) * 100.0;
  // The sign also separates the two numbers. For -0.05 km the hectometres are 0, and only this
  // character in "0-50" shows the direction.
  const char sign = kilometres < 0.0 ? '-' : '+';
  const int width = decimals + 2 + (decimals != 0 ? 1 : 0);
  CString format;
  format.Format("%%d%%c%%0%d.%dlf", width, decimals);
  CString text;
  text.Format(format, hectometres, sign, metres);
  return text;
}

void RoundNumberText(CString& text, const int& decimals) {
  if (!IsDecimalNumber(text) || decimals < 0 || text.Find('.') < 0) {
    return;
  }
  // The value passes through single precision, which keeps about seven significant digits:
  // "1234567.891" with 2 decimals becomes "1234567.88".
  const float value = static_cast<float>(std::atof(text));
  text.Format("%.*f", decimals, static_cast<double>(value));
}

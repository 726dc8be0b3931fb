// VariantChangeType for the platform's VARIANT subset. A source is first read
// as one of a few neutral forms (an exact integer, a real, a currency amount,
// text or bytes); the target type then takes that form with its own range and
// rounding rule. The rules are those of the Windows automation conversions.
#include "platform/com/variant.h"

#include "platform/com/decimal_number.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Conversion runs in two steps joined by a Value: ReadSource classifies the source, and Convert
// picks the routine for the target type, which switches on the form it was given. This way each
// target handles six forms instead of every source type. The Value borrows the source's text and
// bytes, so the source must stay untouched until Convert has finished. The result is built in a
// local VARIANT and moved out last, which lets source and destination be the same object and
// leaves the destination alone on failure.
constexpr VARTYPE kByteArray = VT_ARRAY | VT_UI1;

// A source value in neutral form.
struct Value {
  enum class Form { kEmpty, kInteger, kReal, kCurrency, kText, kBytes } form = Form::kEmpty;
  LONGLONG integer = 0;  // kInteger; kCurrency: the amount times 10000
  double real = 0.0;     // kReal
  // Both pointers refer into the source VARIANT and own nothing; each is set only for its own
  // form, kText or kBytes.
  const BSTR* text = nullptr;
  const SAFEARRAY* bytes = nullptr;
  bool from_bool = false;  // a VARIANT_BOOL goes into any integer type bit for bit
};

HRESULT ReadSource(const VARIANT& source, Value& value) {
  using Form = Value::Form;
  switch (source.vt) {
    case VT_EMPTY: value.form = Form::kEmpty; return S_OK;
    // The cast keeps the sign even where plain char is unsigned; without it the byte 0xFF could
    // read as 255 instead of -1.
    case VT_I1: value.form = Form::kInteger; value.integer = static_cast<signed char>(source.cVal); return S_OK;
    case VT_UI1: value.form = Form::kInteger; value.integer = source.bVal; return S_OK;
    case VT_I2: value.form = Form::kInteger; value.integer = source.iVal; return S_OK;
    case VT_UI2: value.form = Form::kInteger; value.integer = source.uiVal; return S_OK;
    case VT_I4: value.form = Form::kInteger; value.integer = source.lVal; return S_OK;
    case VT_UI4: value.form = Form::kInteger; value.integer = source.ulVal; return S_OK;
    case VT_INT: value.form = Form::kInteger; value.integer = source.intVal; return S_OK;
    case VT_UINT: value.form = Form::kInteger; value.integer = source.uintVal; return S_OK;
    case VT_BOOL:
      value.form = Form::kInteger;
      value.integer = source.boolVal;
      value.from_bool = true;
      return S_OK;
    case VT_R4: value.form = Form::kReal; value.real = source.fltVal; return S_OK;
    case VT_R8: value.form = Form::kReal; value.real = source.dblVal; return S_OK;
    case VT_DATE: value.form = Form::kReal; value.real = source.date; return S_OK;
    case VT_CY: value.form = Form::kCurrency; value.integer = source.cyVal.int64; return S_OK;
    case VT_BSTR: value.form = Form::kText; value.text = &source.bstrVal; return S_OK;
    case kByteArray:
      // Later steps dereference the array without a test, so a byte-array tag with no array behind
      // it has to stop here.
      if (!source.parray) return E_INVALIDARG;
      value.form = Form::kBytes;
      value.bytes = source.parray.get();
      return S_OK;
    case VT_NULL: return DISP_E_TYPEMISMATCH;
    default: return DISP_E_BADVARTYPE;
  }
}

// Narrower than XML white space: a CR or LF around a number is not trimmed and makes the text a
// type mismatch.
bool IsBlank(wchar_t unit) { return unit == L' ' || unit == L'\t'; }

// The text between leading and trailing blanks, as ASCII; false when a unit
// is not ASCII.
bool TrimmedAscii(const BSTR& text, std::string& ascii) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  ascii.clear();
  for (std::size_t i = first; i < last; ++i) {
    // Narrowing without this test could turn a foreign character into a digit: U+0131 cut to one
    // byte is 0x31, the character '1'. The test below zero matters where wchar_t is signed.
    if (text[i] < 0 || text[i] > 0x7F) return false;
    ascii.push_back(static_cast<char>(text[i]));
  }
  // All-blank text arrives here as an empty string and still succeeds; the number parser then
  // refuses it for having no digit.
  return true;
}

// Text as a number (a real).
HRESULT TextToReal(const BSTR& text, double& number) {
  std::string ascii;
  if (!TrimmedAscii(text, ascii)) return DISP_E_TYPEMISMATCH;
  return Zav::com::ParseDecimalNumber(ascii, number);
}

// Rounds half to even; `value` must be finite.
double RoundHalfEven(double value) {
  const double lower = std::floor(value);
  const double fraction = value - lower;
  if (fraction > 0.5) return lower + 1.0;
  if (fraction < 0.5) return lower;
  // An exact tie goes to the even neighbour: -2.5 has lower -3, whose remainder is -1, so the
  // result is -2; 2.5 has lower 2 and stays there.
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// Integer division of a currency amount by 10000, rounded half to even.
LONGLONG CurrencyToInteger(LONGLONG amount) {
  LONGLONG quotient = amount / kCurrencyScale;
  LONGLONG remainder = amount % kCurrencyScale;  // same sign as amount
  const LONGLONG twice = 2 * (remainder < 0 ? -remainder : remainder);
  const LONGLONG step = amount < 0 ? -1 : 1;
  // The division truncates toward zero, so rounding moves the quotient away from zero. Amount
  // 35000 gives quotient 3 and twice 10000, a tie on an odd quotient, hence 4; -25000 gives the
  // even -2 and stays. Working in integers keeps large amounts exact.
  if (twice > kCurrencyScale || (twice == kCurrencyScale && quotient % 2 != 0)) quotient += step;
  return quotient;
}

// A real as a 64-bit integer, rounded half to even; false when out of range.
bool RealToInteger(double value, LONGLONG& integer) {
  if (std::isnan(value)) return false;
  const double rounded = RoundHalfEven(value);
  constexpr double kTwoTo63 = 9223372036854775808.0;
  // The upper bound is exclusive because 2^63 is a double but not a LONGLONG, and casting it would
  // be undefined. The largest LONGLONG has no exact double, so it cannot serve as the limit.
  if (!(rounded >= -kTwoTo63 && rounded < kTwoTo63)) return false;
  integer = static_cast<LONGLONG>(rounded);
  return true;
}

// The source as an exact integer (rounded when real).
HRESULT ToInteger(const Value& value, LONGLONG& integer) {
  using Form = Value::Form;
  switch (value.form) {
    case Form::kEmpty: integer = 0; return S_OK;
    case Form::kInteger: integer = value.integer; return S_OK;
    case Form::kCurrency: integer = CurrencyToInteger(value.integer); return S_OK;
    case Form::kReal: return RealToInteger(value.real, integer) ? S_OK : DISP_E_OVERFLOW;
    // Text takes the route through a double, so "1e3" and "2.5" are accepted for integer targets;
    // a double holds each whole number of the 32-bit targets exactly.
    case Form::kText: {
      double real = 0.0;
      const HRESULT parsed = TextToReal(*value.text, real);
      if (FAILED(parsed)) return parsed;
      return RealToInteger(real, integer) ? S_OK : DISP_E_OVERFLOW;
    }
    case Form::kBytes: return DISP_E_TYPEMISMATCH;
  }
  return DISP_E_TYPEMISMATCH;
}

// The source as a real.
HRESULT ToReal(const Value& value, double& real) {
  using Form = Value::Form;
  switch (value.form) {
    case Form::kEmpty: real = 0.0; return S_OK;
    case Form::kInteger: real = static_cast<double>(value.integer); return S_OK;
    case Form::kCurrency: real = static_cast<double>(value.integer) / kCurrencyScale; return S_OK;
    case Form::kReal: real = value.real; return S_OK;
    case Form::kText: return TextToReal(*value.text, real);
    case Form::kBytes: return DISP_E_TYPEMISMATCH;
  }
  return DISP_E_TYPEMISMATCH;
}

// The source as a currency amount (times 10000).
HRESULT ToCurrency(const Value& value, LONGLONG& amount) {
  using Form = Value::Form;
  if (value.form == Form::kCurrency) {
    amount = value.integer;
    return S_OK;
  }
  if (value.form == Form::kInteger || value.form == Form::kEmpty) {
    const LONGLONG integer = value.form == Form::kEmpty ? 0 : value.integer;
    // The limit is tested before multiplying, since signed overflow is undefined; it comes to
    // 922337203685477 whole units.
    constexpr LONGLONG kLimit = std::numeric_limits<LONGLONG>::max() / kCurrencyScale;
    if (integer > kLimit || integer < -kLimit) return DISP_E_OVERFLOW;
    amount = integer * kCurrencyScale;
    return S_OK;
  }
  double real = 0.0;
  const HRESULT converted = ToReal(value, real);
  if (FAILED(converted)) return converted;
  // Only reals and text get this far. Scaling comes before rounding, so four decimals survive:
  // 1.23456 becomes about 12345.6 and is stored as 12346, that is 1.2346.
  return RealToInteger(real * kCurrencyScale, amount) ? S_OK : DISP_E_OVERFLOW;
}

HRESULT ToBool(const Value& value, VARIANT_BOOL& flag) {
  using Form = Value::Form;
  bool truth = false;
  switch (value.form) {
    case Form::kEmpty: truth = false; break;
    case Form::kInteger:
    // Nothing is rounded before the test: a currency of 0.0001, stored as 1, is true, and so is
    // the real 0.4 below.
    case Form::kCurrency: truth = value.integer != 0; break;
    case Form::kReal: truth = value.real != 0.0; break;
    case Form::kText: {
      std::string ascii;
      if (!TrimmedAscii(*value.text, ascii)) return DISP_E_TYPEMISMATCH;
      std::string lower;
      // Only A to Z are folded, by hand, so the result does not depend on the locale. The unfolded
      // text is kept for the number parser.
      for (char c : ascii) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
      if (lower == "true") {
        truth = true;
      } else if (lower == "false") {
        truth = false;
      } else {
        double real = 0.0;
        const HRESULT parsed = Zav::com::ParseDecimalNumber(ascii, real);
        if (FAILED(parsed)) return parsed;
        truth = real != 0.0;
      }
      break;
    }
    case Form::kBytes: return DISP_E_TYPEMISMATCH;
  }
  flag = truth ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// printf's %G with `digits` significant digits; "-0" reads "0".
std::string FormatRealSignificant(double real, int digits) {
  if (real == 0.0) return "0";
  char buffer[64];
  // %G drops trailing zeros and turns to an exponent once it reaches the digit count: with 15
  // digits, 1e14 prints as 100000000000000 but 1e15 as 1E+15.
  std::snprintf(buffer, sizeof buffer, "%.*G", digits, real);
  return buffer;
}

std::string FormatCurrency(LONGLONG amount) {
  const bool negative = amount < 0;
  // Negating in unsigned arithmetic also works for the lowest LONGLONG, whose positive counterpart
  // does not fit the signed type.
  const unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(amount) : static_cast<unsigned long long>(amount);
  std::string text = negative ? "-" : "";
  text += std::to_string(magnitude / kCurrencyScale);
  unsigned long long fraction = magnitude % kCurrencyScale;
  if (fraction != 0) {
    // Adding 10000 preserves leading zeros: for amount 10500 the fraction 500 becomes "10500",
    // then "0500", then "05", and the text reads "1.05".
    std::string decimals = std::to_string(fraction + kCurrencyScale).substr(1);  // four digits
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    text += '.';
    text += decimals;
  }
  return text;
}

HRESULT ToText(const Value& value, VARTYPE source_type, BSTR& text) {
  using Form = Value::Form;
  std::string ascii;
  switch (value.form) {
    case Form::kEmpty: text.clear(); return S_OK;
    case Form::kText: text = *value.text; return S_OK;
    case Form::kInteger: ascii = std::to_string(value.integer); break;
    case Form::kCurrency: ascii = FormatCurrency(value.integer); break;
    case Form::kReal:
      // VT_R4, VT_R8 and VT_DATE all arrive as kReal, so the original tag is needed to refuse
      // dates and to choose the precision.
      if (source_type == VT_DATE) return DISP_E_TYPEMISMATCH;
      // A float widened to double shows its rounding error beyond about seven digits: 0.1f would
      // print as 0.100000001490116 with 15.
      ascii = FormatRealSignificant(value.real, source_type == VT_R4 ? 7 : 15);
      break;
    case Form::kBytes: {
      const std::vector<BYTE>& bytes = value.bytes->data;
      text.clear();
      for (std::size_t i = 0; i < bytes.size(); i += 2) {
        // A missing last byte counts as zero, so 41 00 42 becomes the units 0x0041 and 0x0042.
        // Converting that text back yields four bytes, not three.
        const unsigned high = i + 1 < bytes.size() ? bytes[i + 1] : 0u;
        text.push_back(static_cast<wchar_t>(bytes[i] | (high << 8)));
      }
      return S_OK;
    }
  }
  text.assign(ascii.begin(), ascii.end());
  return S_OK;
}

HRESULT ToBytes(const Value& value, std::unique_ptr<SAFEARRAY>& array) {
  using Form = Value::Form;
  if (value.form == Form::kBytes) {
    array = std::make_unique<SAFEARRAY>(*value.bytes);
    return S_OK;
  }
  // An empty source is refused here as well, unlike in the other conversions, where it stands for
  // zero, false or empty text.
  if (value.form != Form::kText) return DISP_E_TYPEMISMATCH;
  array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(value.text->size() * 2));
  for (std::size_t i = 0; i < value.text->size(); ++i) {
    // Only the low 16 bits of each element are stored, since an element stands for one UTF-16 unit
    // even where wchar_t is wider.
    const auto unit = static_cast<std::uint32_t>((*value.text)[i]);
    array->data[2 * i] = static_cast<BYTE>(unit & 0xFF);
    array->data[2 * i + 1] = static_cast<BYTE>((unit >> 8) & 0xFF);
  }
  return S_OK;
}

// An integer target: its range and where the value goes.
template <typename T>
HRESULT ToIntegerTarget(const Value& value, LONGLONG low, LONGLONG high, T& target) {
  // This must come before the range test, which would refuse -1 for the unsigned targets.
  if (value.from_bool) {
    // As Windows does: VARIANT_TRUE is 255 as a byte, 65535 as a word.
    target = static_cast<T>(value.integer);
    return S_OK;
  }
  LONGLONG integer = 0;
  const HRESULT converted = ToInteger(value, integer);
  if (FAILED(converted)) return converted;
  // The range applies to the rounded value, and before narrowing: for VT_UI1, 255.4 becomes 255
  // and fits, while 255.5 becomes 256 and overflows.
  if (integer < low || integer > high) return DISP_E_OVERFLOW;
  target = static_cast<T>(integer);
  return S_OK;
}

HRESULT Convert(const Value& value, VARTYPE source_type, VARTYPE type, VARIANT& result) {
  // The tag is set before the value is known to convert; the caller discards the result on
  // failure, so a tag without its value does not get out.
  result.vt = type;
  switch (type) {
    case VT_I1: return ToIntegerTarget(value, -128, 127, result.cVal);
    case VT_UI1: return ToIntegerTarget(value, 0, 255, result.bVal);
    case VT_I2: return ToIntegerTarget(value, -32768, 32767, result.iVal);
    case VT_UI2: return ToIntegerTarget(value, 0, 65535, result.uiVal);
    case VT_I4: return ToIntegerTarget(value, INT32_MIN, INT32_MAX, result.lVal);
    case VT_INT: return ToIntegerTarget(value, INT32_MIN, INT32_MAX, result.intVal);
    case VT_UI4: return ToIntegerTarget(value, 0, UINT32_MAX, result.ulVal);
    case VT_UINT: return ToIntegerTarget(value, 0, UINT32_MAX, result.uintVal);
    case VT_BOOL: return ToBool(value, result.boolVal);
    case VT_R8: return ToReal(value, result.dblVal);
    case VT_R4: {
      double real = 0.0;
      const HRESULT converted = ToReal(value, real);
      if (FAILED(converted)) return converted;
      // Compared while still a double, because casting a value beyond float's range is undefined;
      // infinities are refused here too.
      if (!std::isnan(real) && (real > FLT_MAX || real < -FLT_MAX)) return DISP_E_OVERFLOW;
      result.fltVal = static_cast<float>(real);
      return S_OK;
    }
    case VT_DATE: {
      // Refused before ToReal, which would otherwise read text such as "42" as a day count. The
      // range test further down is written negated so that a NaN fails it as well.
      if (value.form == Value::Form::kText) return DISP_E_TYPEMISMATCH;
      double real = 0.0;
      const HRESULT converted = ToReal(value, real);
      if (FAILED(converted)) return converted;
      // 0100-01-01 to 9999-12-31 23:59:59, the automation date range.
      if (!(real >= -657434.0 && real < 2958466.0)) return DISP_E_OVERFLOW;
      result.date = real;
      return S_OK;
    }
    case VT_CY: return ToCurrency(value, result.cyVal.int64);
    case VT_BSTR: return ToText(value, source_type, result.bstrVal);
    case kByteArray: return ToBytes(value, result.parray);
    // VT_EMPTY and VT_NULL as targets also end here, unless the source already has that type and
    // was copied before.
    default: return DISP_E_BADVARTYPE;
  }
}

}  // namespace

HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT /*flags*/, VARTYPE type) {
  if (destination == nullptr || source == nullptr) return E_INVALIDARG;
  // Equal tags skip both steps, so the value is copied as it stands, without range checks; this is
  // also how VT_NULL succeeds as a source.
  if (source->vt == type) {
    if (type == kByteArray && !source->parray) return E_INVALIDARG;
    if (destination != source) *destination = *source;
    return S_OK;
  }
  Value value;
  const HRESULT read = ReadSource(*source, value);
  if (FAILED(read)) return read;
  VARIANT result;
  const HRESULT converted = Convert(value, source->vt, type, result);
  // Past this point nothing can fail. If both pointers name one object, the text or bytes borrowed
  // by the Value are released only by the move below, after their last use.
  if (FAILED(converted)) return converted;
  *destination = std::move(result);
  return S_OK;
}

// The decimal number grammar shared by the VARIANT conversions and the XDR
// real types, over std::from_chars (exact, and blind to the locale).
#include "platform/com/decimal_number.h"

#include "platform/com/text_characters.h"
#include "platform/com/variant_types.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace Zav::com {
namespace {

// Where the exponent starts (npos when there is none) if `text` has the
// grammar's form; false otherwise.
bool CheckForm(std::string_view text, std::size_t& mantissa, std::size_t& exponent) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  mantissa = i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  exponent = std::string_view::npos;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    exponent = i;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == text.size();
}

// The power of ten of the first significant digit of a well-formed number
// ("12.5e3" gives 4, "0.005" gives -3); 0 when every digit is zero.
long long DecimalOrder(std::string_view text, std::size_t mantissa, std::size_t exponent_at) {
  long long exponent = 0;
  if (exponent_at != std::string_view::npos) {
    std::size_t start = exponent_at + 1;
    if (text[start] == '+') ++start;
    const auto parsed = std::from_chars(text.data() + start, text.data() + text.size(), exponent);
    if (parsed.ec == std::errc::result_out_of_range) {
      // Saturate, leaving room for the digit position added below.
      exponent = text[start] == '-' ? std::numeric_limits<long long>::min() / 2
                                    : std::numeric_limits<long long>::max() / 2;
    }
  }
  const std::size_t end = exponent_at == std::string_view::npos ? text.size() : exponent_at;
  std::size_t integer_end = text.find('.', mantissa);
  if (integer_end == std::string_view::npos || integer_end > end) integer_end = end;
  long long position = static_cast<long long>(integer_end - mantissa) - 1;
  for (std::size_t i = mantissa; i < end; ++i) {
    if (text[i] == '.') continue;
    if (text[i] != '0') return position + exponent;
    --position;
  }
  return 0;
}

template <typename Real>
HRESULT Parse(std::string_view text, Real& number) {
  std::size_t mantissa = 0;
  std::size_t exponent = 0;
  if (!CheckForm(text, mantissa, exponent)) return DISP_E_TYPEMISMATCH;
  Real magnitude = 0;
  const auto result = std::from_chars(text.data() + mantissa, text.data() + text.size(), magnitude,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large, or so small that it is zero.
    if (DecimalOrder(text, mantissa, exponent) > 0) return DISP_E_OVERFLOW;
    magnitude = 0;
  } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return DISP_E_TYPEMISMATCH;
  }
  number = text[0] == '-' ? -magnitude : magnitude;
  return S_OK;
}

}  // namespace

HRESULT ParseDecimalNumber(std::string_view text, double& number) { return Parse(text, number); }

HRESULT ParseDecimalNumber(std::string_view text, float& number) { return Parse(text, number); }

}  // namespace Zav::com

// Text-to-number conversions that never throw (they fall back to a default the
// caller gives), the last run of digits in a name, and the few number-to-text
// helpers the geodesy readers use. Narrow texts are UTF-8, wide texts hold one
// character per element.
#pragma once

#include <cstdint>
#include <string>

// Reads a base-10 integer from the start of text (up to its first NUL), as the
// C library's strtol does: leading white space skipped, an optional sign, then
// digits; the rest of the text is ignored.
// Returns default_value when no digit was read or the value does not fit a
// 32-bit int (for example "2147483648"). Never throws.
int str_to_int(const std::string& text, int default_value);
int str_to_int(const std::wstring& text, int default_value);

// As str_to_int, for 64-bit values (strtoll rules); default_value when no digit
// was read or the value does not fit a signed 64-bit integer. Never throws.
std::int64_t str_to_int64(const std::string& text, std::int64_t default_value);
std::int64_t str_to_int64(const std::wstring& text, std::int64_t default_value);

// Reads a floating-point number from the start of text with strtod rules
// (white space, sign, exponent, hexadecimal constants, "inf"/"nan", the C
// locale's decimal point). Returns default_value when nothing was read or the
// value overflows or underflows (ERANGE). Never throws.
double str_to_double(const std::string& text, double default_value);
double str_to_double(const std::wstring& text, double default_value);

// The last maximal run of the digits 0-9 in text, read as an int: "ETRS89" gives
// 89, "ITRF2008" gives 2008, "a12b345c" gives 345; a sign before the run is not
// taken. The text is read up to its first NUL. Same result as a whole-text match
// of the ECMAScript pattern ".*?([0-9]+)[^0-9]*", so a line break ('\n', '\r';
// wide also U+2028 and U+2029) before the last run also gives default_value.
// default_value when there is no such run or it does not fit an int. Never throws.
int str_extract_number(const std::string& text, int default_value);
int str_extract_number(const std::wstring& text, int default_value);

// The text converted as std::stoi does (base 10, white space and sign allowed,
// the rest ignored). Throws std::invalid_argument when the text does not start
// with a number and std::out_of_range when the number does not fit an int.
int str_to_int(const std::string& text);

// value written by a standard text stream in fixed notation with decimals
// (>= 0) digits after the point: (2.5, 4) gives "2.5000".
std::string double_to_fixed_text(double value, int decimals);

// The decimal text of value as a standard text stream writes it: -42 gives "-42".
std::string int_to_text(int value);

// Numbers as the texts dialogs, lists and reports show, and the tests and
// readers of numbers typed by users: distances, values with a unit and an
// automatic number of decimals, hexadecimal and base-2 texts, numbers without
// superfluous trailing zeros, hectometre texts. None of these fails: bad input
// gives an empty text, false, 0 or an unchanged text as each says.
// (Sizes: size_text.h; bearings: bearing_text.h.)
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

#include <string>

// The string-table text of `id` (CString::LoadString); empty when none.
CString LoadResString(UINT id);

// "text (note)"; a null note gives text alone, a null text counts as empty.
CString TextWithNote(const char* text, const char* note);

// The first character of the user's default locale's decimal separator
// (LOCALE_SDECIMAL read into a two-character buffer), or '.' when it cannot
// be read.
char GetDecimalSeparator();

// The number of decimals that shows a value sensibly: 0 gives 1; otherwise
// by |value|: below 0.00001 six, below 0.0001 five, ... below 1 one, 1 or
// more none (strict comparisons: 0.1 gives 1, 1.0 gives 0).
int AutoDecimals(double value);

// A distance given in nautical miles with `decimals` decimals (-1: AutoDecimals
// of the nautical miles) in a unit: 0 "1.50 NM", 1 metres "926 m" (1 NM =
// 1852 m), 2 kilometres "0.926 km", 3 metres below 0.54 NM (negative values
// included) and nautical miles otherwise. Any other unit gives an empty text.
CString FormatDistance(double nauticalMiles, int decimals, int unit);

// The value with `decimals` decimals (-1: AutoDecimals), a blank and the unit:
// (2.5, 2, "s") gives "2.50 s", (0.0, -1, "m") "0.0 m", (50, 0, "%") "50 %".
CString FormatValueWithUnit(double value, int decimals, const CString& unit);

// A hexadecimal text read without any check: each character adds a digit
// (c - '0' for a decimal digit, else c - 55, modulo 256), so "1F" gives 31,
// "" gives 0, and overflow wraps. HexToInt reads an upper-cased copy;
// HexToIntAsIs reads the text as it is (lower-case letters give wrong digits).
int HexToInt(const CString& text);
int HexToIntAsIs(const CString& text);

// The value in base 2 without leading zeros; 0 gives "0", 5 "101".
std::string ToBase2Text(unsigned value);

// True for a text that, without surrounding white space, is not empty and is
// made of digits, at most one decimal point (the C library's, '.'), and at
// most one '+' and one '-', each only in first place. Signs and points alone
// pass ("-", "."); "+-5" and null do not.
bool IsDecimalNumber(const char* text);

// True for a text that, without surrounding white space, is not empty and is
// made only of digits, '+' and '-' (anywhere: "1-2" passes). Null gives false.
bool IsIntegerNumber(const char* text);

// Reads the first number in the text: its digits and decimal points, with a
// '-' directly in front. A one-character text must be a digit. Returns false
// (value unchanged) when there is no digit ("abc", "") or the number reads as
// the lowest float value. "depth -12.5 m" gives -12.5; ".5" gives 5 (a leading
// point is not part of the number).
bool ExtractFirstNumber(const CString& text, double& value);

// Removes trailing zeros after the decimal separator (GetDecimalSeparator, or
// failing that the last '.'), and the separator too when nothing is left after
// it, but keeps at least minDecimals decimals when minDecimals > 0: "2.500000"
// gives "2.5", "3.000" gives "3", or "3.00" with minDecimals 2. A text without
// a separator is unchanged.
void StripTrailingZeros(CString& text, int minDecimals);

// "%.10lf" of the value, then StripTrailingZeros: 2.5 gives "2.5".
CString FormatDoubleCompact(double value, int minDecimals);
// "%.6lf" of the value, then StripTrailingZeros.
CString FormatFloatCompact(float value, int minDecimals);

// Kilometres as whole hectometres, '+' (or '-' for a negative distance) and
// the metres beyond them, zero-padded with `decimals` decimals: 12.345 km with
// 1 decimal gives "123+45.0", 12.305 "123+05.0", -12.345 "-123-45.0".
CString FormatHectometre(double kilometres, int decimals);

// Rounds a number text in place to `decimals` (0 or more) decimals when it is
// a decimal number (IsDecimalNumber) holding a '.'; the value passes through a
// float, so about seven significant digits survive. "1.23456" with 2 gives
// "1.23"; "12", a negative count and non-numbers are left unchanged.
void RoundNumberText(CString& text, const int& decimals);

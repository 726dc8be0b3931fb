// Guessing the field separator of a line of numbers read from a data file
// whose format the user did not name: whatever is most frequent once the
// number characters (in the user's locale) are taken away.
#pragma once

#include "platform/mfc/mfc_string.h"

// After removing from a copy of line the decimal separator of the user's
// default locale ("." when it cannot be read), the ten digits, '-' and '+',
// the most frequent remaining character of code 1 to 127 wins (bytes from
// 0x80 are not counted; on equal counts the lower code wins). Sets separator
// to it and returns true; when nothing is left (or line is empty) sets
// separator to 0 and returns false. '1.5;2.5;3' gives ';', '12 34 56' a blank,
// '12345' false.
bool GuessSeparator(char& separator, const CString& line);

// The loose reading of angle text shared by both angle families: the sign from
// the first hemisphere letter or sign character, and up to three numbers
// (degrees, minutes, seconds) found wherever digits start. Nothing here fails.
#pragma once

namespace Zav::angle_text {

// -1 when the first character of text that is one of "nNeEsSwW+-" is '-', 'S',
// 'W', 's' or 'w'; +1 for any other first match, when none is found, and for a
// null text.
int SignOfFirstHemisphereMark(const char* text);

// Up to three numbers read in turn with strtod, each from the next decimal
// digit at or after the point where the previous one ended (the first from the
// first digit of text). fields[0..2] start at 0; the first missing number ends
// the reading and it and those after it stay 0. A null text reads nothing.
// "N 52 30 15.5" gives 52, 30, 15.5; "52;30.5" gives 52, 30.5, 0.
void ReadNumberFields(const char* text, double (&fields)[3]);

}  // namespace Zav::angle_text

// Reading angles back from text for the legacy geodesy: the strict reader of
// ';'-separated degree, minute and second fields with an optional hemisphere
// letter at the end (what its edit masks produce), and the loose readers that
// pick up to three numbers out of any text.
#pragma once

#include "foundation/text/dms_angle.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// Reads "d", "d;m" or "d;m;s" with an optional leading '-' and an optional
// final 'N', 'S', 'E' or 'W' ('S' and 'W' reverse the sign, so "-52;30 S" is
// +52.5). The caller's text is trimmed and upper-cased in place first. In
// "d;m;s" degrees and minutes must be integers and the seconds a decimal
// number; in "d;m" the degrees an integer and the minutes decimal; each field
// may be surrounded by blanks but must otherwise be a number as a whole, not
// negative and finite. No ranges are tested ("200", minutes of 75 pass).
// Returns false, leaving degrees unchanged, for an empty text, another number
// of fields ("52;30;15;1"), a field that is no such number ("52 30",
// "52;30.5;10", "-"). On success degrees = d + m / 60 + s / 3600 with the sign.
bool ParseAngleDegrees(CString& text, double& degrees);

// Clears the record and sets its letter to 'N' (latitude) or 'E'; when
// ParseAngleDegrees reads the text (trimming and upper-casing it in place),
// fills the record with DegreesToDms and the limit kDmsSecondsCarryLimit and
// returns true; otherwise returns false with the cleared record.
// "4;45;30.25W" as a longitude gives 4, 45, 30.25, 'W'.
bool ParseDmsAngle(CString& text, sDmsAngle& angle, BOOL latitude);

// Up to three numbers anywhere in the text as degrees, minutes and seconds,
// (s / 60 + m) / 60 + d, negated when the first of "nNeEsSwW+-" in the text is
// '-', 'S', 'W', 's' or 'w'. Never fails: no digits (or a null text) give 0.
double ParseDegrees(const char* text);

// ParseDegrees in radians (times 0.017453292519943295).
double ParseRadians(const char* text);

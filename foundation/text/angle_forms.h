// The legacy geodesy's fifteen display forms of an angle (form ids 0 to 14):
// each has a label to choose it by, an input mask for edit controls and a
// printf pattern, in latitude and longitude variants at a standard and a high
// precision; and the printing of an angle or a degree-minute-second record in
// any form. These forms are not those of lat_lon_text.h.
#pragma once

#include "foundation/text/dms_angle.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// The highest form id; every form above it gives empty texts.
inline constexpr unsigned kLastAngleForm = 14;

// The label of a form, for example "ddd;mm;ss.sss H" for form 0 as a
// standard-precision longitude (d, m, s and r stand for digits of degrees,
// minutes, seconds and radians, H for the hemisphere letter). Empty above 14.
CString GetAngleFormatLabel(unsigned form, BOOL latitude, BOOL high);

// The input mask of a form, one '#' per character place, for example
// "##;##;##.### N" for form 0 as a standard-precision latitude. Empty above 14.
CString GetAngleFormatMask(unsigned form, BOOL latitude, BOOL high);

// The printf pattern of a form, for example "%2d;%02.2d;%06.3lf %1c" for form
// 0 as a standard-precision latitude. Empty above 14.
CString GetAngleFormatPattern(unsigned form, BOOL latitude, BOOL high);

// FormatDmsAngleAs with the latitude variant when the record's letter is 'N',
// 'S', 'n' or 's', else the longitude variant.
CString FormatDmsAngle(unsigned form, const sDmsAngle& angle, BOOL high);

// The record printed with the pattern of the form: the degree-minute-second
// forms (0, 3, 4, 5, 10) print its fields, the degree-minute forms (1, 6, 12,
// 13) the minutes with the seconds as their fraction, forms 2 and 7 its signed
// decimal degrees, form 14 its signed radians; the signed forms 8, 9 and 11
// print a '-' instead of the '+' for 'S' and 'W' (also when the degrees are
// 0). With 52 30' 15.5" N, form 0 gives "52;30;15.500 N", form 1
// "52;30.25833 N", form 3 "0523015.500N", form 12 "5230.258333,N". The
// fields are printed as they are, without rounding or carrying. Empty above
// 14; never fails.
CString FormatDmsAngleAs(unsigned form, const sDmsAngle& angle, BOOL latitude, BOOL high);

// Decimal degrees (positive north and east) printed in a form: the value is
// split with DegreesToDms, with seconds that would print as 60 carried into
// the minutes (the carry limit belongs to the form and precision), then
// printed with FormatDmsAngleAs. Forms 2, 7 and 14 print the value of the
// whole record without a carry. (0, 52.99999999, TRUE, FALSE) gives
// "53;00;00.000 N"; (8, -0.5, TRUE, FALSE) " -0;30;00.000". Empty above 14.
CString FormatAngle(unsigned form, double degrees, BOOL latitude, BOOL high);

// Latitudes and longitudes as people type and read them in dialogs and lists:
// degree-minute texts ("52 30.000 N"), the ';'-separated degree-minute-second
// form ("52;30;00.000N") and their readers. Angles are decimal degrees,
// negative south and west. These forms are not the legacy geodesy's fifteen
// angle forms (angle_forms.h); the two are not interchangeable.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

#include <string>

// In every formatter `decimals` (0 or more) is the number of decimals of the
// last field, printed zero-padded to decimals + 3 places (2 places without
// decimals). A last field that would print as 60 is carried into the field
// before it, so 52.99999999 with 3 decimals reads 53 00.000. The hemisphere
// letter follows the sign; 0 counts as north or east.

// Two-digit degrees, a blank, decimal minutes, a blank and 'N' or 'S':
// (52.5, 3) gives "52 30.000 N", (-5.25, 3) "05 15.000 S", (0, 0) "00 00 N".
CString FormatLatitudeDm(double latitude, int decimals);

// As FormatLatitudeDm with three-digit degrees and 'E' or 'W':
// (4.75, 3) gives "004 45.000 E", (-179.5, 1) "179 30.0 W".
CString FormatLongitudeDm(double longitude, int decimals);

// FormatLatitudeDm, two blanks, FormatLongitudeDm:
// (52.5, 4.75, 1) gives "52 30.0 N  004 45.0 E".
CString FormatLatLonDm(const double& latitude, const double& longitude, int decimals);

// Degrees padded with a blank to two places, ';', two-digit minutes, ';',
// decimal seconds and the letter directly behind them ('N'/'S' with
// isLatitude, else 'E'/'W'): (52.5, 3, TRUE) gives "52;30;00.000N", (-4.9, 1,
// FALSE) " 4;54;00.0W", (123.25, 3, FALSE) "123;15;00.000E".
CString FormatDms(double value, int decimals, BOOL isLatitude);
// The same text as a std::string for the newer libraries.
std::string FormatDmsString(double value, int decimals, bool isLatitude);

// Reads a latitude typed as decimal degrees ("52.5", "52,5 S") or as degrees,
// a blank and decimal minutes ("52 30.5N"). Case is ignored; a trailing or
// inner 'S' (or, failing that, any '-') makes the value negative; a letter in
// first position is not recognised. ',' is taken as the decimal point.
// Returns false, leaving latitude unchanged, when no number starts the text
// ("S52", "abc"), when the minutes are 60 or more, or when the signed value
// lies outside -90..90. On success latitude receives the signed value.
bool ParseLatitude(CString text, double& latitude);

// As ParseLatitude with 'W'/'E' and the range -180..360 for the signed value:
// "-4 15" gives -4.25, "350E" gives 350, "-200" fails.
bool ParseLongitude(CString text, double& longitude);

// Reads up to three numbers anywhere in the text as degrees, minutes and
// seconds; the first of "nNeEsSwW+-" in the text gives the sign (negative for
// '-', 'S', 'W', 's', 'w'). Never fails: no digits (or a null text) give 0.
// "N 52 30 15.5" gives 52.5043..., "52;30;15.5 W" -52.5043..., "S 52 30" -52.5.
double ParseAngleText(const char* text);
// As ParseAngleText on the string's characters.
double ParseAngleString(const std::string& text);

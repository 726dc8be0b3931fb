// Bearings as dialogs and lists show them: brought into 0 up to 360 degrees
// and followed by the degree sign the system's language can display.
#pragma once

#include "platform/mfc/mfc_string.h"

// The bearing with `decimals` decimals directly followed by the process-wide
// degree text (CLocaleSymbols::ForProcess, index kDegree: the byte 0xB0 for
// the Western European languages, "deg" otherwise). 360 is subtracted while
// the value is 360 or more and added while it is below 0: (370.26, 1) gives
// "10.3" and the sign, (-90, 0) "270", (360, 0) "0", (-0.0001, 2) "360.00"
// (the rounding happens after the wrap). Infinities and NaN print as they are.
CString FormatBearing(double degrees, int decimals);

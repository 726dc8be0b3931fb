// Reading a decimal number the way both the VARIANT conversions and the XDR
// real types write it: [sign] digits [. digits] [(e|E) [sign] digits], with
// '.' as the decimal point whatever the locale.
#pragma once

#include "platform/win32/last_error.h"

#include <string_view>

namespace Zav::com {

// Parses the whole of `text` (no blanks). At least one digit must come before
// the exponent. DISP_E_TYPEMISMATCH for text of another form, DISP_E_OVERFLOW
// for a value beyond the type's range; a value too small for the type reads as
// zero. `number` is set only on success.
HRESULT ParseDecimalNumber(std::string_view text, double& number);
HRESULT ParseDecimalNumber(std::string_view text, float& number);

}  // namespace Zav::com

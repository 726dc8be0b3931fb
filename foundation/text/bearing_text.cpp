// Bearing text with the language's degree sign.
#include "foundation/text/bearing_text.h"

#include "foundation/text/locale_symbols.h"

#include <cmath>

namespace {

// Beyond this magnitude the wrap by repeated steps of 360 would take long or,
// where 360 is below the value's resolution, never end; such values are first
// reduced with fmod, which leaves the same bearing.
constexpr double kStepwiseWrapLimit = 360.0 * 1024.0;

double WrapBearing(double degrees) {
  if (!std::isfinite(degrees)) {
    return degrees;
  }
  if (std::fabs(degrees) > kStepwiseWrapLimit) {
    degrees = std::fmod(degrees, 360.0);
  }
  while (degrees >= 360.0) degrees -= 360.0;
  while (degrees < 0.0) degrees += 360.0;
  return degrees;
}

}  // namespace

CString FormatBearing(double degrees, int decimals) {
  const CString degreeText = CLocaleSymbols::ForProcess().GetSymbol(CLocaleSymbols::kDegree);
  CString format;
  format.Format("%%.%dlf%s", decimals, degreeText);
  CString text;
  text.Format(format, WrapBearing(degrees));
  return text;
}

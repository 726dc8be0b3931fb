// Degree-minute-second splitting and joining. The parts are truncated, not
// rounded, so seconds may come out as 59.99999... for values just below a
// whole minute; formatting code decides how to carry them.
#include "foundation/math/degrees_minutes_seconds.h"

#include <cmath>

#include "foundation/math/int_conversion.h"

namespace {

char HemisphereLetter(double value, bool isLatitude) {
  if (isLatitude) return value >= 0.0 ? 'N' : 'S';
  return value >= 0.0 ? 'E' : 'W';
}

}  // namespace

char SplitDegreesDms(double value, bool isLatitude, int& degrees, int& minutes, double& seconds,
                     char& hemisphere) {
  const double v = std::fabs(value);
  const double wholeDegrees = std::floor(v);
  const double m = (v - wholeDegrees) * 60.0;
  const double wholeMinutes = std::floor(m);
  degrees = TruncateToInt32(wholeDegrees);
  minutes = TruncateToInt32(wholeMinutes);
  seconds = (m - wholeMinutes) * 60.0;
  hemisphere = HemisphereLetter(value, isLatitude);
  return hemisphere;
}

char SplitDegreesDm(double value, bool isLatitude, int& degrees, double& minutes,
                    char& hemisphere) {
  const double v = std::fabs(value);
  const double wholeDegrees = std::floor(v);
  degrees = TruncateToInt32(wholeDegrees);
  minutes = (v - wholeDegrees) * 60.0;
  hemisphere = HemisphereLetter(value, isLatitude);
  return hemisphere;
}

double DmsToDegrees(int degrees, int minutes, double seconds, char hemisphere) {
  const bool negative =
      hemisphere == 's' || hemisphere == 'S' || hemisphere == 'w' || hemisphere == 'W';
  const double sign = negative ? -1.0 : 1.0;
  return sign * (degrees + minutes / 60.0 + seconds / 3600.0);
}

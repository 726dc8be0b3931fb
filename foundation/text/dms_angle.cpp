// Conversions of the degree-minute-second record. The seconds are a float in
// the record, so the carry test compares floats: a caller's limit of
// 59.999996 (or 59.99999995, which is 60 as a float) means what it says there.
#include "foundation/text/dms_angle.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool IsNegativeLetter(char letter) {
  return letter == 'S' || letter == 'W' || letter == 's' || letter == 'w';
}

char HemisphereLetter(double value, BOOL latitude) {
  if (latitude) {
    return value >= 0.0 ? 'N' : 'S';
  }
  return value >= 0.0 ? 'E' : 'W';
}

}  // namespace

double sDmsAngle::GetDegrees() const { return DmsToDegrees(*this); }

double sDmsAngle::GetRadians() const { return GetDegrees() * kDmsDegreesToRadians; }

char DegreesToDmsParts(double value, BOOL latitude, int& degrees, int& minutes, float& seconds,
                       char& letter) {
  const double a = std::fabs(value);
  letter = HemisphereLetter(value, latitude);
  // Whole degrees an int32 cannot hold (and NaN) have no parts: converting
  // them would overflow. They come back as 0 degrees, 0 minutes and NaN
  // seconds, which reads back as NaN rather than as some other angle.
  if (!(a < 2147483647.0)) {
    degrees = 0;
    minutes = 0;
    seconds = std::numeric_limits<float>::quiet_NaN();
    return letter;
  }
  degrees = static_cast<int>(a);
  const double m = (a - degrees) * 60.0;
  minutes = static_cast<int>(m);
  seconds = static_cast<float>((m - minutes) * 60.0);
  return letter;
}

char DegreesToDms(double degrees, BOOL latitude, sDmsAngle& angle, float limit) {
  std::memset(&angle, 0, sizeof angle);
  int wholeDegrees = 0;
  int minutes = 0;
  float seconds = 0.0f;
  char letter = 0;
  DegreesToDmsParts(degrees, latitude, wholeDegrees, minutes, seconds, letter);
  if (seconds >= limit) {
    seconds = 0.0f;
    ++minutes;
  }
  if (minutes >= 60) {
    minutes = 0;
    ++wholeDegrees;
  }
  angle.degrees = wholeDegrees;
  angle.minutes = minutes;
  angle.seconds = seconds;
  angle.hemisphere = letter;
  return letter;
}

double DmsPartsToDegrees(int degrees, int minutes, float seconds, char letter) {
  const double value = minutes / 60.0 + degrees + seconds / 3600.0;
  return IsNegativeLetter(letter) ? -value : value;
}

double DmsToDegrees(const sDmsAngle& angle) {
  return DmsPartsToDegrees(angle.degrees, angle.minutes, angle.seconds, angle.hemisphere);
}

double DmsPartsToRadians(double degrees, double minutes, double seconds, char sign) {
  const double value = ((seconds / 60.0 + minutes) / 60.0 + degrees) * kDmsDegreesToRadians;
  return sign == '-' || IsNegativeLetter(sign) ? -value : value;
}

bool IsValidLatitude(const sDmsAngle& angle) {
  const char h = angle.hemisphere;
  if (h != 'N' && h != 'S' && h != 'n' && h != 's') {
    return false;
  }
  return IsValidLatitudeDegrees(DmsToDegrees(angle));
}

bool IsValidLongitude(const sDmsAngle& angle) {
  const char h = angle.hemisphere;
  if (h != 'E' && h != 'W' && h != 'e' && h != 'w') {
    return false;
  }
  return IsValidLongitudeDegrees(DmsToDegrees(angle));
}

bool IsValidLatitudeDegrees(double degrees) { return degrees >= -90.0 && degrees <= 90.0; }

bool IsValidLongitudeDegrees(double degrees) { return degrees >= -180.0 && degrees <= 180.0; }

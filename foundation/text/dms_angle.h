// sDmsAngle: the degree-minute-second record in which the legacy position,
// point and projection records store latitudes and longitudes, with the
// conversions between it, decimal degrees and radians, and the range tests of
// the legacy geodesy. (foundation/math/degrees_minutes_seconds.h has the plain
// splitting of the newer code; its DmsToDegrees takes separate fields and
// double seconds, this one the record.)
#pragma once

#include "platform/win32/types.h"

#include <cstddef>
#include <cstdint>

// Stored as 16 little-endian bytes: int32 degrees at 0, int32 minutes at 4,
// float32 seconds at 8, the hemisphere letter at 12 and 3 padding bytes. Every
// function here that fills a record clears all 16 bytes first, so records
// copied into files and shared memory carry zero padding.
struct sDmsAngle {
  std::int32_t degrees;  // not negative
  std::int32_t minutes;  // 0..59
  float seconds;         // 0 up to 60
  char hemisphere;       // 'N', 'S', 'E' or 'W' (readers also take lower case)

  // degrees + minutes / 60 + seconds / 3600, negative for 'S', 'W', 's', 'w'.
  double GetDegrees() const;
  // GetDegrees() in radians (times 0.017453292519943295).
  double GetRadians() const;
};
static_assert(sizeof(sDmsAngle) == 16, "sDmsAngle is stored as 16 bytes");
static_assert(offsetof(sDmsAngle, degrees) == 0 && offsetof(sDmsAngle, minutes) == 4 &&
                  offsetof(sDmsAngle, seconds) == 8 && offsetof(sDmsAngle, hemisphere) == 12,
              "sDmsAngle field offsets are fixed by the stored records");

// Degrees to radians as the legacy geodesy multiplies.
inline constexpr double kDmsDegreesToRadians = 0.017453292519943295;

// The carry limit the record converters pass to DegreesToDms: the largest
// float below 60, so seconds are carried only when they would read 60.
inline constexpr float kDmsSecondsCarryLimit = 59.999996f;

// Splits |degrees| into the record: whole degrees, whole minutes and the
// seconds as a float. Seconds at or above `limit` (compared as floats) become 0
// and add a minute; 60 minutes then become 0 and add a degree. The hemisphere
// is 'N' (degrees >= 0) or 'S' with latitude set, else 'E' or 'W'; it is also
// returned. The record is cleared first. 52.5 as a latitude gives 52, 30, 0,
// 'N'; -4.75 as a longitude 4, 45, 0, 'W'.
char DegreesToDms(double degrees, BOOL latitude, sDmsAngle& angle, float limit);
// As above for callers that hold the record by address (never null).
inline char DegreesToDms(double degrees, BOOL latitude, sDmsAngle* angle, float limit) {
  return DegreesToDms(degrees, latitude, *angle, limit);
}

// The split of DegreesToDms into separate values, without any carry (seconds
// may read 59.99999 or round to 60 when printed). Returns the letter. A value
// whose whole degrees an int32 cannot hold, or NaN, gives 0, 0 and NaN seconds.
char DegreesToDmsParts(double value, BOOL latitude, int& degrees, int& minutes, float& seconds,
                       char& letter);

// The signed decimal degrees of a record: minutes / 60 + degrees +
// seconds / 3600, negated for the letters 'S', 'W', 's' and 'w'.
double DmsToDegrees(const sDmsAngle& angle);
// As above for callers that hold the record by address (never null).
inline double DmsToDegrees(const sDmsAngle* angle) { return DmsToDegrees(*angle); }

// DmsToDegrees of separate values.
double DmsPartsToDegrees(int degrees, int minutes, float seconds, char letter);

// ((seconds / 60 + minutes) / 60 + degrees) in radians, negated when sign is
// '-', 'S', 'W', 's' or 'w'.
double DmsPartsToRadians(double degrees, double minutes, double seconds, char sign);

// The letter is 'N', 'S', 'n' or 's' and -90 <= DmsToDegrees <= 90.
bool IsValidLatitude(const sDmsAngle& angle);
// The letter is 'E', 'W', 'e' or 'w' and -180 <= DmsToDegrees <= 180.
bool IsValidLongitude(const sDmsAngle& angle);
// -90 <= degrees <= 90.
bool IsValidLatitudeDegrees(double degrees);
// -180 <= degrees <= 180.
bool IsValidLongitudeDegrees(double degrees);

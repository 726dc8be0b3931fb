// The library's common tolerances: lengths compared within 0.1 mm, and the
// same 0.1 mm as an angle on the mean earth radius 6371007 m, in radians and
// in degrees.
#pragma once

namespace Zav::geo2 {

inline constexpr double kLengthTolerance = 0.0001;
inline constexpr double kAngleTolerance = 1.5696105811844188e-11;
inline constexpr double kDegreeTolerance = 8.993206178094346e-10;
inline constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace Zav::geo2

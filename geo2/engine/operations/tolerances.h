// The library's common tolerances: lengths compared within 0.1 mm, and the
// same 0.1 mm as an angle on the mean earth radius 6371007 m, in radians and
// in degrees; the degrees in a radian and the smallest term that counts.
#pragma once

#include <cmath>

namespace Zav::geo2 {

inline constexpr double kLengthTolerance = 0.0001;
inline constexpr double kAngleTolerance = 1.5696105811844188e-11;
inline constexpr double kDegreeTolerance = 8.993206178094346e-10;
inline constexpr double kDegreesPerRadian = 57.29577951308232;
/// 2^-52, the spacing of doubles at 1: a term this small counts as none.
inline constexpr double kNegligible = 2.220446049250313e-16;

/// |v| ≤ kNegligible; false for NaN.
inline bool negligible(double v) noexcept
{
    return std::fabs(v) <= kNegligible;
}

/// v taken to degrees and back, with the rounding that costs.
inline double through_degrees(double v) noexcept
{
    return v * kDegreesPerRadian / kDegreesPerRadian;
}

}  // namespace Zav::geo2

// Two values closer than this count as equal (angles in degrees, abscissae,
// interpolated values). Internal to foundation/math.
#pragma once

namespace Zav::math_detail {

inline constexpr double kEqualTolerance = 1e-10;

}  // namespace Zav::math_detail

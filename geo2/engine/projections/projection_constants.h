// π and the bands within which the projection methods take an argument for
// its limit case, for the methods that share them. Angles in radians.
#pragma once

#include <numbers>

namespace Zav::geo2 {

inline constexpr double kPi = std::numbers::pi;
/// A latitude this close to ±90° is the pole.
inline constexpr double kPoleBand = 1e-8;
/// A longitude this close to ±90° from the central meridian is where the
/// transverse cylinders have no image.
inline constexpr double kRightAngleBand = 1e-8;
/// Standard parallels or a cone constant this close to each other or to 0
/// leave the conic methods without a cone.
inline constexpr double kDegenerate = 1e-8;
/// How far past ±1 an arcsine argument may stray by rounding before the
/// point counts as beyond the projection's image.
inline constexpr double kRounding = 1e-12;
/// The azimuthal methods: 1 + cos of the distance from the origin below this
/// is the antipode up to rounding, a radius below kOriginRadius the origin.
inline constexpr double kAntipode = 1e-15;
inline constexpr double kOriginRadius = 1e-4;
/// The most rounds of the latitude iterations and series.
inline constexpr int kMaxRounds = 20;

}  // namespace Zav::geo2

// Differences between two geographic positions as lengths on the ground, so
// angle results can be held to a tolerance in metres: Δφ·M northwards,
// Δλ·N·cos φ eastwards (Δλ taken modulo 360°) and Δh upwards.
#pragma once

#include "geo2/engine/datums/ellipsoid.h"

namespace Zav::geo2::test {

struct ground_difference {
    double north = 0;  // metres
    double east = 0;   // metres
    double up = 0;     // metres

    /// The largest of the three magnitudes.
    double largest() const noexcept;
};

/// The difference (actual − expected) of two positions (longitude, latitude
/// in radians, height in metres) on the ellipsoid, at the expected latitude.
ground_difference ground_distance(const ellipsoid& figure, double expected_lon, double expected_lat,
                                  double expected_h, double actual_lon, double actual_lat, double actual_h);

/// An angle difference brought into [−π, π].
double wrap_longitude_difference(double radians);

}  // namespace Zav::geo2::test

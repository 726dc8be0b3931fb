// Configurations several engine tests convert through: WGS 84 (datum 1) with
// the UTM zone 31N projection, its scale factor open for the tests that vary
// it, and the British National Grid on OSGB 1936 with its seven-parameter
// shift from WGS 84; and the degree in radians the tests give angles in.
#pragma once

#include <numbers>

#include "tests/legacy_geodesy/support/geodetic_config_builder.h"

namespace zav_test {

inline constexpr double kDeg = std::numbers::pi / 180;

inline GeodeticConfigBuilder Utm31(double scale = 0.9996)
{
    GeodeticConfigBuilder b;
    b.Wgs84Datum(1).Projection(1, "UTM zone 31N").TransverseMercator(0, 3, 500000, 0, scale);
    return b;
}

inline const ShiftParameters kWgs84ToOsgb{-446.448, 125.157, -542.06, -0.15, -0.247, -0.842, 20.489};

inline GeodeticConfigBuilder BritishGrid()
{
    GeodeticConfigBuilder b;
    b.Datum(1, "OSGB 1936", "Airy 1830", 6377563.396, 299.3249646).Wgs84Datum(2);
    b.Projection(3, "British National Grid").TransverseMercator(49, -2, 400000, -100000, 0.9996012717);
    b.DatumShift(2, 1, 0, 0, 0, kWgs84ToOsgb, 0);
    return b;
}

}  // namespace zav_test

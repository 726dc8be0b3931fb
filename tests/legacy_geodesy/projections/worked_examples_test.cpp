// The published worked examples of the projection methods built on the
// legacy factory (Lambert conics, Mercator, stereographic, Hotine, Lambert
// azimuthal): forward within one unit of the last printed digit, and the
// printed grid point back to the printed geographic point.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <array>
#include <numbers>

#include "legacy_geodesy/datums/spheroid.h"
#include "platform/suite/unit_library.h"
#include "tests/legacy_geodesy/projections/projection_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_projection_test;

// Degrees, minutes and seconds (sign on the degrees, applied to all).
constexpr double Dms(double d, double m = 0, double s = 0)
{
    const double magnitude = (d < 0 ? -d : d) + m / 60 + s / 3600;
    return (d < 0 ? -magnitude : magnitude) * kDeg;
}

struct WorkedExample {
    const char* method;
    int type;
    double a, invF;
    int unit;  // survey unit of the grid and the spheroid
    double lat0, lon0, fe, fn, k0, p5, p6;  // angles in radians
    double lat, lon;                         // the example point
    double easting, northing;                // as printed
    double gridTolerance;                    // one unit of the last printed digit
    double angleTolerance;                   // radians
};

constexpr double kClarke1866A = 6378206.4, kClarke1866InvF = 294.9786982;
constexpr double kBesselA = 6377397.155, kBesselInvF = 299.1528128;
constexpr double kWgs84A = 6378137, kWgs84InvF = 298.257223563;
constexpr double kEverestA = 6377298.556, kEverestInvF = 300.8017;
constexpr double kSecond = std::numbers::pi / 180 / 3600;

const WorkedExample kExamples[] = {
    {"9801 LCC 1SP", 5, kClarke1866A, kClarke1866InvF, kUnitMeter, Dms(18), Dms(-77), 250000, 150000, 1, Dms(18), 0,
     Dms(17, 55, 55.80), Dms(-76, 56, 37.26), 255966.58, 142493.51, 0.01, 0.001 * kSecond},
    {"9802 LCC 2SP (US survey feet)", 6, kClarke1866A, kClarke1866InvF, kUnitUsSurveyFoot, Dms(27, 50), Dms(-99),
     2000000, 0, 1, Dms(28, 23), Dms(30, 17), Dms(28, 30), Dms(-96), 2963503.91, 254759.80, 0.01, 0.001 * kSecond},
    {"9803 LCC 2SP Belgium", 21, 6378388, 297, kUnitMeter, Dms(90), Dms(4, 21, 24.983), 150000.01, 5400088.44, 1,
     Dms(49, 50), Dms(51, 10), Dms(50, 40, 46.461), Dms(5, 48, 26.533), 251763.20, 153034.13, 0.01,
     0.001 * kSecond},
    {"1051 LCC 2SP Michigan (US survey feet)", 22, kClarke1866A, kClarke1866InvF, kUnitUsSurveyFoot, Dms(43, 19),
     Dms(-84, 20), 2000000, 0, 1, Dms(44, 11), Dms(45, 42), Dms(43, 45), Dms(-83, 10), 2308335.75, 160210.48, 0.01,
     0.001 * kSecond},
    {"9804 Mercator A", 7, kBesselA, kBesselInvF, kUnitMeter, 0, Dms(110), 3900000, 900000, 0.997, 0, 0, Dms(-3),
     Dms(120), 5009726.58, 569150.82, 0.01, 0.001 * kSecond},
    {"9805 Mercator B", 7, 6378245, 298.3, kUnitMeter, Dms(42), Dms(51), 0, 0, 1, 0, 0, Dms(53), Dms(53), 165704.29,
     5171848.07, 0.01, 0.001 * kSecond},
    {"9809 oblique stereographic", 10, kBesselA, kBesselInvF, kUnitMeter, Dms(52, 9, 22.178), Dms(5, 23, 15.5),
     155000, 463000, 0.9999079, 0, 0, Dms(53), Dms(6), 196105.283, 557057.739, 0.001, 0.001 * kSecond},
    {"9809 on the RD type without its library", 14, kBesselA, kBesselInvF, kUnitMeter, Dms(52, 9, 22.178),
     Dms(5, 23, 15.5), 155000, 463000, 0.9999079, 0, 0, Dms(53), Dms(6), 196105.283, 557057.739, 0.001,
     0.001 * kSecond},
    {"9810 polar stereographic A", 10, kWgs84A, kWgs84InvF, kUnitMeter, Dms(90), 0, 2000000, 2000000, 0.994,
     Dms(90), 0, Dms(73), Dms(44), 3320416.75, 632668.43, 0.01, 0.001 * kSecond},
    {"9829 polar stereographic B", 10, kWgs84A, kWgs84InvF, kUnitMeter, Dms(-90), Dms(70), 6000000, 6000000, 1,
     Dms(-71), 0, Dms(-75), Dms(120), 7255380.79, 7053389.56, 0.01, 0.001 * kSecond},
    {"9812 Hotine A", 13, kEverestA, kEverestInvF, kUnitMeter, Dms(4), Dms(115), 0, 0, 0.99984,
     Dms(53, 18, 56.9537), Dms(53, 7, 48.3685), Dms(5, 23, 14.1129), Dms(115, 48, 19.8196), 679245.73, 596562.78,
     0.01, 0.001 * kSecond},
    {"9815 Hotine B", 9, kEverestA, kEverestInvF, kUnitMeter, Dms(4), Dms(115), 590476.87, 442857.65, 0.99984,
     Dms(53, 18, 56.9537), Dms(53, 7, 48.3685), Dms(5, 23, 14.1129), Dms(115, 48, 19.8196), 679245.73, 596562.78,
     0.01, 0.001 * kSecond},
    {"9820 Lambert azimuthal", 18, 6378137, 298.257222101, kUnitMeter, Dms(52), Dms(10), 4321000, 3210000, 1, 0, 0,
     Dms(50), Dms(5), 3962799.45, 2999718.85, 0.01, 0.001 * kSecond},
};

class WorkedExamples : public zav_test::LegacyGeodesyTest, public ::testing::WithParamInterface<WorkedExample> {};

TEST_P(WorkedExamples, ForwardAndReverseAsPrinted)
{
    const WorkedExample& x = GetParam();
    Zav::suite::ScopedUnitState unit(x.unit);
    // The figure in metres, held in the survey unit.
    CSpheroid spheroid("example", x.a, 0, x.invF, 1.0, 0.0);
    const std::array<double, 7> parameters = {x.lat0, x.lon0, x.fe, x.fn, x.k0, x.p5, x.p6};
    auto projection = Make(x.type, parameters, &spheroid);
    ASSERT_NE(projection, nullptr) << x.method;
    // Printed values are rounded: half a unit of the last digit, and a
    // little for the example's own rounding of its parameters.
    const Grid g = Forward(*projection, x.lat, x.lon);
    EXPECT_NEAR(g.easting, x.easting, x.gridTolerance) << x.method;
    EXPECT_NEAR(g.northing, x.northing, x.gridTolerance) << x.method;
    const Geo back = Inverse(*projection, x.easting, x.northing);
    EXPECT_NEAR(back.latitude, x.lat, x.angleTolerance) << x.method;
    EXPECT_NEAR(back.longitude, x.lon, x.angleTolerance) << x.method;
}

INSTANTIATE_TEST_SUITE_P(Methods, WorkedExamples, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace

// The worked examples of the EPSG dataset's operation methods 1031, 1032,
// 1033 and 9606, computed through the matrix definitions and checked within
// the printed 0.01 m (the example texts are read from the dataset, so the
// printed results compared here are the dataset's own).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "geo2/engine/operations/geodetic_datum_operation.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "tests/geo2/support/test_data.h"
#include "tests/geo2/engine/operations/operation_test_helpers.h"

namespace Zav::geo2 {
namespace {

using test::example_of;

vertex run_matrix(const transformation_matrix& m, const vertex& v)
{
    vertex out;
    // apply() returns a reference to out, and returning by value copies it before out goes away.
    // The temporary transform lives until the end of this statement.
    return m.create_transform()->apply(out, v);
}

void expect_printed(const vertex& actual, const vertex& printed)
{
    EXPECT_NEAR(actual.x, printed.x, 0.01);
    EXPECT_NEAR(actual.y, printed.y, 0.01);
    EXPECT_NEAR(actual.z, printed.z, 0.01);
}

using test::kMetre;
using test::kSecond;
using test::kPpm;

TEST(EpsgExamples, GeocentricTranslations1031)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    const std::string example = example_of(db, 1031);
    // Looks for a printed figure in the text first, so that a dataset with another example fails
    // here and shows its text, not as an unexplained difference in the numbers below.
    ASSERT_NE(example.find("3771 878.84"), std::string::npos) << example;
    // With translations alone each axis is a plain sum, for example 3771793.97 + 84.87 =
    // 3771878.84.
    const transformation_matrix m({84.87, 96.49, 116.95}, kMetre);
    EXPECT_EQ(m.epsg_code(), 1031);
    expect_printed(run_matrix(m, {3771793.97, 140253.34, 5124304.35}), {3771878.84, 140349.83, 5124421.30});
}

TEST(EpsgExamples, PositionVector1033AndCoordinateFrame1032)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    ASSERT_NE(example_of(db, 1033).find("3 657 660.78"), std::string::npos);
    ASSERT_NE(example_of(db, 1032).find("-0.554"), std::string::npos);
    const vertex wgs72{3657660.66, 255768.55, 5201382.11};
    const vertex printed{3657660.78, 255778.43, 5201387.75};
    // Both matrices describe one shift. The sixth number's sign and the flag after the units
    // change together: 0.554 with 1 is method 1033, -0.554 with 0 is 1032. For y, the rotation
    // adds about 9.82 m and the scale about 0.06 m, which takes 255768.55 to 255778.43.
    const transformation_matrix pv({0, 0, 4.5}, {0, 0, 0.554}, 0.219, kMetre, kSecond, kPpm, 1, 0);
    const transformation_matrix cf({0, 0, 4.5}, {0, 0, -0.554}, 0.219, kMetre, kSecond, kPpm, 0, 0);
    EXPECT_EQ(pv.epsg_code(), 1033);
    EXPECT_EQ(cf.epsg_code(), 1032);
    expect_printed(run_matrix(pv, wgs72), printed);
    expect_printed(run_matrix(cf, wgs72), printed);
}

TEST(EpsgExamples, PositionVectorGeographic9606)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    const std::string example = example_of(db, 9606);
    ASSERT_NE(example.find("00 min 00.554 sec E"), std::string::npos) << example;
    constexpr double kDegree = std::numbers::pi / 180;
    // The conversion runs in three steps: geographic to geocentric on the first ellipsoid, the
    // matrix shift, then geocentric back to geographic on the second ellipsoid.
    geodetic_datum_operation wgs72(ellipsoid(6378135, 298.26), "WGS 72", prime_meridian(0));
    geodetic_datum_operation wgs84(ellipsoid(6378137, 298.257223563), "WGS 84", prime_meridian(0));
    transformation_matrix_operation shift(
        transformation_matrix({0, 0, 4.5}, {0, 0, 0.554}, 0.219, kMetre, kSecond, kPpm, 1, 0));
    // The shift's ends carry the names of the two datum operations around it.
    shift.set_source_name("WGS 72");
    shift.set_target_name("WGS 84");
    // x is the longitude and y the latitude, both in radians: 4° east and 55° north.
    const coordinate_point geocentric =
        wgs72.forward(coordinate_point("WGS 72", kind_geographic_radians, {4 * kDegree, 55 * kDegree, 0}));
    // Checking the intermediate position separates an error in the ellipsoid conversion from one
    // in the shift.
    expect_printed(geocentric.position(), {3657660.66, 255768.55, 5201382.11});
    const coordinate_point result = wgs84.reverse(shift.forward(geocentric));
    ASSERT_TRUE(result.valid());
    // 55°00'00.090" N, 4°00'00.554" E, +3.22 m; 0.001" is about 3 cm.
    constexpr double kSecondAngle = kDegree / 3600;
    EXPECT_NEAR(result.position().y, 55 * kDegree + 0.090 * kSecondAngle, 0.0005 * kSecondAngle);
    // The origin moves only along z, so the longitude changes by just the rotation about that
    // axis, 0.554 seconds.
    EXPECT_NEAR(result.position().x, 4 * kDegree + 0.554 * kSecondAngle, 0.0005 * kSecondAngle);
    EXPECT_NEAR(result.position().z, 3.22, 0.01);
}

}  // namespace
}  // namespace Zav::geo2

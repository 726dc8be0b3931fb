// The GIGS geocentric-translation series (Airy 1830 → WGS 84) through the
// Molodensky formulas: the abridged formula against the files' abridged
// Molodensky reference outputs, the full formula against the expected
// results of the concatenated geocentric method. Rows are compared on the
// ground (metres) with each file's tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numbers>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/operations/transformation_geographic.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/support/ground_distance.h"
#include "tests/geo2/engine/operations/operation_test_helpers.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;
const datum_ellipsoid kAiry("Airy 1830", 6377563.396, 299.3249646);
const datum_ellipsoid kWgs84("WGS 84", 6378137.0, 298.257223563);

// Rows at 180° whose reference output prints +179.9970667 where the method
// gives −179.99707 (as the files' concatenated results do).
bool known_misprint(const std::string& point)
{
    return point == "GIGS-5212-27" || point == "GIGS-5213-14";
}

struct series {
    const char* stem;
    bool three_d;
    bool abridged;
    double horizontal;  // metres
    double vertical;    // metres
};

void check_series(const series& s)
{
    const auto path = test::find_gigs_file(s.stem);
    if (!path)
        GTEST_SKIP() << "GIGS file " << s.stem << " not found (shared data missing)";
    const auto file = test::gigs_file::read(*path);
    ASSERT_TRUE(file.has_value());
    const transformation_geographic def(kAiry, kWgs84, {371, -112, 434}, s.abridged, false);
    const auto forward = def.create_transform();
    const auto reverse = forward->inverse();
    const std::size_t b_lat = 1, b_lon = 2;
    const std::size_t a_lat = s.three_d ? 4 : 3, a_lon = a_lat + 1;
    int checked = 0;
    for (const test::gigs_row& row : file->rows()) {
        const std::string& point = row.text(0);
        if (s.abridged && known_misprint(point)) {
            std::cout << "skipping " << point << ": its printed longitude has the wrong sign at 180 degrees\n";
            continue;
        }
        const bool is_forward = file->direction(row) == "FORWARD";
        const vertex b{row.number(b_lon) * kDeg, row.number(b_lat) * kDeg, s.three_d ? row.number(3) : 0.0};
        const vertex a{row.number(a_lon) * kDeg, row.number(a_lat) * kDeg, s.three_d ? row.number(6) : 0.0};
        const vertex& in = is_forward ? b : a;
        const vertex& expected = is_forward ? a : b;
        vertex out;
        (is_forward ? *forward : *reverse).apply(out, in);
        const auto d = test::ground_distance(is_forward ? kWgs84 : kAiry, expected.x, expected.y, expected.z, out.x,
                                             out.y, out.z);
        EXPECT_LT(std::fabs(d.north), s.horizontal) << point;
        EXPECT_LT(std::fabs(d.east), s.horizontal) << point;
        if (s.three_d) {
            EXPECT_LT(std::fabs(d.up), s.vertical) << point;
        }
        ++checked;
    }
    EXPECT_GT(checked, 5);
}

TEST(MolodenskyGigs, AbridgedGeog3D)
{
    check_series({"GIGS_tfm_5212_3trnslt_Geog3D_output_AbrMol", true, true, 0.03, 0.01});
}

TEST(MolodenskyGigs, AbridgedGeog2D)
{
    check_series({"GIGS_tfm_5213_3trnslt_Geog2D_output_AbrMol", false, true, 0.03, 0.01});
}

TEST(MolodenskyGigs, FullFormulaAgainstTheGeocentricChain)
{
    // Its own approximation is about 7 cm there.
    check_series({"GIGS_tfm_5212_3trnslt_Geog3D_output_EPSGconcat", true, false, 0.1, 0.1});
    check_series({"GIGS_tfm_5213_3trnslt_Geog2D_output_EPSGconcat", false, false, 0.1, 0.1});
}

}  // namespace
}  // namespace Zav::geo2

// The parameter listing of each projection class built on the legacy
// factory, byte for byte: the base lines, then each class's own lines with
// their 22-character labels.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "tests/legacy_geodesy/projections/projection_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_projection_test;

// One factory type with its input and the complete text expected from operator<<. The parameters
// are in the form the factory takes, so angles are in radians.
struct Listing {
    int type;
    std::array<double, 7> parameters;
    const char* text;
};

// A macro rather than a function, because adjacent string literals are joined at compile time and
// each row can append its own lines. The angle arguments bring their own leading blanks: two
// places for latitude degrees, three for longitude.
#define ZAV_BASE_LINES(name, lat, lon, fe, fn, k)                                                                 \
    "Projection:           " name "\nEllipsoid:            WGS 84\nLatitude of origin:   " lat                     \
    "\nLongitude of origin:  " lon "\nFalse Easting:        " fe "\nFalse Northing:       " fn                    \
    "\nScale factor:         " k "\n"

// Numbers print with the stream's default six significant digits: 900000 stays as it is, 3900000
// becomes 3.9e+06 and 0.99987742 becomes 0.999877. Entries 5 and 6 mean different things per type:
// angles in radians for the standard parallels, but a plain 25.5 height for type 12. Mercator's
// scale line is 6378137 * 0.5 = 3189068.5. Type 15 gets no radius and lists 6.371e+06. Its name is
// split after \xE9 because a hex escape would otherwise swallow the following e as another digit.
const Listing kListings[] = {
    {5, Parameters(46.75, 2.5, 600000, 2200000, 0.99987742, 46.75 * kDeg),
     ZAV_BASE_LINES("Lambert Conic Conformal (One Standard Parallel)", "46:45:00.0000N", "  2:30:00.0000E", "600000",
                    "2.2e+06", "0.999877") "Standard parallel 1:  46:45:00.0000N\n"},
    {21, Parameters(90, 4.5, 150000, 5400000, 1, 51.5 * kDeg, -49.25 * kDeg),
     ZAV_BASE_LINES("Lambert Conic Conformal (2SP Belgium)", "90:00:00.0000N", "  4:30:00.0000E", "150000", "5.4e+06",
                    "1") "Standard parallel 1:  51:30:00.0000N\nStandard parallel 2:  49:15:00.0000S\n"},
    {19, Parameters(0, -132, 0, 0, 1, -18 * kDeg, -36 * kDeg),
     ZAV_BASE_LINES("Albers Equal Area", " 0:00:00.0000N", "132:00:00.0000W", "0", "0",
                    "1") "Standard parallel 1:  18:00:00.0000S\nStandard parallel 2:  36:00:00.0000S\n"},
    {7, Parameters(0, 110, 3900000, 900000, 0.5),
     ZAV_BASE_LINES("Mercator", " 0:00:00.0000N", "110:00:00.0000E", "3.9e+06", "900000",
                    "0.5") "Scale:                3.18907e+06\n"},
    {9, Parameters(4, 115, 0, 0, 0.99984, 53.5 * kDeg, -53.25 * kDeg),
     ZAV_BASE_LINES("Hotine Oblique Mercator (Variant B)", " 4:00:00.0000N", "115:00:00.0000E", "0", "0",
                    "0.99984") "Azimuth central line:  53:30:00.0000\nRectified skew angle: -53:15:00.0000\n"},
    {10, Parameters(52.25, 5.5, 155000, 463000, 0.9999079),
     ZAV_BASE_LINES("Oblique Stereographic", "52:15:00.0000N", "  5:30:00.0000E", "155000", "463000",
                    "0.999908") "Standard parallel:     0:00:00.0000N\n"},
    {18, Parameters(52, 10, 4321000, 3210000, 1),
     ZAV_BASE_LINES("Lambert Azimuthal Equal Area", "52:00:00.0000N", " 10:00:00.0000E", "4.321e+06", "3.21e+06",
                    "1")},
    {12, Parameters(52, 5, 0, 0, 1, 25.5, -0.5 * kDeg),
     ZAV_BASE_LINES("Tangent Plane", "52:00:00.0000N", "  5:00:00.0000E", "0", "0",
                    "1") "MeanSeaLevel height:  25.5\nGrid orientation:     -0:30:00.0000\n"},
    {11, Parameters(-41, 173, 2510000, 6023150, 1),
     ZAV_BASE_LINES("New Zealand Map Grid", "41:00:00.0000S", "173:00:00.0000E", "2.51e+06", "6.02315e+06", "1")},
    {16, Parameters(0, 0, 0, 0, 1, 30 * kDeg, 6378137),
     ZAV_BASE_LINES("Equirectangular (Spherical Earth)", " 0:00:00.0000N", "  0:00:00.0000E", "0", "0",
                    "1") "Reference latitude:   30:00:00.0000N\nRadius earth sphere:  6.37814e+06\n"},
    {15, Parameters(0, 0, 0, 0, 1),
     ZAV_BASE_LINES("Plate Carr\xE9" "e (Spherical Earth)", " 0:00:00.0000N", "  0:00:00.0000E", "0", "0",
                    "1") "Reference latitude:    0:00:00.0000N\nRadius earth sphere:  6.371e+06\n"},
};

#undef ZAV_BASE_LINES

// The fixture base supplies the common legacy set-up, and the parameter interface runs the test
// body once per table row.
class ProjectionListings : public zav_test::LegacyGeodesyTest, public ::testing::WithParamInterface<Listing> {};

// The spheroid's name appears in the Ellipsoid line, so the expected texts hold only for Wgs84().
TEST_P(ProjectionListings, ByteForByte)
{
    auto wgs84 = Wgs84();
    auto projection = Make(GetParam().type, GetParam().parameters, wgs84.get());
    // This has to be an ASSERT, since the projection is dereferenced right after it.
    ASSERT_NE(projection, nullptr);
    std::ostringstream text;
    text << *projection;
    EXPECT_EQ(text.str(), GetParam().text);
}

// Tests are named after the type, and GoogleTest requires unique names within a suite: a second
// row for the same type needs a different naming scheme.
INSTANTIATE_TEST_SUITE_P(Classes, ProjectionListings, ::testing::ValuesIn(kListings),
                         [](const auto& info) { return "type" + std::to_string(info.param.type); });

} // namespace

// The projection factory and base: the type range and names, the variants,
// the UTM zone, the local-grid kinds, the parameter listing byte for byte,
// the base slots' neutral answers and the setup-block form.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "legacy_geodesy/engine/geodetic_setup.h"
#include "legacy_geodesy/projections/local_grid.h"
#include "legacy_geodesy/projections/proj_tm.h"
#include "tests/legacy_geodesy/projections/projection_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_projection_test;
using ProjectionFactory = zav_test::LegacyGeodesyTest;

// Make wraps whatever the factory returns, so a null result shows up as an empty unique_ptr that
// compares equal to nullptr. The parameters and spheroid are good ones here, which leaves the type
// as the only reason for a null.
TEST_F(ProjectionFactory, TypesOutsideTheTableAndMissingInputGiveNull)
{
    auto wgs = Wgs84();
    const auto p = Parameters(0, 3, 500000, 0, 0.9996);
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int: its
    // negation would have a wider type and the braced list would no longer deduce to a single
    // element type.
    for (int type : {0, 24, -1, 1000, -2147483647 - 1, 2147483647})
        EXPECT_EQ(Make(type, p, wgs.get()), nullptr) << type;
    // Each call drops one input. The null local grid is not what is being tested, since kind 0
    // needs no block and Make passes null for it by default.
    EXPECT_EQ(CreateProjection(1, 0, 0, 0, nullptr, nullptr, wgs.get()), nullptr);
    EXPECT_EQ(CreateProjection(1, 0, 0, 0, p.data(), nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateProjectionFromSetup(nullptr, wgs.get()), nullptr);
}

// UTM central meridians lie at 6 * zone - 183 degrees, so 3E gives (3 + 183) / 6 = 31.
TEST_F(ProjectionFactory, NamesVariantsAndZones)
{
    auto wgs = Wgs84();
    const struct {
        int type;
        const char* name;
        int conformal;
    } cases[] = {
        {1, "Universal Transverse Mercator (North Hemisphere)", 1},
        {2, "Universal Transverse Mercator (South Hemisphere)", 1},
        {3, "Transverse Mercator (North Orientated)", 1},
        {4, "Transverse Mercator (North Orientated)", 1},
        {23, "Transverse Mercator (South Orientated)", 1},
        {8, "Cassini-Soldner", 0},
        {17, "American Polyconic", 0},
    };
    for (const auto& c : cases) {
        // The projection keeps the spheroid's address, as the GetSpheroid check shows, so wgs is
        // declared first and outlives every projection built on it.
        auto projection = Make(c.type, Parameters(0, 3, 500000, 0, 0.9996), wgs.get());
        ASSERT_NE(projection, nullptr) << c.type;
        EXPECT_STREQ(projection->GetName(), c.name);
        EXPECT_EQ(projection->IsConformal(), c.conformal) << c.type;
        EXPECT_EQ(projection->IsLocalGrid(), 0);
        // The whole family answers the zone of its central meridian.
        EXPECT_EQ(projection->GetUtmZone(), 31) << c.type;
        EXPECT_EQ(projection->GetSpheroid(), wgs.get());
    }
    // 4E is the central meridian of no zone, which is answered with -999, while 177W gives (-177 +
    // 183) / 6 = 1.
    EXPECT_EQ(Make(1, Parameters(0, 4, 500000, 0, 0.9996), wgs.get())->GetUtmZone(), -999);
    EXPECT_EQ(Make(2, Parameters(0, -177, 500000, 1e7, 0.9996), wgs.get())->GetUtmZone(), 1);
    // A plain variant names itself plainly.
    ProjTM plain(wgs.get());
    EXPECT_STREQ(plain.GetName(), "Transverse Mercator");
}

TEST_F(ProjectionFactory, LocalGridKindsWrapTheProjection)
{
    auto wgs = Wgs84();
    // An all-zero block is enough because this test transforms no coordinates; it only asks the
    // wrapper about itself.
    const double grid[12] = {};
    // One conformal type and one that is not: a wrapper with a fixed IsConformal answer would fail
    // for one of them.
    for (int type : {1, 8}) {
        auto wrapped = Make(type, Parameters(0, 3, 500000, 0, 0.9996), wgs.get(), 1001, grid);
        ASSERT_NE(wrapped, nullptr);
        EXPECT_EQ(wrapped->IsLocalGrid(), 1);
        EXPECT_STREQ(wrapped->GetName(), "Local Grid (Point and Azimuth)");
        EXPECT_EQ(wrapped->IsConformal(), Make(type, Parameters(0, 3, 500000, 0, 0.9996), wgs.get())->IsConformal());
        // The inner projection alone would answer 31 for this meridian; wrapped, its coordinates
        // are no longer UTM coordinates.
        EXPECT_EQ(wrapped->GetUtmZone(), -999);
        EXPECT_EQ(wrapped->GetSpheroid(), wgs.get());
    }
    // Kind 1002 yields a wrapper even when the block is null.
    auto pair = Make(17, Parameters(0, 3, 0, 0, 1), wgs.get(), 1002, nullptr);
    ASSERT_NE(pair, nullptr);
    EXPECT_STREQ(pair->GetName(), "Local Grid (Two Common Points)");
    // Other kinds: the plain projection.
    for (int kind : {0, 1000, 1003, -1001}) {
        // The block is passed here as well, so it is the kind alone that decides against a
        // wrapper. The values sit next to the two valid kinds, and -1001 guards against the sign
        // being dropped.
        auto plain = Make(1, Parameters(0, 3, 500000, 0, 0.9996), wgs.get(), kind, grid);
        EXPECT_EQ(plain->IsLocalGrid(), 0) << kind;
    }
}

TEST_F(ProjectionFactory, PrintsUtm31NorthExactly)
{
    auto wgs = Wgs84();
    auto utm = Make(1, Parameters(0, 3, 500000, 0, 0.9996), wgs.get());
    std::ostringstream out;
    out << *utm;
    // Labels are padded to 22 columns. Latitude degrees then take two places and longitude degrees
    // three, which is why both lines show four blanks before a one-digit degree.
    EXPECT_EQ(out.str(),
              "Projection:           Universal Transverse Mercator (North Hemisphere)\n"
              "Ellipsoid:            WGS 84\n"
              "Latitude of origin:    0:00:00.0000N\n"
              "Longitude of origin:    3:00:00.0000E\n"
              "False Easting:        500000\n"
              "False Northing:       0\n"
              "Scale factor:         0.9996\n");
}

TEST_F(ProjectionFactory, SouthOrientatedPrintsItsFalseOriginNegated)
{
    auto wgs = Wgs84();
    // The signs of the angles turn into the letters S and W, with 30.5 degrees printed as 30:30,
    // whereas the false origin changes sign: 1000 is listed as -1000.
    auto south = Make(23, Parameters(-30.5, -21, 1000, 2000, 1), wgs.get());
    std::ostringstream out;
    south->PrintParameters(out);
    EXPECT_NE(out.str().find("Latitude of origin:   30:30:00.0000S\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Longitude of origin:   21:00:00.0000W\n"), std::string::npos);
    EXPECT_NE(out.str().find("False Easting:        -1000\n"), std::string::npos);
    EXPECT_NE(out.str().find("False Northing:       -2000\n"), std::string::npos);
}

TEST_F(ProjectionFactory, LocalGridPrintsTheInnerParametersFirst)
{
    auto wgs = Wgs84();
    // Entries 0 to 2 are the local point and 6 to 8 the global one. The rotation printed below is
    // entry 9 minus entry 3: 0.25 - 0.5 = -0.25 rad, or -14:19:26.2016.
    const double grid[12] = {100, 200, 0, 0.5, 0, 0, 500100, 200, 0, 0.25, 0, 0};
    auto local = Make(1, Parameters(0, 3, 500000, 0, 0.9996), wgs.get(), 1001, grid);
    std::ostringstream out;
    out << *local;
    const std::string text = out.str();
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("Projection:           Universal Transverse Mercator (North Hemisphere)\n", 0), 0u);
    EXPECT_NE(text.find("Local Grid:           Local Grid (Point and Azimuth)\n"
                        "Local Easting:        100\n"
                        "Local Northing:       200\n"
                        "Local height:         0\n"
                        "Global Easting:       500100\n"
                        "Global Northing:      200\n"
                        "Global height:        0\n"
                        "Scale Easting:        1\n"
                        "Scale Northing:       1\n"
                        "Scale height:         1\n"
                        "Rotation angle:       -14:19:26.2016\n"),
              std::string::npos)
        << text;
}

TEST_F(ProjectionFactory, BaseSlotsAnswerNeutrally)
{
    auto wgs = Wgs84();
    auto utm = Make(1, Parameters(0, 3, 500000, 0, 0.9996), wgs.get());
    utm->Reserved(nullptr);
    CGridPoint point(500123.0, 4000000.0, 12.0);
    // The copy is taken before the calls, and the comparisons are exact: a plain projection must
    // leave the point untouched, not merely close.
    const CGridPoint before(point);
    utm->ApplyCorrectionGrid(point, true);
    utm->ToLocalGrid(point);
    utm->FromLocalGrid(point);
    EXPECT_EQ(point.GetEasting(), before.GetEasting());
    EXPECT_EQ(point.GetNorthing(), before.GetNorthing());
    EXPECT_EQ(point.GetHeight(), before.GetHeight());
}

TEST_F(ProjectionFactory, ForwardMarksThePointAndInverseFillsOnlyCoordinates)
{
    auto wgs = Wgs84();
    // This spheroid differs from the projection's own, so a Forward or Inverse that overwrote the
    // datum of its output point would be noticed. The point names differ for the same reason.
    CSpheroid other("Other", 6378000, 0, 300, 1.0, 1.0);
    auto utm = Make(1, Parameters(0, 3, 500000, 0, 0.9996), wgs.get());
    CGeographicPoint geo(0.9, 0.1, 42.0);
    geo.SetName("P");
    CGridPoint grid(&other);
    grid.SetName("Q");
    utm->Forward(geo, grid);
    EXPECT_EQ(grid.GetProjection(), utm.get());
    EXPECT_EQ(grid.GetHeight(), 42.0);
    EXPECT_STREQ(grid.GetName(), "Q");
    EXPECT_EQ(grid.GetDatum(), &other);
    CGeographicPoint back(&other);
    back.SetName("R");
    utm->Inverse(grid, back);
    // 1e-10 rad is about 0.6 mm on the ground.
    EXPECT_NEAR(back.GetLatitude(), 0.9, 1e-10);
    EXPECT_NEAR(back.GetLongitude(), 0.1, 1e-10);
    EXPECT_EQ(back.GetHeight(), 42.0);
    EXPECT_STREQ(back.GetName(), "R");
    EXPECT_EQ(back.GetDatum(), &other);
}

TEST_F(ProjectionFactory, SetupBlockGivesTheSameProjection)
{
    auto wgs = Wgs84();
    sGeodeticSetup setup;
    // Clearing the block leaves the local-grid kind at 0, so the first comparison is between plain
    // projections.
    std::memset(&setup, 0, sizeof setup);
    setup.ProjectionType = 1;
    const auto p = Parameters(0, 3, 500000, 0, 0.9996);
    // The setup holds the same seven values as the array, with the origin angles already in
    // radians.
    for (int i = 0; i < 7; ++i)
        setup.ProjectionParameters[i] = p[i];
    std::unique_ptr<CProjection> fromSetup(CreateProjectionFromSetup(&setup, wgs.get()));
    std::unique_ptr<CProjection> direct(CreateProjectionFromParameters(1, 0, p.data(), nullptr, wgs.get()));
    ASSERT_NE(fromSetup, nullptr);
    std::ostringstream a, b;
    fromSetup->PrintParameters(a);
    direct->PrintParameters(b);
    EXPECT_EQ(a.str(), b.str());
    const Grid ga = Forward(*fromSetup, 52 * kDeg, 5 * kDeg);
    const Grid gb = Forward(*direct, 52 * kDeg, 5 * kDeg);
    // Equality is exact because both projections should run the same arithmetic on the same
    // parameters.
    EXPECT_EQ(ga.easting, gb.easting);
    EXPECT_EQ(ga.northing, gb.northing);
    // The setup's local-grid kind and block are used too.
    setup.LocalGridKind = 1001;
    setup.LocalGridParameters[0] = 10;
    setup.LocalGridParameters[6] = 500000;
    std::unique_ptr<CProjection> local(CreateProjectionFromSetup(&setup, wgs.get()));
    EXPECT_EQ(local->IsLocalGrid(), 1);
    // The equator at 3E projects to the false origin, easting 500000. That is the global point in
    // entry 6, so the local easting is 500000 - 500000 + 10 = 10.
    EXPECT_NEAR(Forward(*local, 0, 3 * kDeg).easting, 10, 1e-6);
}

} // namespace

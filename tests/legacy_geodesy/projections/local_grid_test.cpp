// The local grid: both definitions with their degenerate cases, the round
// trip between grids, the rotation and scales carried into convergence and
// line scales, the answers without an inner projection, the definition read
// back, and sharing one grid between threads.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <thread>
#include <vector>

#include "legacy_geodesy/projections/local_grid.h"
#include "tests/legacy_geodesy/projections/projection_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_projection_test;
using LocalGrid = zav_test::LegacyGeodesyTest;

// Tests a grid laid over an inner projection by a shift, a rotation and scales. Wrapped has Make
// build a type 1 projection with fixed parameters and wrap it by kind 1001 or 1002 and twelve
// numbers, six for the local side and six for the global one; Local reads the derived definition
// back. Where a test builds CLocalGrid directly on the spheroid, both origins are set before Init
// and the results read after it. Expected values are worked numbers, the same projection without
// the wrapper, or a single-threaded run.
std::unique_ptr<CLocalGrid> Wrapped(CSpheroid* spheroid, int kind, const double (&p)[12])
{
    std::unique_ptr<CProjection> made = Make(1, Parameters(0, 3, 500000, 0, 0.9996), spheroid, kind, p);
    return std::unique_ptr<CLocalGrid>(dynamic_cast<CLocalGrid*>(made.release()));
}

// The fields follow the output arguments of GetLocalDefinition and GetGlobalDefinition, so one
// struct serves both sides. Bearings are radians counted from north towards east: e2 is e1 plus
// distance times sin(bearing).
struct Definition {
    double e1, n1, h1, e2, n2, h2, distance, bearing, rotation, se, sn, sh;
};

Definition Local(const CLocalGrid& grid)
{
    Definition d{};
    grid.GetLocalDefinition(d.e1, d.n1, d.h1, d.e2, d.n2, d.h2, d.distance, d.bearing, d.rotation, d.se, d.sn,
                            d.sh);
    return d;
}

TEST_F(LocalGrid, TwoCommonPointsDegenerateCases)
{
    auto wgs = Wgs84();
    // Equal local points: a pure shift.
    const double equal[12] = {10, 20, 0, 10, 20, 0, 500000, 6000000, 0, 500100, 6000050, 0};
    // The local points coincide while the global ones lie 100 and 50 apart, so a plain length
    // ratio would give scale 0; the definition falls back to scale 1 and rotation 0.
    auto shift = Wrapped(wgs.get(), 1002, equal);
    const Definition d = Local(*shift);
    EXPECT_EQ(d.se, 1.0);
    EXPECT_EQ(d.sn, 1.0);
    EXPECT_EQ(d.rotation, 0.0);
    double e = 500010, n = 6000005, h = 3;
    // The offsets from global point 1 are 10 and 5, giving 10 + 10 = 20 and 20 + 5 = 25.
    shift->GlobalToLocal(e, n, h);
    EXPECT_DOUBLE_EQ(e, 20);
    EXPECT_DOUBLE_EQ(n, 25);
    // Heights 10 apart locally and 5 globally: height scale 2.
    const double heights[12] = {0, 0, 100, 0, 1000, 110, 500000, 6000000, 50, 500000, 6000500, 55};
    auto scaled = Wrapped(wgs.get(), 1002, heights);
    EXPECT_EQ(Local(*scaled).sh, 2.0);
    EXPECT_DOUBLE_EQ(Local(*scaled).se, 2.0);
    // A height difference of at most 1e-6 on either side: scale 1.
    const double flatLocal[12] = {0, 0, 100, 0, 1000, 100.0000005, 500000, 6000000, 50, 500000, 6000500, 55};
    // Without the limit the ratios would be 5e-7 / 5 = 1e-7 for the array above and 10 / 5e-7 =
    // 2e7 for this one.
    const double flatGlobal[12] = {0, 0, 100, 0, 1000, 110, 500000, 6000000, 50, 500000, 6000500, 50.0000005};
    EXPECT_EQ(Local(*Wrapped(wgs.get(), 1002, flatLocal)).sh, 1.0);
    EXPECT_EQ(Local(*Wrapped(wgs.get(), 1002, flatGlobal)).sh, 1.0);
    // Equal global points with distinct local ones: scales 1, rotation 0.
    const double equalGlobal[12] = {0, 0, 0, 30, 40, 0, 500000, 6000000, 0, 500000, 6000000, 0};
    const Definition g = Local(*Wrapped(wgs.get(), 1002, equalGlobal));
    EXPECT_EQ(g.se, 1.0);
    EXPECT_EQ(g.rotation, 0.0);
    // The distance is still that of the local points, hypot(30, 40) = 50, though a global length
    // of 0 allows no scale.
    EXPECT_EQ(g.distance, 50.0);
}

TEST_F(LocalGrid, PointAndAzimuthWithZeroScalesIsUnscaled)
{
    auto wgs = Wgs84();
    // Kind 1001 takes easting, northing, height, bearing and two scales for the local side, then
    // the same for the global side with two divisors. Scales and divisors are all 0 here.
    const double p[12] = {1000, 2000, 10, 0.3, 0, 0, 500000, 6000000, 5, 0.3, 0, 0};
    auto grid = Wrapped(wgs.get(), 1001, p);
    const Definition d = Local(*grid);
    EXPECT_EQ(d.se, 1.0);
    EXPECT_EQ(d.sn, 1.0);
    EXPECT_EQ(d.sh, 1.0);
    EXPECT_EQ(d.rotation, 0.0);
    EXPECT_EQ(grid->GetMeanScale(), 1.0);
    // Equal bearings: the convergence is the inner projection's.
    auto plain = Make(1, Parameters(0, 3, 500000, 0, 0.9996), wgs.get());
    const CGeographicPoint at(0.9, 0.1, 0);
    // Exact equality holds because adding a rotation of exactly 0 leaves the inner value
    // unchanged.
    EXPECT_EQ(grid->GetConvergence(at), plain->GetConvergence(at));
}

TEST_F(LocalGrid, ScalesAndDivisorsOfPointAndAzimuth)
{
    auto wgs = Wgs84();
    // Scale easting 3 / divisor 2; northing scale 0 takes the easting's, its
    // divisor 0 the easting divisor.
    const double p[12] = {0, 0, 0, 0.1, 3, 0, 500000, 6000000, 0, 0.4, 2, 0};
    const Definition d = Local(*Wrapped(wgs.get(), 1001, p));
    EXPECT_DOUBLE_EQ(d.se, 1.5);
    EXPECT_DOUBLE_EQ(d.sn, 1.5);
    // The rotation is the global bearing minus the local one: 0.4 - 0.1 = 0.3.
    EXPECT_DOUBLE_EQ(d.rotation, 0.3);
    EXPECT_DOUBLE_EQ(d.bearing, 0.1);
    // The one-scale overloads.
    CLocalGrid grid(wgs.get());
    // The last argument is one scale for both axes, so each gets 4 / 2 = 2 while the height scale
    // stays 1.
    grid.SetLocalOrigin(0, 0, 0, 0, 4);
    grid.SetGlobalOrigin(0, 0, 0, 0, 2);
    grid.Init();
    const Definition o = Local(grid);
    EXPECT_EQ(o.se, 2.0);
    EXPECT_EQ(o.sn, 2.0);
    EXPECT_EQ(o.sh, 1.0);
}

TEST_F(LocalGrid, RoundTripsBetweenGridsAndThroughTheProjection)
{
    auto wgs = Wgs84();
    // The rotation is 0.2 - 0.7 = -0.5 and the two scales differ, so rotating and scaling cannot
    // be swapped: an inverse that undid them in the wrong order would miss by metres some 20 km
    // from the reference point.
    const double p[12] = {1000, 2000, 10, 0.7, 1.0002, 0.9997, 512345, 5800000, 3, 0.2, 1, 1};
    auto grid = Wrapped(wgs.get(), 1001, p);
    const double points[][3] = {{500000, 5800000, 0}, {530000, 5790000, 40}, {512345, 5800000, 3}};
    for (const auto& q : points) {
        CGridPoint g(q[0], q[1], q[2]);
        grid->ToLocalGrid(g);
        EXPECT_EQ(g.GetProjection(), grid.get());
        grid->FromLocalGrid(g);
        // Near 5800000 neighbouring doubles lie about 1e-9 apart, so 1e-8 leaves room for a few
        // roundings. Heights only shift, by 10 - 3 = 7, and can be held tighter.
        EXPECT_NEAR(g.GetEasting(), q[0], 1e-8);
        EXPECT_NEAR(g.GetNorthing(), q[1], 1e-8);
        EXPECT_NEAR(g.GetHeight(), q[2], 1e-12);
    }
    // The reference point maps onto the local origin.
    CGridPoint origin(512345.0, 5800000.0, 3.0);
    grid->ToLocalGrid(origin);
    EXPECT_NEAR(origin.GetEasting(), 1000, 1e-9);
    EXPECT_NEAR(origin.GetNorthing(), 2000, 1e-9);
    EXPECT_NEAR(origin.GetHeight(), 10, 1e-12);
    // Geographic → local → geographic.
    const Grid local = Forward(*grid, 52.3 * kDeg, 4.1 * kDeg);
    const Geo back = Inverse(*grid, local.easting, local.northing);
    EXPECT_NEAR(back.latitude, 52.3 * kDeg, 1e-10);
    EXPECT_NEAR(back.longitude, 4.1 * kDeg, 1e-10);
}

TEST_F(LocalGrid, QueriesCarryRotationAndMeanScale)
{
    auto wgs = Wgs84();
    // Rotation 0.5 rad, scales 2 and 2.
    const double p[12] = {0, 0, 0, 0.0, 2, 2, 500000, 5800000, 0, 0.5, 1, 1};
    auto grid = Wrapped(wgs.get(), 1001, p);
    auto plain = Make(1, Parameters(0, 3, 500000, 0, 0.9996), wgs.get());
    const CGeographicPoint a(52 * kDeg, 4 * kDeg, 0), b(52.05 * kDeg, 4.1 * kDeg, 0);
    EXPECT_NEAR(grid->GetConvergence(a), plain->GetConvergence(a) + 0.5, 1e-15);
    EXPECT_NEAR(grid->GetPointScaleFactor(a), plain->GetPointScaleFactor(a) * 2, 1e-15);
    CGridPoint la(grid.get()), lb(grid.get()), ga(plain.get()), gb(plain.get());
    grid->Forward(a, la);
    grid->Forward(b, lb);
    plain->Forward(a, ga);
    plain->Forward(b, gb);
    // Local grid lengths are twice the projection's: so is the line scale.
    EXPECT_NEAR(grid->GetLineScaleFactor(la, lb), 2 * plain->GetLineScaleFactor(ga, gb), 1e-9);
    double s1 = 1, c1 = 1, g1 = 0, t1 = 0, g2 = 0, t2 = 0;
    double ps1 = 1, pc1 = 1, pg1 = 0, pt1 = 0, pg2 = 0, pt2 = 0;
    const int result = grid->ComputeLineCorrections(0xA3, la, lb, &s1, &c1, &g1, &t1, &g2, &t2);
    const int plainResult = plain->ComputeLineCorrections(0xA3, ga, gb, &ps1, &pc1, &pg1, &pt1, &pg2, &pt2);
    EXPECT_EQ(result, plainResult);
    EXPECT_NEAR(s1, 2 * ps1, 1e-9);
    EXPECT_NEAR(c1, 2 * pc1, 1e-9);
    EXPECT_NEAR(g1, pg1 + 0.5, 1e-9);
    EXPECT_NEAR(t1, pt1, 1e-9);
    // Only g1 gains the rotation. g2 and pg2 both start at 0 and are compared without the 0.5,
    // which holds for a value passed through and for one left unwritten.
    EXPECT_NEAR(g2, pg2, 1e-9);
    // g1 is worked out from the grid point la and GetConvergence from the geographic point, hence
    // the wider tolerance.
    EXPECT_NEAR(g1, grid->GetConvergence(a), 1e-6);
}

TEST_F(LocalGrid, WithoutInnerProjection)
{
    auto wgs = Wgs84();
    CLocalGrid grid(wgs.get());
    EXPECT_STREQ(grid.GetName(), "N/A");
    EXPECT_EQ(grid.IsConformal(), 0);
    EXPECT_EQ(grid.IsLocalGrid(), 1);
    EXPECT_EQ(grid.GetUtmZone(), -999);
    grid.SetLocalOrigin(10, 20, 0, 0.0, 3, 1, 1);
    grid.SetGlobalOrigin(0, 0, 0, 0.25, 1, 1, 1);
    grid.Init();
    CGridPoint out(1.0, 2.0, 3.0);
    grid.Forward(CGeographicPoint(0.5, 0.5, 9), out);
    // With nothing to project, Forward writes zeros over 1, 2, 3 and does not even add the local
    // origin (10, 20), yet it attaches the grid to the point.
    EXPECT_EQ(out.GetEasting(), 0);
    EXPECT_EQ(out.GetNorthing(), 0);
    EXPECT_EQ(out.GetHeight(), 0);
    EXPECT_EQ(out.GetProjection(), &grid);
    CGeographicPoint geo(0.1, 0.2, 0.3);
    grid.Inverse(out, geo);
    EXPECT_EQ(geo.GetLatitude(), 0);
    EXPECT_EQ(geo.GetHeight(), 0);
    // The mean is the root of the mean square, sqrt(5) ≈ 2.236, not the arithmetic mean 2 of the
    // scales 3 and 1.
    const double mean = std::sqrt((9.0 + 1.0) / 2);
    EXPECT_DOUBLE_EQ(grid.GetMeanScale(), mean);
    // The starting values 7 and -5 differ from any expected result, so they show which outputs are
    // written: t1 and t2 turn to 0 while g2 keeps its -5.
    double s = 0, c = 0, g1 = 0, t1 = 7, g2 = -5, t2 = 7;
    CGridPoint p1(0.0, 0.0, 0.0), p2(100.0, 0.0, 0.0);
    EXPECT_EQ(grid.ComputeLineCorrections(0xA3, p1, p2, &s, &c, &g1, &t1, &g2, &t2), 0);
    EXPECT_DOUBLE_EQ(s, mean);
    EXPECT_DOUBLE_EQ(c, mean);
    EXPECT_EQ(g1, 0.25);
    EXPECT_EQ(t1, 0);
    EXPECT_EQ(t2, 0);
    EXPECT_EQ(g2, -5);  // not written
    EXPECT_EQ(grid.GetConvergence(geo), 0.25);
    EXPECT_DOUBLE_EQ(grid.GetPointScaleFactor(geo), mean);
    EXPECT_DOUBLE_EQ(grid.GetLineScaleFactor(p1, p2), mean);
    std::ostringstream text;
    grid.PrintParameters(text);
    // rfind with start 0 can match only at the beginning, so this checks the first line and
    // ignores the rest.
    EXPECT_EQ(text.str().rfind("Local Grid:           Local Grid (Point and Azimuth)\n", 0), 0u);
    grid.Reset();
    EXPECT_STREQ(grid.GetName(), "N/A");
    EXPECT_EQ(grid.GetMeanScale(), 1.0);
}

TEST_F(LocalGrid, DefinitionsReadBack)
{
    auto wgs = Wgs84();
    // Local differences 300 and 400 give length 500, global ones 200 and 300 give 360.56: the
    // scale is about 1.3868 and the rotation 0.5880 - 0.6435 = -0.0555 rad.
    const double p[12] = {100, 200, 5, 400, 600, 5, 500000, 6000000, 1, 500200, 6000300, 1};
    auto grid = Wrapped(wgs.get(), 1002, p);
    const Definition d = Local(*grid);
    EXPECT_EQ(d.e1, 100);
    EXPECT_EQ(d.n1, 200);
    EXPECT_DOUBLE_EQ(d.distance, 500);
    // Point 2 is point 1 moved by the distance along the bearing.
    EXPECT_NEAR(d.e2, 100 + d.distance * std::sin(d.bearing), 1e-9);
    EXPECT_NEAR(d.n2, 200 + d.distance * std::cos(d.bearing), 1e-9);
    EXPECT_NEAR(d.e2, 400, 1e-9);
    EXPECT_NEAR(d.n2, 600, 1e-9);
    EXPECT_EQ(d.h2, 5);
    Definition g{};
    grid->GetGlobalDefinition(g.e1, g.n1, g.h1, g.e2, g.n2, g.h2, g.distance, g.bearing, g.rotation, g.se, g.sn,
                              g.sh);
    EXPECT_NEAR(g.e2, 500200, 1e-9);
    EXPECT_NEAR(g.n2, 6000300, 1e-9);
    EXPECT_EQ(g.rotation, 0);
    EXPECT_EQ(g.se, 1.0);
    EXPECT_NEAR(d.se, 500 / std::hypot(200.0, 300.0), 1e-15);
    EXPECT_NEAR(d.rotation, std::atan2(200.0, 300.0) - std::atan2(300.0, 400.0), 1e-15);
    // The two common points map onto each other.
    double e = 500200, n = 6000300, h = 1;
    grid->GlobalToLocal(e, n, h);
    EXPECT_NEAR(e, 400, 1e-8);
    EXPECT_NEAR(n, 600, 1e-8);
}

TEST_F(LocalGrid, SharedBetweenThreadsGivesTheSingleThreadedResults)
{
    auto wgs = Wgs84();
    const double p[12] = {1000, 2000, 10, 0.7, 1.0002, 0.9997, 512345, 5800000, 3, 0.2, 1, 1};
    auto grid = Wrapped(wgs.get(), 1001, p);
    const CProjection& inner = *grid->GetInnerProjection();
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 400; ++i)
        points.emplace_back((40 + 0.05 * i) * kDeg, (0.5 + 0.01 * i) * kDeg);
    // Takes every step-th point beginning at from, so a step of 2 splits the points into even and
    // odd halves. The threads then work on interleaved neighbours, and an intermediate result kept
    // in the shared projection by one could be picked up by the other.
    auto run = [&](const CProjection& projection, std::size_t from, std::size_t step) {
        std::vector<double> values;
        for (std::size_t i = from; i < points.size(); i += step) {
            const Grid g = Forward(projection, points[i].first, points[i].second);
            const Geo back = Inverse(projection, g.easting, g.northing);
            values.insert(values.end(), {g.easting, g.northing, back.latitude, back.longitude});
            values.push_back(projection.GetConvergence(CGeographicPoint(points[i].first, points[i].second, 0)));
        }
        return values;
    };
    for (const CProjection* projection : {static_cast<const CProjection*>(grid.get()), &inner}) {
        const std::vector<double> even = run(*projection, 0, 2), odd = run(*projection, 1, 2);
        std::vector<double> threadEven, threadOdd;
        // Each thread fills its own vector and both are joined before the comparison, so the
        // vectors need no lock.
        std::thread a([&] { threadEven = run(*projection, 0, 2); });
        std::thread b([&] { threadOdd = run(*projection, 1, 2); });
        a.join();
        b.join();
        EXPECT_EQ(threadEven, even);
        EXPECT_EQ(threadOdd, odd);
    }
}

} // namespace

// The numeric convergence, scale and line corrections of the projection
// base, seen through a plate carrée that records every grid point it is asked
// to unproject: which lines are measured, which results are flagged, the
// thresholds in the survey unit, and the sign conventions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "legacy_geodesy/numeric/geodesics.h"
#include "platform/suite/unit_library.h"
#include "tests/legacy_geodesy/projections/projection_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_projection_test;
using NumericCorrections = zav_test::LegacyGeodesyTest;

// E = R·λ, N = ±R·φ in the current unit (R = 6 371 000 m); `flipped` makes
// the northing fall northwards. Records the grid points Inverse receives.
class RecordingPlate : public CProjection {
public:
    explicit RecordingPlate(CSpheroid* spheroid, bool flipped = false)
        : CProjection(spheroid), sign_(flipped ? -1 : 1)
    {
    }
    const char* GetName() const override { return "Recording plate"; }
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override
    {
        out.SetEasting(Radius() * in.GetLongitude());
        out.SetNorthing(sign_ * Radius() * in.GetLatitude());
        out.SetHeight(in.GetHeight());
        MarkAsOwnPoint(out);
        return out;
    }
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override
    {
        unprojected.push_back({in.GetEasting(), in.GetNorthing()});
        out.SetLatitude(in.GetNorthing() / (sign_ * Radius()));
        out.SetLongitude(in.GetEasting() / Radius());
        out.SetHeight(in.GetHeight());
        return out;
    }
    static double Radius() { return MetersToUnits(6371000); }

    mutable std::vector<Grid> unprojected;

private:
    double sign_;
};

CGridPoint PointOn(RecordingPlate& plate, double easting, double northing)
{
    CGridPoint point(&plate);
    point.SetEasting(easting);
    point.SetNorthing(northing);
    return point;
}

double Distance(const Grid& a, const Grid& b)
{
    return std::hypot(b.easting - a.easting, b.northing - a.northing);
}

struct Outputs {
    double lineScale = -1, crossScale = -2, convergence1 = -3, arcToChord1 = -4, convergence2 = -5, arcToChord2 = -6;
};

int Compute(const CProjection& projection, unsigned flags, const CGridPoint& p1, const CGridPoint& p2, Outputs& o)
{
    return projection.ComputeLineCorrections(flags, p1, p2, &o.lineScale, &o.crossScale, &o.convergence1,
                                             &o.arcToChord1, &o.convergence2, &o.arcToChord2);
}

TEST_F(NumericCorrections, ShortLinesAreMeasuredOnTwoHundredMetresThroughTheirMiddle)
{
    auto wgs = Wgs84();
    RecordingPlate plate(wgs.get());
    const CGridPoint p1 = PointOn(plate, 100000, 5000000);
    const CGridPoint p2 = PointOn(plate, 100090, 5000120);  // 150 m
    Outputs o;
    EXPECT_EQ(Compute(plate, kLineScaleRequest, p1, p2, o), kLineScaleResult);
    ASSERT_EQ(plate.unprojected.size(), 2u);
    EXPECT_NEAR(Distance(plate.unprojected[0], plate.unprojected[1]), 200, 1e-9);
    EXPECT_NEAR((plate.unprojected[0].easting + plate.unprojected[1].easting) / 2, 100045, 1e-9);
    EXPECT_NEAR((plate.unprojected[0].northing + plate.unprojected[1].northing) / 2, 5000060, 1e-9);
    EXPECT_EQ(o.crossScale, -2);  // untouched
    EXPECT_GT(o.lineScale, 0.9);

    plate.unprojected.clear();
    const CGridPoint p3 = PointOn(plate, 100150, 5000200);  // 250 m: end to end
    EXPECT_EQ(Compute(plate, kLineScaleRequest, p1, p3, o), kLineScaleResult);
    ASSERT_EQ(plate.unprojected.size(), 2u);
    EXPECT_EQ(plate.unprojected[0].easting, 100000);
    EXPECT_EQ(plate.unprojected[1].northing, 5000200);
}

TEST_F(NumericCorrections, ThresholdsFollowTheSurveyUnit)
{
    // With feet current: L = 328.08 ft, and a line is short below
    // 2L − 6.56 ft = 649.6 ft.
    const Zav::suite::ScopedUnitState feet(kUnitFoot);
    auto wgs = Wgs84();
    RecordingPlate plate(wgs.get());
    Outputs o;
    const CGridPoint p1 = PointOn(plate, 0, 1000);
    Compute(plate, kLineScaleRequest, p1, PointOn(plate, 600, 1000), o);
    ASSERT_EQ(plate.unprojected.size(), 2u);
    EXPECT_NEAR(Distance(plate.unprojected[0], plate.unprojected[1]), 200 / 0.3048, 1e-9);
    plate.unprojected.clear();
    Compute(plate, kLineScaleRequest, p1, PointOn(plate, 700, 1000), o);
    ASSERT_EQ(plate.unprojected.size(), 2u);
    EXPECT_NEAR(Distance(plate.unprojected[0], plate.unprojected[1]), 700, 1e-9);
}

TEST_F(NumericCorrections, RequestsAndResultBits)
{
    auto wgs = Wgs84();
    auto utm = Make(1, Parameters(0, 3, 500000, 0, 0.9996), wgs.get());
    CGridPoint p1(utm.get()), p2(utm.get());
    p1.SetEasting(600000);
    p1.SetNorthing(5760000);
    p2.SetEasting(610000);
    p2.SetNorthing(5765000);
    const struct {
        unsigned flags;
        int result;
    } cases[] = {
        {0x20, 0x31}, {0x10, 0x30}, {0x80, 0xC1}, {0x1, 0x1}, {0x2, 0x2}, {0x3, 0x3}, {0xA3, 0xF3}, {0x4, 0},
    };
    for (const auto& c : cases) {
        Outputs o;
        EXPECT_EQ(Compute(*utm, c.flags, p1, p2, o), c.result) << std::hex << c.flags;
        // Only what the result announces is written.
        EXPECT_EQ(o.lineScale != -1, (c.result & 1) != 0) << std::hex << c.flags;
        EXPECT_EQ(o.crossScale != -2, (c.result & 2) != 0) << std::hex << c.flags;
        EXPECT_EQ(o.convergence1 != -3, (c.result & 0x30) != 0) << std::hex << c.flags;
        EXPECT_EQ(o.arcToChord1 != -4, (c.flags & 0x20) != 0) << std::hex << c.flags;
        EXPECT_EQ(o.convergence2 != -5, (c.result & 0xC0) != 0) << std::hex << c.flags;
    }
    // Flags 0 and identical points: 0, nothing written.
    Outputs o;
    EXPECT_EQ(Compute(*utm, 0, p1, p2, o), 0);
    EXPECT_EQ(Compute(*utm, 0xFF, p1, p1, o), 0);
    EXPECT_EQ(o.lineScale, -1);
    EXPECT_EQ(o.convergence1, -3);
    EXPECT_EQ(o.arcToChord2, -6);
    EXPECT_EQ(utm->GetLineScaleFactor(p1, p1), 1.0);
}

TEST_F(NumericCorrections, AgreeWithTheClosedFormsOfTransverseMercator)
{
    auto wgs = Wgs84();
    auto utm = Make(1, Parameters(0, 3, 500000, 0, 0.9996), wgs.get());
    const CGeographicPoint a(52 * kDeg, 5 * kDeg, 0), b(52.1 * kDeg, 5.2 * kDeg, 0);
    CGridPoint p1(utm.get()), p2(utm.get());
    utm->Forward(a, p1);
    utm->Forward(b, p2);
    Outputs o;
    Compute(*utm, 0xA3, p1, p2, o);
    EXPECT_NEAR(o.convergence1, utm->GetConvergence(a), 1e-6);
    EXPECT_NEAR(o.convergence2, utm->GetConvergence(b), 1e-6);
    // The line scale lies between the point scales at its ends; across the
    // line the scale of a conformal projection is the same.
    const double k1 = utm->GetPointScaleFactor(a), k2 = utm->GetPointScaleFactor(b);
    EXPECT_GT(o.lineScale, std::min(k1, k2) - 1e-7);
    EXPECT_LT(o.lineScale, std::max(k1, k2) + 1e-7);
    EXPECT_NEAR(o.crossScale, (k1 + k2) / 2, 1e-6);
    // Arc-to-chord corrections of a 16 km line: small, opposite at the ends.
    EXPECT_LT(std::fabs(o.arcToChord1), 1e-4);
    EXPECT_NEAR(o.arcToChord1, -o.arcToChord2, 1e-5);
    EXPECT_NEAR(utm->GetLineScaleFactor(p1, p2), o.lineScale, 1e-12);
}

TEST_F(NumericCorrections, ConvergenceAlongGridSouthIsPi)
{
    auto wgs = Wgs84();
    RecordingPlate plate(wgs.get());
    RecordingPlate flipped(wgs.get(), true);
    const CGeographicPoint p(0.5, 0.1, 0);
    EXPECT_EQ(plate.GetConvergence(p), 0);
    EXPECT_EQ(flipped.GetConvergence(p), kPi);
    CGridPoint g(&flipped);
    flipped.Forward(p, g);
    Outputs o;
    EXPECT_EQ(Compute(flipped, kConvergence1Request, g, PointOn(flipped, g.GetEasting() + 1000, g.GetNorthing()), o),
              kConvergence1Result);
    EXPECT_EQ(o.convergence1, kPi);
}

TEST_F(NumericCorrections, PointScaleOfThePlate)
{
    // The plate's point scale north-south is R over the meridian radius.
    auto wgs = Wgs84();
    RecordingPlate plate(wgs.get());
    const double phi = 0.6;
    EXPECT_NEAR(plate.GetPointScaleFactor(CGeographicPoint(phi, 0.2, 0)),
                6371000 / wgs->GetMeridianRadius(std::sin(phi)), 1e-8);
}

} // namespace

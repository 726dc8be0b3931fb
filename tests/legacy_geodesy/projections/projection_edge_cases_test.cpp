// The guards and special cases of the Mercator, oblique Mercator, conic,
// azimuthal, tangent-plane, New Zealand and equirectangular projections of
// the legacy factory, and the closed-form convergences against the numeric
// one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/projections/proj_albers.h"
#include "legacy_geodesy/projections/proj_lambert1.h"
#include "legacy_geodesy/projections/proj_lambert2.h"
#include "legacy_geodesy/projections/proj_lambert_azimuthal.h"
#include "legacy_geodesy/projections/proj_mercator.h"
#include "legacy_geodesy/projections/proj_nzmg.h"
#include "legacy_geodesy/projections/proj_obl_mercator.h"
#include "legacy_geodesy/projections/proj_rectangular.h"
#include "legacy_geodesy/projections/proj_stereo.h"
#include "legacy_geodesy/projections/proj_tangent.h"
#include "tests/legacy_geodesy/projections/projection_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_projection_test;

// Drives projections built by Make through inputs where a formula degenerates or a given parameter
// is replaced by another. Parameters takes the origin in degrees, then false easting, false
// northing and scale, and last two numbers passed on as they are, whose meaning depends on the
// type: parallels or azimuths in radians, a height and a turn, or a parallel and a radius. The
// tests read back stored or printed values and convert points with Forward and Inverse. Some
// closed-form results are held against the numeric versions in the base class CProjection.
class RemainingProjections : public zav_test::LegacyGeodesyTest {
protected:
    // The projections get plain pointers to these spheroids. As fixture members they outlive the
    // projections, which are locals of the tests.
    std::unique_ptr<CSpheroid> wgs84_ = Wgs84();
    // Semi-major axis 6378388 and inverse flattening 297; used for the Belgian and New Zealand
    // grids and the convergence comparison.
    std::unique_ptr<CSpheroid> international_ =
        std::make_unique<CSpheroid>("International 1924", 6378388, 0, 297, 1.0, 1.0);
};

// Every type of the factory gives an object of the right name.
TEST_F(RemainingProjections, EveryTypeGivesAnObject)
{
    const struct {
        int type;
        const char* name;
    } kTypes[] = {
        {5, "Lambert Conic Conformal (One Standard Parallel)"},
        {6, "Lambert Conic Conformal (Two Standard Parallels)"},
        {7, "Mercator"},
        {9, "Hotine Oblique Mercator (Variant B)"},
        {10, "North Polar Stereographic"},
        {11, "New Zealand Map Grid"},
        {12, "Tangent Plane"},
        {13, "Hotine Oblique Mercator (Variant A)"},
        {14, "Oblique Stereographic"},
        {15, "Equirectangular (Spherical Earth)"},
        {16, "Equirectangular (Spherical Earth)"},
        {18, "Lambert Azimuthal Equal Area"},
        {19, "Albers Equal Area"},
        {20, "Lambert Conic Conformal (1SP West Orientated)"},
        {21, "Lambert Conic Conformal (2SP Belgium)"},
        {22, "Lambert Conic Conformal (2SP Michigan)"},
    };
    for (const auto& t : kTypes) {
        // One set of numbers has to suit every type. The last two serve as parallels for the cones
        // and as azimuths for types 9 and 13; a positive sixth value makes type 10 the north polar
        // form, and a nonzero one keeps types 15 and 16 from being the plate carrée.
        auto projection = Make(t.type, Parameters(40, 10, 0, 0, 1, 30 * kDeg, 50 * kDeg), wgs84_.get());
        // An ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(projection, nullptr) << t.type;
        EXPECT_STREQ(projection->GetName(), t.name) << t.type;
    }
    // Also covers the types that the table leaves out, such as 1 to 4 and 23, for which only a
    // non-null object is asked.
    for (int type = 1; type <= 23; ++type)
        EXPECT_NE(Make(type, Parameters(40, 10, 0, 0, 1, 30 * kDeg, 50 * kDeg), wgs84_.get()), nullptr) << type;
}

TEST_F(RemainingProjections, MercatorLatitudeOfTrueScale)
{
    // With a scale of 1 the latitude 40 is taken as the latitude of true scale, and the origin
    // latitude becomes 0.
    auto projection = Make(7, Parameters(40, 10, 500000, 0, 1.0), wgs84_.get());
    const auto& mercator = dynamic_cast<const ProjMercator&>(*projection);
    const double e2 = wgs84_->GetEccentricitySquared();
    const double s = std::sin(40 * kDeg);
    EXPECT_EQ(projection->GetOriginLatitude(), 0);
    // The expected value is the radius of the parallel at 40°, about 4892.7 km in place of the
    // equatorial 6378.137 km.
    EXPECT_NEAR(mercator.GetRadiusScale(), 6378137 * std::cos(40 * kDeg) / std::sqrt(1 - e2 * s * s), 1e-6);
    // The point scale uses the stored k0 (1), not the scale at 40°.
    CGeographicPoint at40(wgs84_.get());
    at40.SetLatitude(40 * kDeg);
    at40.SetLongitude(10 * kDeg);
    // This is the scale of a Mercator that is true at the equator, about 1.3036 at 40°, although
    // the coordinates themselves are true there.
    EXPECT_NEAR(projection->GetPointScaleFactor(at40), std::sqrt(1 - e2 * s * s) / std::cos(40 * kDeg), 1e-12);
    // The equator stays on the false northing.
    EXPECT_NEAR(Forward(*projection, 0, 10 * kDeg).northing, 0, 1e-6);
    std::ostringstream text;
    projection->PrintParameters(text);
    EXPECT_NE(text.str().find("Latitude of origin:    0:00:00.0000N\n"), std::string::npos) << text.str();
}

TEST_F(RemainingProjections, MercatorOriginMapsOntoTheFalseOrigin)
{
    // Here, with scale 0.9996, latitude 10 acts as an origin and not as a latitude of true scale.
    auto projection = Make(7, Parameters(10, 20, 1000, 2000, 0.9996), wgs84_.get());
    const Grid g = Forward(*projection, 10 * kDeg, 20 * kDeg);
    EXPECT_EQ(g.easting, 1000);
    EXPECT_NEAR(g.northing, 2000, 1e-9);
    // The printed false northing is the replaced one.
    EXPECT_LT(projection->GetFalseNorthing(), 2000 - 1e6);
    // Meridians are parallel vertical lines in this projection, so the convergence is 0 away from
    // the central meridian too.
    EXPECT_EQ(projection->GetConvergence(CGeographicPoint(40 * kDeg, 30 * kDeg, 0)), 0);
}

TEST_F(RemainingProjections, ObliqueMercatorCentreAtThePoleAndAzimuthOfNinety)
{
    auto polar = Make(13, Parameters(90, 0, 0, 0, 1, 30 * kDeg, 30 * kDeg), wgs84_.get());
    // The centre is held 2e-5 rad short of the pole, since π/2 - 0.00002 = 1.5707763267948966. At
    // the pole itself cos φ is 0 and the constants of the projection would need a division by it.
    EXPECT_EQ(polar->GetOriginLatitude(), 1.5707763267948966);
    EXPECT_NEAR(polar->GetOriginLatitude() / kDeg, 89.99885, 1e-5);
    // A pole maps as 89.99885° and stays finite.
    const Grid pole = Forward(*polar, kPi / 2, 0);
    EXPECT_TRUE(std::isfinite(pole.easting) && std::isfinite(pole.northing));

    auto b = Make(9, Parameters(47.1443937, 19.0485718, 650000, 200000, 0.99993, kPi / 2, kPi / 2), wgs84_.get());
    const auto& hotine = dynamic_cast<const ProjOblMercator&>(*b);
    // At an azimuth of 90° the arctangent in the centre offset reaches its limit of π/2, which
    // leaves A′·π/2.
    EXPECT_NEAR(hotine.GetCentreOffset(), hotine.GetAPrime() * kPi / 2, 1e-6);
    // The centre maps onto the false origin.
    const Grid centre = Forward(*b, 47.1443937 * kDeg, 19.0485718 * kDeg);
    EXPECT_NEAR(centre.easting, 650000, 1e-3);
    EXPECT_NEAR(centre.northing, 200000, 1e-3);
    // A southern centre mirrors the sign of u_c.
    auto south = Make(9, Parameters(-30, 10, 0, 0, 1, 40 * kDeg, 40 * kDeg), wgs84_.get());
    // If the offset did not follow the hemisphere, the centre would miss the false origin by twice
    // its size, which the two checks below would show.
    EXPECT_LT(dynamic_cast<const ProjOblMercator&>(*south).GetCentreOffset(), 0);
    const Grid southCentre = Forward(*south, -30 * kDeg, 10 * kDeg);
    EXPECT_NEAR(southCentre.easting, 0, 1e-3);
    EXPECT_NEAR(southCentre.northing, 0, 1e-3);
}

TEST_F(RemainingProjections, WestOrientatedLambertNegatesEastings)
{
    // The test point lies about 79 km east of the central meridian. Eastings grow westwards here,
    // so it gets roughly 100000 - 79000 = 21000.
    auto west = Make(20, Parameters(45, 0, 100000, 0, 1, 45 * kDeg), wgs84_.get());
    const Grid east = Forward(*west, 45 * kDeg, 1 * kDeg);
    EXPECT_LT(east.easting, 100000);
    // The false easting is stored negated, so that turning the sign of the whole sum gives the
    // right easting: -(-100000 + 79000) = 21000. The printed text shows the stored sign.
    EXPECT_EQ(west->GetFalseEasting(), -100000);
    std::ostringstream text;
    west->PrintParameters(text);
    EXPECT_NE(text.str().find("False Easting:        -100000\n"), std::string::npos) << text.str();
    const Geo back = Inverse(*west, east.easting, east.northing);
    EXPECT_NEAR(back.latitude, 45 * kDeg, 1e-11);
    EXPECT_NEAR(back.longitude, 1 * kDeg, 1e-11);
}

TEST_F(RemainingProjections, MichiganAndBelgianForms)
{
    auto michigan = Make(22, Parameters(43, -84, 0, 0, 0.5, 44 * kDeg, 45 * kDeg), wgs84_.get());
    // The 0.5 passed in is ignored; this form has its own fixed factor of 1.0000382.
    EXPECT_EQ(michigan->GetScaleFactor(), 1.0000382);
    std::ostringstream text;
    michigan->PrintParameters(text);
    // The stream prints six significant digits, which rounds 1.0000382 to 1.00004.
    EXPECT_NE(text.str().find("Scale factor:         1.00004\n"), std::string::npos) << text.str();

    auto belgium = Make(21, Parameters(90, 4.367486667, 150000.013, 5400088.438, 1, 51.16666723 * kDeg,
                                       49.8333339 * kDeg),
                        international_.get());
    // On the central meridian Δλ is 0, so the only angle left is the constant γ0 of the Belgian
    // form.
    const Grid onMeridian = Forward(*belgium, 50.5 * kDeg, 4.367486667 * kDeg);
    const double r = 5400088.438 + dynamic_cast<const ProjLambert1&>(*belgium).GetApexRadius() - onMeridian.northing;
    // r cos γ0 is the apex distance along grid north; the easting is r·sin(−γ0).
    const double gamma0 = 0.0001420431363598774;
    EXPECT_NEAR(onMeridian.easting, (r / std::cos(gamma0)) * std::sin(-gamma0) + 150000.013, 1e-6);
}

TEST_F(RemainingProjections, TwoParallelsOnOneEqualTheOneParallelForm)
{
    auto one = Make(5, Parameters(44, 3, 700000, 6600000, 0.9996, 44 * kDeg), wgs84_.get());
    // With both parallels at 44° the usual quotient for the cone constant is 0 / 0, so the
    // one-parallel value has to be used. The comparisons are exact because both forms should then
    // run through the same numbers.
    auto two = Make(6, Parameters(44, 3, 700000, 6600000, 0.9996, 44 * kDeg, 44 * kDeg), wgs84_.get());
    for (double lat : {30.0, 44.0, 60.0}) {
        const Grid a = Forward(*one, lat * kDeg, 7 * kDeg);
        const Grid b = Forward(*two, lat * kDeg, 7 * kDeg);
        EXPECT_EQ(a.easting, b.easting);
        EXPECT_EQ(a.northing, b.northing);
    }
}

TEST_F(RemainingProjections, ConicApexInvertsToThePoleOfTheCone)
{
    auto north = Make(6, Parameters(40, 0, 0, 0, 1, 35 * kDeg, 45 * kDeg), wgs84_.get());
    const double apexNorth = dynamic_cast<const ProjLambert1&>(*north).GetApexRadius();
    // The point lies 0.5 m off the apex on each axis, about 0.7 m in all, and is still answered as
    // exactly the pole.
    EXPECT_EQ(Inverse(*north, 0.5, apexNorth - 0.5).latitude, kPi / 2);
    auto south = Make(6, Parameters(-40, 0, 0, 0, 1, -35 * kDeg, -45 * kDeg), wgs84_.get());
    const double apexSouth = dynamic_cast<const ProjLambert1&>(*south).GetApexRadius();
    // The apex radius carries a sign: used directly as a northing it leads to the southern apex.
    // Adding 0.5 steps back towards the map, as subtracting it does in the north.
    EXPECT_EQ(Inverse(*south, 0.5, apexSouth + 0.5).latitude, -kPi / 2);
    // A southern cone converts both ways away from its apex.
    const Grid g = Forward(*south, -50 * kDeg, 12 * kDeg);
    const Geo back = Inverse(*south, g.easting, g.northing);
    EXPECT_NEAR(back.latitude, -50 * kDeg, 1e-11);
    EXPECT_NEAR(back.longitude, 12 * kDeg, 1e-11);
}

// γ = n·Δλ − γ0 agrees with the numeric convergence for northern and
// southern cones and the Belgian grid, on both sides of the equator.
TEST_F(RemainingProjections, LambertConvergenceAgreesWithTheNumericOne)
{
    struct Cone {
        const char* name;
        int type;
        std::array<double, 7> parameters;
    };
    const Cone cones[] = {
        {"northern", 6, Parameters(40, 10, 0, 0, 1, 35 * kDeg, 45 * kDeg)},
        {"southern", 6, Parameters(-40, 10, 0, 0, 1, -35 * kDeg, -45 * kDeg)},
        {"Belgium", 21, Parameters(90, 4.367486667, 150000.013, 5400088.438, 1, 51.16666723 * kDeg,
                                   49.8333339 * kDeg)},
    };
    for (const Cone& cone : cones) {
        auto projection = Make(cone.type, cone.parameters, international_.get());
        // Already in radians, because Parameters converts the origin from degrees.
        const double lambda0 = cone.parameters[1];
        // Differences as wide as 100° bring out an error in n: for the northern cone n is about
        // 0.64, so γ is near 64° there, far from Δλ itself.
        for (double dLambda : {-100.0, -30.0, 30.0, 100.0}) {
            for (double lat : {-20.0, 20.0}) {
                CGeographicPoint p(international_.get());
                p.SetLatitude(lat * kDeg);
                p.SetLongitude(lambda0 + dLambda * kDeg);
                const double closed = projection->GetConvergence(p);
                // The qualified name bypasses the override and runs the numeric version of the
                // base class on the same object.
                const double numeric = projection->CProjection::GetConvergence(p);
                EXPECT_NEAR(closed, numeric, 1e-7) << cone.name << " Δλ " << dLambda << " φ " << lat;
            }
        }
    }
}

TEST_F(RemainingProjections, AlbersGuards)
{
    // Equal parallels make the quotient for the cone constant 0 / 0. The projection then stays
    // inactive, and Forward and Inverse return without touching their outputs.
    auto equal = Make(19, Parameters(0, 132, 0, 0, 1, -20 * kDeg, -20 * kDeg), wgs84_.get());
    CGeographicPoint p(wgs84_.get());
    p.SetLatitude(-30 * kDeg);
    p.SetLongitude(140 * kDeg);
    // Unusual starting values, so that a stray write, even of zeros, is noticed.
    CGridPoint untouched(12.5, 34.5, 7);
    equal->Forward(p, untouched);
    EXPECT_EQ(untouched.GetEasting(), 12.5);
    EXPECT_EQ(untouched.GetNorthing(), 34.5);
    CGeographicPoint geo(0.25, 0.5, 3);
    equal->Inverse(CGridPoint(100, 200, 0), geo);
    EXPECT_EQ(geo.GetLatitude(), 0.25);
    EXPECT_EQ(geo.GetLongitude(), 0.5);

    auto albers = Make(19, Parameters(0, 132, 0, 0, 1, -18 * kDeg, -36 * kDeg), wgs84_.get());
    auto& cone = dynamic_cast<ProjAlbers&>(*albers);
    ASSERT_TRUE(cone.IsActive());
    // The apex lies ρ0 north of the false origin (south for a southern cone).
    const Geo apex = Inverse(*albers, 0, cone.GetApexRadius());
    EXPECT_NEAR(apex.latitude, 0, 1e-12);  // the origin latitude
    EXPECT_NEAR(apex.longitude, 132 * kDeg, 1e-12);
}

TEST_F(RemainingProjections, PolarStereographicScaleAndOrigin)
{
    // The sign of the standard parallel picks the pole: -71° makes this the southern form, and the
    // origin latitude of -10° is replaced by -90°.
    auto south = Make(10, Parameters(-10, 70, 6000000, 6000000, 1, -71 * kDeg), wgs84_.get());
    EXPECT_EQ(south->GetOriginLatitude(), -kPi / 2);
    EXPECT_STREQ(south->GetName(), "South Polar Stereographic");
    // The given scale of 1 applies at 71° south; what is stored is the smaller scale at the pole
    // that yields it.
    EXPECT_NEAR(south->GetScaleFactor(), 0.97276901, 1e-8);
    std::ostringstream text;
    south->PrintParameters(text);
    EXPECT_NE(text.str().find("Scale factor:         0.972769\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Latitude of origin:   90:00:00.0000S\n"), std::string::npos) << text.str();

    auto north = Make(10, Parameters(0, 0, 0, 0, 0.994, kPi / 2), wgs84_.get());
    EXPECT_EQ(north->GetOriginLatitude(), kPi / 2);
    // With the standard parallel at the pole itself there is nothing to convert, and the given
    // 0.994 is kept.
    EXPECT_EQ(north->GetScaleFactor(), 0.994);
    EXPECT_STREQ(north->GetName(), "North Polar Stereographic");
}

// A point across the equator from the pole lies beyond the equator's image
// and inverts to itself, in both polar aspects.
TEST_F(RemainingProjections, PolarStereographicAcrossTheEquator)
{
    const struct {
        double standardParallel;
        double poleSide, farSide;
    } kAspects[] = {{kPi / 2, 30, -30}, {-kPi / 2, -30, 30}};
    for (const auto& aspect : kAspects) {
        auto projection = Make(10, Parameters(0, 0, 0, 0, 0.994, aspect.standardParallel), wgs84_.get());
        const Grid near = Forward(*projection, aspect.poleSide * kDeg, 20 * kDeg);
        const Grid far = Forward(*projection, aspect.farSide * kDeg, 20 * kDeg);
        // The false origin is 0, 0, so hypot is the distance from the pole. On a sphere it grows
        // with tan((90° - φ) / 2), from 0.577 at 30° to 1.732 at -30° in the northern aspect,
        // about three times as far.
        EXPECT_GT(std::hypot(far.easting, far.northing), std::hypot(near.easting, near.northing));
        const Geo back = Inverse(*projection, far.easting, far.northing);
        EXPECT_NEAR(back.latitude, aspect.farSide * kDeg, 1e-10);
        EXPECT_NEAR(back.longitude, 20 * kDeg, 1e-10);
        // The point scale grows on the far side too, as a conformal map must.
        CGeographicPoint p(wgs84_.get());
        p.SetLatitude(aspect.farSide * kDeg);
        p.SetLongitude(20 * kDeg);
        // The base class measures the scale numerically, which gives a reference independent of
        // the closed form.
        EXPECT_NEAR(projection->GetPointScaleFactor(p), projection->CProjection::GetPointScaleFactor(p), 1e-6);
    }
}

TEST_F(RemainingProjections, LambertAzimuthalNearThePoleIsPolar)
{
    auto projection = Make(18, Parameters(89.9999, 0, 0, 0, 1), wgs84_.get());
    // A centre 0.0001° from the pole, about 11 m, is moved onto it exactly, because the oblique
    // formulas divide by the cosine of the centre latitude.
    EXPECT_EQ(projection->GetOriginLatitude(), kPi / 2);
    EXPECT_EQ(dynamic_cast<const ProjLambert&>(*projection).GetVariant(), ProjLambert::kNorthPolar);
    const Grid g = Forward(*projection, 60 * kDeg, 30 * kDeg);
    const Geo back = Inverse(*projection, g.easting, g.northing);
    EXPECT_NEAR(back.latitude, 60 * kDeg, 1e-10);
    EXPECT_NEAR(back.longitude, 30 * kDeg, 1e-10);
    auto south = Make(18, Parameters(-90, 0, 0, 0, 1), wgs84_.get());
    EXPECT_EQ(south->GetOriginLatitude(), -kPi / 2);
    const Grid s = Forward(*south, -60 * kDeg, 30 * kDeg);
    const Geo sBack = Inverse(*south, s.easting, s.northing);
    EXPECT_NEAR(sBack.latitude, -60 * kDeg, 1e-10);
    EXPECT_NEAR(sBack.longitude, 30 * kDeg, 1e-10);
}

TEST_F(RemainingProjections, TangentPlane)
{
    const double h0 = 25;
    // For this type the last two parameters are the height of the plane's origin and its turn, so
    // a point at height 100 over the origin comes out at 100 - 25 = 75.
    auto projection = Make(12, Parameters(52, 5, 0, 0, 1, h0, 0), wgs84_.get());
    CGeographicPoint origin(wgs84_.get());
    origin.SetLatitude(52 * kDeg);
    origin.SetLongitude(5 * kDeg);
    origin.SetHeight(100);
    // The cast selects the spheroid constructor; a bare nullptr would fit the projection
    // constructor as well.
    CGridPoint out(static_cast<CSpheroid*>(nullptr));
    projection->Forward(origin, out);
    EXPECT_NEAR(out.GetEasting(), 0, 1e-6);
    EXPECT_NEAR(out.GetNorthing(), 0, 1e-6);
    EXPECT_NEAR(out.GetHeight(), 100 - h0, 1e-6);

    // 1 km north along the meridian from an origin at sea level: the chord
    // is a little shorter than the arc and dips below the plane.
    auto seaLevel = Make(12, Parameters(52, 5, 0, 0, 1, 0, 0), wgs84_.get());
    double dPhi = 1000 / wgs84_->GetMeridianRadius(std::sin(52 * kDeg));
    // The arc's middle depends on dPhi, which depends on the radius there. The radius hardly
    // changes over 1 km, so three rounds settle it.
    for (int i = 0; i < 3; ++i)  // the meridian radius of the arc's middle
        dPhi = 1000 / wgs84_->GetMeridianRadius(std::sin(52 * kDeg + dPhi / 2));
    CGeographicPoint north(origin);
    north.SetLatitude(52 * kDeg + dPhi);
    // The copy brought along the origin's height of 100, which would hide the dip below the plane.
    north.SetHeight(0);
    seaLevel->Forward(north, out);
    // The chord loses only about 4 µm, s³ / 6R², while the dip is about 8 cm, s² / 2R = 1e6 / (2 ·
    // 6.375e6).
    EXPECT_LT(out.GetNorthing(), 1000);
    EXPECT_GT(out.GetNorthing(), 999.999);
    EXPECT_NEAR(out.GetEasting(), 0, 1e-6);
    EXPECT_LT(out.GetHeight(), 0);
    EXPECT_GT(out.GetHeight(), -0.2);
    CGeographicPoint back(static_cast<CSpheroid*>(nullptr));
    // Inverse has to replace the whole point: it attaches the spheroid to an object that had none
    // and clears the name set here.
    back.SetName("to be cleared");
    seaLevel->Inverse(out, back);
    EXPECT_NEAR(back.GetLatitude(), north.GetLatitude(), 1e-11);
    EXPECT_NEAR(back.GetHeight(), 0, 1e-6);
    EXPECT_EQ(back.GetDatum(), wgs84_.get());
    EXPECT_EQ(back.GetName(), nullptr);

    // Scaled and turned, the line corrections answer the constants.
    auto turned = Make(12, Parameters(52, 5, 10, 20, 0.9996, h0, 0.1), wgs84_.get());
    // None of the expected results is -1, so each output is shown to be written, even though the
    // first argument of the call is 0.
    double v[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(turned->ComputeLineCorrections(0, out, out, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0xF3);
    EXPECT_EQ(v[0], 0.9996);
    EXPECT_EQ(v[1], 0.9996);
    EXPECT_EQ(v[2], 0.1);
    EXPECT_EQ(v[3], 0);
    EXPECT_EQ(v[4], 0.1);
    EXPECT_EQ(v[5], 0);
    EXPECT_EQ(turned->GetConvergence(origin), 0.1);
    projection = std::move(turned);
    // Here false origin, scale, turn and origin height are all in play at once, so Inverse has to
    // undo each of them.
    projection->Forward(north, out);
    projection->Inverse(out, back);
    EXPECT_NEAR(back.GetLatitude(), north.GetLatitude(), 1e-11);
    EXPECT_NEAR(back.GetLongitude(), north.GetLongitude(), 1e-11);
    EXPECT_NEAR(back.GetHeight(), north.GetHeight(), 1e-6);
}

TEST_F(RemainingProjections, NewZealandMapGrid)
{
    auto projection = Make(11, Parameters(-41, 173, 2510000, 6023150, 1), international_.get());
    const Grid origin = Forward(*projection, -41 * kDeg, 173 * kDeg);
    EXPECT_NEAR(origin.easting, 2510000, 1e-6);
    EXPECT_NEAR(origin.northing, 6023150, 1e-6);
    const Grid g = Forward(*projection, -40 * kDeg, 175 * kDeg);
    // One degree north and two degrees east of the origin: 170778.57 m of easting and 109078.08 m
    // of northing beyond the false origin.
    EXPECT_NEAR(g.easting, 2680778.57, 0.01);
    EXPECT_NEAR(g.northing, 6132228.08, 0.01);
    // The first entry spells out std::pair so that the type of the list can be deduced. The other
    // two points lie 6.5° north and 5.6° south of the origin, where a series about the origin is
    // under more strain.
    for (const auto& [lat, lon] : {std::pair{-40.0, 175.0}, {-34.5, 172.7}, {-46.6, 168.3}}) {
        const Grid there = Forward(*projection, lat * kDeg, lon * kDeg);
        const Geo back = Inverse(*projection, there.easting, there.northing);
        EXPECT_NEAR(back.latitude, lat * kDeg, 1e-9);
        EXPECT_NEAR(back.longitude, lon * kDeg, 1e-9);
    }
}

TEST_F(RemainingProjections, EquirectangularVariantsAndRadius)
{
    const double R = ProjRectangular::kDefaultRadius;
    // A parallel of 0 selects the plate carrée, and a radius of -1 is not above 0, so the default
    // stays.
    auto plate = Make(15, Parameters(0, 0, 0, 0, 1, 0, -1), wgs84_.get());
    // The literal is split because e is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    EXPECT_STREQ(plate->GetName(), "Plate Carr\xE9" "e (Spherical Earth)");
    EXPECT_EQ(dynamic_cast<const ProjRectangular&>(*plate).GetRadius(), R);
    EXPECT_NEAR(Forward(*plate, 0, 1).easting, R, 1e-6);

    auto equi = Make(16, Parameters(10, 20, 100, 200, 0.5, 0.5), wgs84_.get());
    EXPECT_STREQ(equi->GetName(), "Equirectangular (Spherical Earth)");
    const Grid g = Forward(*equi, 10 * kDeg, 20 * kDeg + 0.01);
    // The scale 0.5 and the cosine of the parallel, 0.5 rad, both shorten the easting. The point
    // is on the origin latitude, so the northing is just the false one.
    EXPECT_NEAR(g.easting, 100 + R * 0.5 * std::cos(0.5) * 0.01, 1e-6);
    EXPECT_NEAR(g.northing, 200, 1e-9);
    const Geo back = Inverse(*equi, g.easting, g.northing);
    EXPECT_NEAR(back.longitude, 20 * kDeg + 0.01, 1e-12);

    // A magnitude of 90 or more (radians) is the plate carrée; a radius
    // above 0 replaces the default; types 15 and 16 are one class.
    auto ninety = Make(16, Parameters(0, 0, 0, 0, 1, -90, 6378137), wgs84_.get());
    EXPECT_EQ(dynamic_cast<const ProjRectangular&>(*ninety).GetVariant(), ProjRectangular::kPlateCarree);
    EXPECT_EQ(dynamic_cast<const ProjRectangular&>(*ninety).GetRadius(), 6378137);
    auto fifteen = Make(15, Parameters(10, 20, 100, 200, 0.5, 0.5, 6000000), wgs84_.get());
    auto sixteen = Make(16, Parameters(10, 20, 100, 200, 0.5, 0.5, 6000000), wgs84_.get());
    std::ostringstream a, b;
    fifteen->PrintParameters(a);
    sixteen->PrintParameters(b);
    EXPECT_EQ(a.str(), b.str());
    EXPECT_EQ(Forward(*fifteen, 0.3, 0.7).easting, Forward(*sixteen, 0.3, 0.7).easting);

    ProjRectangular direct(wgs84_.get());
    // Values that are not above 0 are ignored and leave the radius as it was.
    direct.SetRadius(0);
    direct.SetRadius(-5);
    EXPECT_EQ(direct.GetRadius(), R);
}

// Degenerate parameters give the guards or non-finite numbers, never a hang
// or a crash.
TEST_F(RemainingProjections, DegenerateParametersNeverHang)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int type = 1; type <= 23; ++type) {
        // The NaN set is written as a plain array, so NaN stands in all seven places. The others
        // combine poles, a scale of 0 and parallels of 0 or 90°, which turn denominators to 0.
        for (const auto& parameters :
             {Parameters(90, 0, 0, 0, 0, kPi / 2, kPi / 2), Parameters(0, 0, 0, 0, 0, 0, 0),
              std::array<double, 7>{nan, nan, nan, nan, nan, nan, nan}, Parameters(-90, 180, 0, 0, 1, -kPi / 2, 0)}) {
            auto projection = Make(type, parameters, wgs84_.get());
            ASSERT_NE(projection, nullptr) << type;
            // The results are not checked, since reaching the end is the test. Comparisons with
            // NaN are false, so an iteration that waits for a difference to fall below a tolerance
            // would never stop without a limit on its rounds.
            const Grid g = Forward(*projection, 45 * kDeg, 10 * kDeg);
            // g may itself hold infinities or NaN by now, which makes it a further hard input for
            // Inverse.
            Inverse(*projection, g.easting, g.northing);
            Inverse(*projection, nan, nan);
            Forward(*projection, nan, nan);
        }
    }
}

} // namespace

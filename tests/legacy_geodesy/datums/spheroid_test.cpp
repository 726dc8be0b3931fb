// CSpheroid: construction in the survey unit (metre and foot surveys, the
// GIGS ellipsoids given in kilometres and US survey feet), the figure tests,
// the geographic/geocentric conversions against the GIGS 5201 series, the
// polar case, longitude folding and copies that share grid and meridian.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/setup_records.h"
#include "platform/suite/unit_library.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using Spheroid = zav_test::LegacyGeodesyTest;
using Zav::geo2::test::find_gigs_file;
using Zav::geo2::test::gigs_file;

// Builds spheroids from axes, inverse flattening and unit factors, compares their derived figures,
// then uses them as datums to convert points both ways. The survey unit at the moment of
// construction decides the unit of the stored axes unless a target factor is given, so a unit
// state has to be set before the spheroid is built. Points refer to their datum by pointer, and
// the local spheroids must outlive them. Expected values come from closed formulas or from the
// GIGS files, whose tests are skipped if the data is absent.
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84InvF = 298.257223563;
constexpr double kWgs84SemiMinor = 6356752.314245179;
constexpr double kRadiansPerDegree = M_PI / 180.0;

// The final 0 asks for the survey unit in force, so the axes come out in metres or in feet
// depending on the state at the call.
CSpheroid Wgs84() { return CSpheroid("WGS 84", kWgs84A, 0.0, kWgs84InvF, 1.0, 0.0); }

TEST_F(Spheroid, Wgs84InAMetreAndAFootSurvey)
{
    Zav::suite::ScopedUnitState metres(kUnitMeter);
    const CSpheroid s = Wgs84();
    EXPECT_STREQ(s.GetName(), "WGS 84");
    EXPECT_DOUBLE_EQ(s.GetSemiMajorAxis(), kWgs84A);
    EXPECT_NEAR(s.GetSemiMinorAxis(), kWgs84SemiMinor, 1e-6);
    EXPECT_DOUBLE_EQ(s.GetFlattening(), 1.0 / kWgs84InvF);
    // With f = 1 / 298.257223563 = 0.00335281, e² = 2f - f² gives 0.00669438, and e'² = e² / (1 -
    // e²) gives 0.00673950.
    EXPECT_NEAR(s.GetEccentricitySquared(), 0.00669437999014, 1e-14);
    EXPECT_NEAR(s.GetSecondEccentricitySquared(), 0.00673949674228, 1e-14);
    EXPECT_EQ(s.GetUnitFactor(), 1.0);

    Zav::suite::ScopedUnitState feet(kUnitFoot);
    const CSpheroid f = Wgs84();
    EXPECT_NEAR(f.GetSemiMajorAxis(), kWgs84A / 0.3048, 1e-6);
    EXPECT_NEAR(f.GetSemiMinorAxis(), kWgs84SemiMinor / 0.3048, 1e-6);
    EXPECT_DOUBLE_EQ(f.GetUnitFactor(), 0.3048);
    EXPECT_NEAR(f.GetFlattening(), 1.0 / kWgs84InvF, 1e-15);
    // The axes form: scaled from metres to feet, f from the two axes.
    const CSpheroid axes("WGS 84", kWgs84A, kWgs84SemiMinor, 1.0);
    EXPECT_NEAR(axes.GetSemiMajorAxis(), kWgs84A / 0.3048, 1e-6);
    EXPECT_NEAR(axes.GetSemiMinorAxis(), kWgs84SemiMinor / 0.3048, 1e-6);
    EXPECT_DOUBLE_EQ(axes.GetUnitFactor(), 0.3048);
    // Looser than the 1e-15 above, as f here comes from the small difference of two large axes,
    // which loses digits.
    EXPECT_NEAR(axes.GetFlattening(), 1.0 / kWgs84InvF, 1e-12);
    // Axes already in feet are kept; a metre target keeps metres.
    const CSpheroid inFeet("WGS 84", kWgs84A / 0.3048, 0.0, kWgs84InvF, 0.3048, 0.0);
    EXPECT_NEAR(inFeet.GetSemiMajorAxis(), kWgs84A / 0.3048, 1e-6);
    // A target factor of 1.0 overrides the survey unit, which is still feet: 20925646.3 ft times
    // 0.3048 gives 6378137 m.
    const CSpheroid toMetres("WGS 84", kWgs84A / 0.3048, 0.0, kWgs84InvF, 0.3048, 1.0);
    EXPECT_NEAR(toMetres.GetSemiMajorAxis(), kWgs84A, 1e-6);
    EXPECT_EQ(toMetres.GetUnitFactor(), 1.0);
}

TEST_F(Spheroid, FromADatumEntry)
{
    Zav::suite::ScopedUnitState metres(kUnitMeter);
    // Zeroed first, so the ten bytes copied without a NUL below are still terminated.
    sDatumEntry entry{};
    WriteRecordField<std::int32_t>(entry.Bytes, kDatumEntryNumber, 1);
    std::memcpy(entry.Bytes + kDatumEntryDatumName, "Datum name", 10);
    // 21 bytes without a NUL: only 20 characters are the name.
    std::memcpy(entry.Bytes + kDatumEntryEllipsoidName, "International 1924  X", 21);
    // Given in kilometres, with 1000 metres to the unit: 6378.388 * 1000 = 6378388 m.
    WriteRecordField(entry.Bytes, kDatumEntrySemiMajorAxis, 6378.388);
    WriteRecordField(entry.Bytes, kDatumEntryAxisUnitFactor, 1000.0);
    WriteRecordField(entry.Bytes, kDatumEntryInverseFlattening, 297.0);
    const CSpheroid s(entry);
    // The 20 characters end in two blanks, which are trimmed; the X in position 21 must not
    // appear.
    EXPECT_STREQ(s.GetName(), "International 1924");
    EXPECT_NEAR(s.GetSemiMajorAxis(), 6378388.0, 1e-6);
    EXPECT_DOUBLE_EQ(s.GetInverseFlattening(), 297.0);
    EXPECT_EQ(s.IsInternational1924(), 2);

    // Blanks only: the first character stays.
    std::memset(entry.Bytes + kDatumEntryEllipsoidName, ' ', 21);
    EXPECT_STREQ(CSpheroid(entry).GetName(), " ");
    std::memset(entry.Bytes + kDatumEntryEllipsoidName, 0, 21);
    EXPECT_STREQ(CSpheroid(entry).GetName(), "");
}

TEST_F(Spheroid, ASphereIsReportedInvalid)
{
    Zav::suite::ScopedUnitState metres(kUnitMeter);
    // An inverse flattening of 0 stands for a sphere: both axes are equal and both eccentricities
    // 0, which IsValid reports one by one on standard output instead of stopping at the first.
    const CSpheroid sphere("Sphere", 6370997.0, 0.0, 0.0, 1.0, 0.0);
    EXPECT_EQ(sphere.GetSemiMinorAxis(), 6370997.0);
    EXPECT_EQ(sphere.GetFlattening(), 0.0);
    EXPECT_EQ(sphere.GetInverseFlattening(), 0.0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(sphere.IsValid());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid First Eccentricity\nInvalid Second Eccentricity\n");
    // A sphere's figure tests answer -1, nothing divides by 0.
    EXPECT_EQ(sphere.IsWGS84(), -1);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(Wgs84().IsValid());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    CSpheroid unnamed = Wgs84();
    unnamed.SetName(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(unnamed.IsValid());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid Name\n");
}

TEST_F(Spheroid, FigureTests)
{
    Zav::suite::ScopedUnitState feet(kUnitFoot);  // figures compare in metres
    // Expected results: 2 when figure and name fit, 1 when the figure fits under another name, 0
    // when the figure differs. GRS 1980 and WGS 84 share the axis and differ by about 1.46e-6 in
    // the inverse flattening, just above the tolerance; the two Airy figures share the flattening
    // and differ by 223.207 m in the axis.
    const struct {
        const char* name;
        double a;
        double invF;
        int (CSpheroid::*test)() const;
        int expected;
    } cases[] = {
        {"WGS 84", kWgs84A, kWgs84InvF, &CSpheroid::IsWGS84, 2},
        {"World Geodetic System 1984", kWgs84A, kWgs84InvF, &CSpheroid::IsWGS84, 1},
        // The survey configuration's comparison holds inverse flattenings to
        // 1e-6 absolute, so it tells GRS 1980 from WGS 84.
        {"GRS 1980", kWgs84A, 298.257222101, &CSpheroid::IsWGS84, 0},
        {"WGS 84", kWgs84A, kWgs84InvF, &CSpheroid::IsGRS80, 0},
        {"International 1924", 6378388.0, 297.0, &CSpheroid::IsWGS84, 0},
        {"GRS 1980", kWgs84A, 298.257222101, &CSpheroid::IsGRS80, 2},
        {"GRS 1980", kWgs84A, 298.257222101, &CSpheroid::IsNAD83, 2},
        {"GRS 1980", kWgs84A, 298.257222101, &CSpheroid::IsETRS89, 2},
        {"International 1924", 6378388.0, 297.0, &CSpheroid::IsInternational1924, 2},
        {"Clarke 1866", 6378206.4, 294.9786982139, &CSpheroid::IsClarke1866, 2},
        {"Bessel 1841", 6377397.155, 299.1528128, &CSpheroid::IsBessel1841, 2},
        {"Airy 1830", 6377563.396, 299.3249646, &CSpheroid::IsAiry1830, 2},
        {"Airy Modified 1849", 6377340.189, 299.3249646, &CSpheroid::IsAiry1849, 2},
        {"Airy 1830", 6377563.396, 299.3249646, &CSpheroid::IsAiry1849, 0},
    };
    for (const auto& c : cases) {
        const CSpheroid s(c.name, c.a, 0.0, c.invF, 1.0, 0.0);
        EXPECT_EQ((s.*c.test)(), c.expected) << c.name;
    }
}

TEST_F(Spheroid, GigsEllipsoidsInOtherUnits)
{
    const auto path = find_gigs_file("GIGS_user_3202_Ellipsoid");
    if (!path)
        GTEST_SKIP() << "GIGS data (../shared/data/gigs/) not available";
    const auto file = gigs_file::read(*path);
    ASSERT_TRUE(file);
    Zav::suite::ScopedUnitState metres(kUnitMeter);
    const struct {
        const char* name;
        double metres;
    } wanted[] = {{"GIGS ellipsoid F", 6378137.0}, {"GIGS ellipsoid J", 6378206.4}};
    for (const auto& w : wanted) {
        // Without this flag a missing row would let the test pass without checking anything.
        bool found = false;
        for (const auto& row : file->rows()) {
            if (row.text(1) != w.name)
                continue;
            found = true;
            // A factor of 0 in the row is taken as 1, so the axis counts as metres; otherwise the
            // axis times the factor must give the expected metres.
            const double factor = row.number(7) == 0.0 ? 1.0 : row.number(7);
            const CSpheroid s(w.name, row.number(2), 0.0, row.number(4), factor, 0.0);
            EXPECT_NEAR(s.GetSemiMajorAxis(), w.metres, 1e-6) << w.name;
            EXPECT_EQ(s.GetUnitFactor(), 1.0);
            EXPECT_DOUBLE_EQ(s.GetInverseFlattening(), row.number(4));
        }
        EXPECT_TRUE(found) << w.name;
    }
}

TEST_F(Spheroid, GigsGeographicGeocentricConversions)
{
    const auto path = find_gigs_file("GIGS_tfm_5201_GeogGeocen_output");
    if (!path)
        GTEST_SKIP() << "GIGS data (../shared/data/gigs/) not available";
    const auto file = gigs_file::read(*path);
    ASSERT_TRUE(file);
    Zav::suite::ScopedUnitState metres(kUnitMeter);
    CSpheroid wgs84 = Wgs84();
    // 0.0003 seconds of arc are about 1.45e-9 radians or 9 mm on the ground, in step with the 10
    // mm allowed for lengths.
    const double angleTolerance = 0.0003 / 3600.0 * kRadiansPerDegree;
    const double lengthTolerance = 0.01;
    const double roundTripAngle = 0.00000006 * kRadiansPerDegree;
    const double roundTripLength = 0.006;
    int rows = 0;
    for (const auto& row : file->rows()) {
        const std::string id = row.text(0);
        const double x = row.number(1), y = row.number(2), z = row.number(3);
        const double lat = row.number(4) * kRadiansPerDegree, lon = row.number(5) * kRadiansPerDegree, h = row.number(6);
        CGeographicPoint geographic(&wgs84);
        ASSERT_TRUE(geographic.SetLongitude(lon));
        geographic.SetLatitude(lat);
        geographic.SetHeight(h);
        CCartesianPoint cartesian(x, y, z);
        cartesian.SetDatum(&wgs84);
        // Each row carries both points; the direction decides which is the input and which the
        // expected result. FORWARD means from X, Y, Z to latitude, longitude and height.
        if (file->direction(row) == "FORWARD") {
            // Geocentric to geographic.
            CGeographicPoint out(cartesian);
            EXPECT_NEAR(out.GetLatitude(), lat, angleTolerance) << id;
            EXPECT_NEAR(out.GetLongitude(), lon, angleTolerance) << id;
            EXPECT_NEAR(out.GetHeight(), h, lengthTolerance) << id;
            EXPECT_EQ(out.GetDatum(), &wgs84);
        } else {
            CCartesianPoint out(geographic);
            EXPECT_NEAR(out.GetX(), x, lengthTolerance) << id;
            EXPECT_NEAR(out.GetY(), y, lengthTolerance) << id;
            EXPECT_NEAR(out.GetZ(), z, lengthTolerance) << id;
        }
        // Round trips start from either side and compare with the row's own start values, at
        // tighter limits than the single conversions: 6e-8 degrees is about 6.7 mm.
        if (file->round_trip(row)) {
            CCartesianPoint there(geographic);
            CGeographicPoint back(there);
            EXPECT_NEAR(back.GetLatitude(), lat, roundTripAngle) << id;
            EXPECT_NEAR(back.GetLongitude(), lon, roundTripAngle) << id;
            EXPECT_NEAR(back.GetHeight(), h, roundTripLength) << id;
            CGeographicPoint first(cartesian);
            CCartesianPoint again(first);
            EXPECT_NEAR(again.GetX(), x, roundTripLength) << id;
            EXPECT_NEAR(again.GetY(), y, roundTripLength) << id;
            EXPECT_NEAR(again.GetZ(), z, roundTripLength) << id;
        }
        ++rows;
    }
    EXPECT_GT(rows, 20);
}

TEST_F(Spheroid, PolarAxisAndCentre)
{
    Zav::suite::ScopedUnitState metres(kUnitMeter);
    CSpheroid wgs84 = Wgs84();
    // In the first row the height is 6356852.0 - 6356752.3142 = 99.6858 m. The second point lies
    // 0.022 m off the axis and still counts as the pole, so its longitude is 0 and not the angle
    // of x and y. The third is 0.5 mm from the centre, where latitude 0 and a height of minus the
    // semi-major axis are expected.
    const struct {
        double x, y, z;
        double lat, h;
    } cases[] = {
        {0.0, 0.0, 6356852.0, M_PI / 2, 6356852.0 - kWgs84SemiMinor},
        {0.02, -0.01, -6356752.0, -M_PI / 2, 6356752.0 - kWgs84SemiMinor},
        {0.0, 0.0, 0.0005, 0.0, -kWgs84A},
    };
    for (const auto& c : cases) {
        CCartesianPoint in(c.x, c.y, c.z);
        in.SetDatum(&wgs84);
        const CGeographicPoint out(in);
        EXPECT_EQ(out.GetLatitude(), c.lat);
        EXPECT_EQ(out.GetLongitude(), 0.0);
        EXPECT_NEAR(out.GetHeight(), c.h, 1e-9);
    }
    // Close to the axis but outside the polar case, the iteration converges.
    CGeographicPoint nearPole(89.9999 * kRadiansPerDegree, 1.0, 15.0);
    nearPole.SetDatum(&wgs84);
    const CGeographicPoint back{CCartesianPoint(nearPole)};
    EXPECT_NEAR(back.GetLatitude(), nearPole.GetLatitude(), 2e-11);
    EXPECT_NEAR(back.GetHeight(), 15.0, 1e-4);
}

TEST_F(Spheroid, NonFiniteCoordinatesNeverTrap)
{
    Zav::suite::ScopedUnitState metres(kUnitMeter);
    CSpheroid wgs84 = Wgs84();
    CCartesianPoint in(NAN, 1.0, 2.0);
    in.SetDatum(&wgs84);
    const CGeographicPoint out(in);
    // The conversion has to return, and latitude or height must show that the input was not
    // finite.
    EXPECT_FALSE(std::isfinite(out.GetLatitude()) && std::isfinite(out.GetHeight()));
}

TEST_F(Spheroid, LongitudesAreFoldedOrNotStored)
{
    CGeographicPoint p(0.1, 0.2, 0.0);
    // 3.5 exceeds π, so one turn comes off: about -2.7832. 10.0 lies beyond 3π and is refused,
    // leaving the folded value in place.
    EXPECT_TRUE(p.SetLongitude(3.5));
    EXPECT_DOUBLE_EQ(p.GetLongitude(), 3.5 - 2 * M_PI);
    EXPECT_FALSE(p.SetLongitude(10.0));
    EXPECT_DOUBLE_EQ(p.GetLongitude(), 3.5 - 2 * M_PI);
    EXPECT_FALSE(p.SetLongitude(NAN));
    EXPECT_DOUBLE_EQ(p.GetLongitude(), 3.5 - 2 * M_PI);
}

TEST_F(Spheroid, CopiesShareGridAndMeridianAndSelfAssignmentIsSafe)
{
    // Stand-ins for the grid and meridian objects: only their owners count.
    auto gridOwner = std::make_shared<int>(1);
    auto meridianOwner = std::make_shared<int>(2);
    {
        CSpheroid a = Wgs84();
        // The aliasing constructor shares gridOwner's count while holding a pointer of the wanted
        // type, so the count reveals how many spheroids hold the grid. That pointer must not be
        // dereferenced, as no such object exists behind it.
        a.SetDatumGrid(std::shared_ptr<CNadConGrid>(gridOwner, reinterpret_cast<CNadConGrid*>(gridOwner.get())));
        a.SetPrimeMeridian(
            std::shared_ptr<CPrimeMeridian>(meridianOwner, reinterpret_cast<CPrimeMeridian*>(meridianOwner.get())));
        CSpheroid b(a);
        CSpheroid c("Other", 6378388.0, 0.0, 297.0, 1.0, 0.0);
        c = a;
        CSpheroid d("Third", 6378388.0, 0.0, 297.0, 1.0, 0.0);
        d.Assign(a);
        EXPECT_EQ(b.GetDatumGrid(), a.GetDatumGrid());
        EXPECT_EQ(c.GetPrimeMeridian(), a.GetPrimeMeridian());
        EXPECT_STREQ(d.GetName(), "WGS 84");
        EXPECT_EQ(d.GetSemiMajorAxis(), kWgs84A);
        // gridOwner itself and the spheroids a, b, c and d make five.
        EXPECT_EQ(gridOwner.use_count(), 5);

        CSpheroid& self = a;
        // A self-assignment that released its members before reading the source would lose the
        // name and lower the count.
        a = self;
        a.Assign(self);
        EXPECT_STREQ(a.GetName(), "WGS 84");
        EXPECT_EQ(a.GetDatumGrid().get(), reinterpret_cast<CNadConGrid*>(gridOwner.get()));
        EXPECT_EQ(gridOwner.use_count(), 5);
        // Assigning over a spheroid that held other objects lets them go.
        c = CSpheroid("Plain", 6378388.0, 0.0, 297.0, 1.0, 0.0);
        EXPECT_EQ(c.GetDatumGrid(), nullptr);
        EXPECT_EQ(meridianOwner.use_count(), 4);
    }
    EXPECT_EQ(gridOwner.use_count(), 1);
    EXPECT_EQ(meridianOwner.use_count(), 1);
}

TEST_F(Spheroid, RadiiAndPrint)
{
    Zav::suite::ScopedUnitState metres(kUnitMeter);
    const CSpheroid s = Wgs84();
    const double e2 = s.GetEccentricitySquared();
    const double sinPhi = std::sin(0.8);
    // W and both radii take the sine of the latitude, V takes the cosine. The radii follow as N =
    // a / W and M = a(1 - e²) / W³.
    EXPECT_DOUBLE_EQ(s.GetW(sinPhi), std::sqrt(1 - e2 * sinPhi * sinPhi));
    EXPECT_DOUBLE_EQ(s.GetNormalRadius(sinPhi), kWgs84A / s.GetW(sinPhi));
    EXPECT_NEAR(s.GetMeridianRadius(sinPhi), kWgs84A * (1 - e2) / std::pow(s.GetW(sinPhi), 3), 1e-6);
    EXPECT_DOUBLE_EQ(s.GetV(std::cos(0.8)), std::sqrt(1 + s.GetSecondEccentricitySquared() * std::cos(0.8) * std::cos(0.8)));
    std::ostringstream out;
    s.Print(out);
    // The axes appear in the stream's default form with six significant digits.
    EXPECT_EQ(out.str(), "Datum ellipsoid: WGS 84\nSemi-major axis: 6.37814e+06\nSemi-minor axis: 6.35675e+06\n");
}

}  // namespace

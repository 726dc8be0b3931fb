// The abridged Molodensky shift with its two-pass mean: the pure translation
// with equal figures, the way back, points on a third datum, rotations and
// scale that change nothing, and the factory's class for type 11.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "legacy_geodesy/datum_shifts/molodensky_shift.h"
#include "tests/legacy_geodesy/datum_shifts/shift_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_shift_test;

// Runs the Molodensky shift between figures owned by the fixture or by the test, and compares it
// with a hand-written formula, with its own reverse and with the geocentric route. The shifts are
// made by the factory and hold on to the figures passed in, so the figures must live longer. The
// direction of a conversion follows from the datums of its two points, and a point on neither
// datum goes through without a shift.
class MolodenskyShift : public zav_test::LegacyGeodesyTest {
protected:
    std::unique_ptr<CDatumShift> Make(CSpheroid* from, CSpheroid* to, const sDatumShiftRecord& record)
    {
        return std::unique_ptr<CDatumShift>(
            CreateDatumShift(61, 11, &record, nullptr, nullptr, nullptr, from, to, nullptr));
    }
    std::unique_ptr<CSpheroid> airy_ = Figure("Airy 1830", 6377563.396, 299.3249646);
    std::unique_ptr<CSpheroid> wgs84_ = Figure("WGS 84", 6378137, 298.257223563);
};

TEST_F(MolodenskyShift, EqualFiguresGiveThePureTranslation)
{
    // Declared before the shift so that it is destroyed after it.
    auto same = Figure("WGS 84 copy", 6378137, 298.257223563);
    auto shift = Make(wgs84_.get(), same.get(), Record(100, -50, 30));
    ASSERT_NE(dynamic_cast<CMolodensky*>(shift.get()), nullptr);
    EXPECT_EQ(shift->m_nVariant, 3);
    const auto& molodensky = dynamic_cast<const CMolodensky&>(*shift);
    // Exact zeros, as both figures are built from the same numbers. The terms for the change of
    // figure vanish and only the translation is left.
    EXPECT_EQ(molodensky.GetDa(), 0);
    EXPECT_EQ(molodensky.GetDf(), 0);
    const double phi = 52 * kDeg, lambda = 4 * kDeg;
    CGeographicPoint out(same.get());
    shift->GeographicToGeographic(At(wgs84_.get(), 52, 4, 10), out);
    const double sp = std::sin(phi), cp = std::cos(phi), sl = std::sin(lambda), cl = std::cos(lambda);
    const double m = wgs84_->GetMeridianRadius(sp), n = wgs84_->GetNormalRadius(sp);
    // The part of the translation along the local meridian plane, pointing outwards: 99.76 - 3.49
    // = 96.27 m.
    const double horizontal = 100 * cl - 50 * sl;
    // The second pass sits a hundred metres away: second-order differences
    // (a few parts in 1e5 of the shift).
    EXPECT_NEAR(out.GetLatitude() - phi, (-horizontal * sp + 30 * cp) / m, 1e-9);
    // The eastward move is -6.98 - 49.88 = -56.9 m, divided by the radius of the parallel.
    EXPECT_NEAR(out.GetLongitude() - lambda, (-100 * sl - 50 * cl) / (n * cp), 1e-9);
    // 59.27 + 23.64 gives a rise of about 82.9 m.
    EXPECT_NEAR(out.GetHeight() - 10, horizontal * cp + 30 * sp, 1e-3);
    EXPECT_EQ(out.GetDatum(), same.get());
}

TEST_F(MolodenskyShift, ForwardThenReverseReturnsCloseToTheStart)
{
    auto shift = Make(airy_.get(), wgs84_.get(), Record(446.448, -125.157, 542.06));
    for (const auto& [lat, lon] : {std::pair{50.0, -5.0}, {58.5, 1.5}, {54.0, -3.0}}) {
        const CGeographicPoint start = At(airy_.get(), lat, lon, 50);
        CGeographicPoint there(wgs84_.get()), back(airy_.get());
        shift->GeographicToGeographic(start, there);
        EXPECT_EQ(there.GetDatum(), wgs84_.get());
        // Without this check a shift that did nothing would pass the round trip below.
        EXPECT_GT(std::fabs(there.GetLatitude() - start.GetLatitude()), 0.5 * kArcSecond);
        shift->GeographicToGeographic(there, back);
        EXPECT_EQ(back.GetDatum(), airy_.get());
        // 1e-9 radians is about 6 mm; the reverse is close to the start but not exact.
        EXPECT_NEAR(back.GetLatitude(), start.GetLatitude(), 1e-9);
        EXPECT_NEAR(back.GetLongitude(), start.GetLongitude(), 1e-9);
        EXPECT_NEAR(back.GetHeight(), 50, 0.01);
        // The geocentric slots run the same conversion.
        CCartesianPoint cartesian;
        airy_->GeographicToCartesian(start, cartesian);
        CCartesianPoint shifted;
        // The geocentric result must also be labelled with the target datum, since the next step
        // reads it on that figure.
        shift->CartesianToCartesian(cartesian, shifted);
        EXPECT_EQ(shifted.GetDatum(), wgs84_.get());
        CGeographicPoint viaCartesian(wgs84_.get());
        wgs84_->CartesianToGeographic(shifted, viaCartesian);
        EXPECT_NEAR(viaCartesian.GetLatitude(), there.GetLatitude(), 1e-11);
        EXPECT_NEAR(viaCartesian.GetHeight(), there.GetHeight(), 1e-3);
    }
}

TEST_F(MolodenskyShift, ThirdDatumPassesThrough)
{
    auto shift = Make(airy_.get(), wgs84_.get(), Record(446.448, -125.157, 542.06));
    auto third = Figure("Bessel 1841", 6377397.155, 299.1528128);
    const CGeographicPoint start = At(third.get(), 52, 190, 7);  // folded on the way
    CGeographicPoint out(third.get());
    // Apply is called directly, with a point whose datum is neither end of the shift.
    static_cast<const CMolodensky&>(*shift).Apply(start, out);
    // Latitude and height must be copied exactly. Longitude gets a tolerance because folding 190
    // to 190 - 360 = -170 degrees involves rounding.
    EXPECT_EQ(out.GetLatitude(), start.GetLatitude());
    EXPECT_NEAR(out.GetLongitude(), -170 * kDeg, 1e-12);
    EXPECT_EQ(out.GetHeight(), 7);
}

TEST_F(MolodenskyShift, RotationsAndScaleHaveNoEffect)
{
    auto plain = Make(airy_.get(), wgs84_.get(), Record(446.448, -125.157, 542.06));
    // Same translation as above, with the other four parameters now nonzero.
    auto rotated = Make(airy_.get(), wgs84_.get(), Record(446.448, -125.157, 542.06, 0.15, 0.247, 0.842, -20.49));
    const CGeographicPoint start = At(airy_.get(), 53, -2, 100);
    CGeographicPoint a(wgs84_.get()), b(wgs84_.get());
    plain->GeographicToGeographic(start, a);
    rotated->GeographicToGeographic(start, b);
    // Exact equality is intended: the extra parameters must not enter the arithmetic at all, not
    // even as rounding.
    EXPECT_EQ(a.GetLatitude(), b.GetLatitude());
    EXPECT_EQ(a.GetLongitude(), b.GetLongitude());
    EXPECT_EQ(a.GetHeight(), b.GetHeight());
}

} // namespace

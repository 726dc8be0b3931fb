// The Irish grid shift: the polynomial's value at its centre, the clamp to
// its box, the bounded reverse, and heights by the seven-parameter part.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "legacy_geodesy/datum_shifts/irish_shift.h"
#include "tests/legacy_geodesy/datum_shifts/shift_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_shift_test;

// Checks the Irish shift at two levels: the static polynomial, which changes a latitude and
// longitude in radians in place, and the whole shift object made by the factory. The fixture owns
// the two figures and lends them to each shift, so they must outlive it. Tests go from the Irish
// figure to GRS 1980 and back through the same call, the direction following from the datums of
// the points passed in.
class IrishShift : public zav_test::LegacyGeodesyTest {
protected:
    std::unique_ptr<CDatumShift> Make(const sDatumShiftRecord& record)
    {
        return std::unique_ptr<CDatumShift>(
            CreateDatumShift(54, 7, &record, nullptr, nullptr, nullptr, irish_.get(), grs80_.get(), nullptr));
    }
    std::unique_ptr<CSpheroid> irish_ = Figure("Airy 1849 Modified", 6377340.189, 299.3249646);
    std::unique_ptr<CSpheroid> grs80_ = Figure("GRS 1980", 6378137, 298.257222101);
};

TEST_F(IrishShift, PolynomialAtItsCentreAndOutsideTheBox)
{
    // The polynomial overwrites its arguments, so the shift is recovered by subtracting the
    // starting values, here in arc-seconds.
    double lat = 53.5 * kDeg, lon = -7.7 * kDeg;
    COSIOSNIShift::IrishPolynomial(lat, lon);
    EXPECT_NEAR((lat - 53.5 * kDeg) / kArcSecond, 0.763, 1e-9);
    EXPECT_NEAR((lon + 7.7 * kDeg) / kArcSecond, -2.81, 1e-9);

    // Outside the box: the value at the nearest edge, added to the point.
    const struct {
        // The edge columns hold the point after clamping. In the second row only the latitude is
        // out of range, so the longitude stays -7.
        double lat, lon, edgeLat, edgeLon;
    } kOutside[] = {{50, -12, COSIOSNIShift::kSouth, COSIOSNIShift::kWest},
                    {57, -7, COSIOSNIShift::kNorth, -7},
                    {53, -2, 53, COSIOSNIShift::kEast}};
    for (const auto& o : kOutside) {
        double p = o.lat * kDeg, l = o.lon * kDeg;
        // A second pair of variables is needed because each call changes its arguments.
        double ep = o.edgeLat * kDeg, el = o.edgeLon * kDeg;
        COSIOSNIShift::IrishPolynomial(p, l);
        COSIOSNIShift::IrishPolynomial(ep, el);
        // Shifts are compared, not positions, since the two starting points differ. The tolerance
        // only absorbs rounding in the subtraction.
        EXPECT_NEAR(p - o.lat * kDeg, ep - o.edgeLat * kDeg, 1e-15);
        EXPECT_NEAR(l - o.lon * kDeg, el - o.edgeLon * kDeg, 1e-15);
    }
}

TEST_F(IrishShift, ReverseWithinTheToleranceAndBounded)
{
    // Zero parameters make the seven-parameter part an identity, so the round trip tests the
    // polynomial and its reverse alone.
    auto shift = Make(Record(0, 0, 0));
    ASSERT_NE(dynamic_cast<COSIOSNIShift*>(shift.get()), nullptr);
    EXPECT_EQ(shift->Prepare(), 1);
    const auto& irish = dynamic_cast<const COSIOSNIShift&>(*shift);
    // Pointer equality: the shift refers to the very figures given to the factory, not to copies.
    EXPECT_EQ(irish.GetIrishDatum(), irish_.get());
    EXPECT_EQ(irish.GetGrs80Datum(), grs80_.get());
    // The first element names its type so that the bare braces after it can be deduced as pairs.
    for (const auto& [lat, lon] : {std::pair{53.5, -7.7}, {52.0, -9.5}, {55.2, -6.0}, {51.0, -11.0}}) {
        const CGeographicPoint start = At(irish_.get(), lat, lon, 30);
        CGeographicPoint etrs(grs80_.get()), back(irish_.get());
        shift->GeographicToGeographic(start, etrs);
        EXPECT_EQ(etrs.GetDatum(), grs80_.get());
        shift->GeographicToGeographic(etrs, back);
        EXPECT_EQ(back.GetDatum(), irish_.get());
        // 1e-10 radians is well under a millimetre on the ground.
        EXPECT_NEAR(back.GetLatitude(), start.GetLatitude(), 1e-10);
        EXPECT_NEAR(back.GetLongitude(), start.GetLongitude(), 1e-10);
        // An identity seven-parameter part leaves heights alone.
        EXPECT_EQ(etrs.GetHeight(), 30);
        EXPECT_EQ(back.GetHeight(), 30);
    }
    // Not a number never converges: the reverse stops and returns.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CGeographicPoint input(grs80_.get());
    input.SetLatitude(nan);
    input.SetLongitude(nan);
    CGeographicPoint out(irish_.get());
    irish.InverseIrishPolynomial(input, out);
    // Reaching this line is the main check, as a loop waiting only for a small difference would
    // not end on NaN.
    EXPECT_TRUE(std::isnan(out.GetLatitude()));
}

TEST_F(IrishShift, SevenParameterPartGivesHeights)
{
    auto shift = Make(Record(482.5, -130.6, 564.6, -1.042, -0.214, -0.631, 8.15, 0, 1));
    EXPECT_EQ(shift->m_nVariant, 1);
    const CGeographicPoint start = At(irish_.get(), 53.3, -6.3, 10);
    CGeographicPoint out(grs80_.get());
    // The polynomial has no height term, so a changed height must come from the seven parameters.
    shift->GeographicToGeographic(start, out);
    // About 50 m of separation between the two figures here.
    EXPECT_GT(std::fabs(out.GetHeight() - 10), 20);
    CGeographicPoint back(irish_.get());
    shift->GeographicToGeographic(out, back);
    EXPECT_NEAR(back.GetHeight(), 10, 0.01);
    // The geocentric slots give the same point.
    CCartesianPoint cartesian, shifted;
    // Takes the long way round: to geocentric on the Irish figure, through the shift, then back to
    // geographic on GRS 1980.
    irish_->GeographicToCartesian(start, cartesian);
    shift->CartesianToCartesian(cartesian, shifted);
    CGeographicPoint viaCartesian(grs80_.get());
    grs80_->CartesianToGeographic(shifted, viaCartesian);
    EXPECT_NEAR(viaCartesian.GetLatitude(), out.GetLatitude(), 1e-11);
    EXPECT_NEAR(viaCartesian.GetHeight(), out.GetHeight(), 1e-4);
}

} // namespace

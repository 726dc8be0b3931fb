// The North Sea ED50 shift: variants by catalogue id, the polynomial south
// of 62°N, the switch and the blend further north, fixed transforms that the
// record's values never change, and the polynomial evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "legacy_geodesy/datum_shifts/north_sea_shift.h"
#include "tests/legacy_geodesy/datum_shifts/shift_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_shift_test;

// Owns the two spheroids that the shifts and points refer to by plain pointer. Shifts made inside
// a test are destroyed before the fixture, so the pointers stay valid.
class NorthSeaShift : public zav_test::LegacyGeodesyTest {
protected:
    // The second factory argument is fixed at 1, so the code alone picks the variant. The default
    // record is all zero, which suits this shift because its transforms do not come from the
    // record.
    std::unique_ptr<CDatumShift> Make(int code, const sDatumShiftRecord& record = Record(0, 0, 0))
    {
        return std::unique_ptr<CDatumShift>(
            CreateDatumShift(code, 1, &record, nullptr, nullptr, nullptr, ed50_.get(), wgs84_.get(), nullptr));
    }
    // ED50 (φ in degrees, 3°E) to WGS 84 geocentric.
    static CCartesianPoint ToWgs84(CDatumShift& shift, CSpheroid* ed50, double latDeg)
    {
        CCartesianPoint out;
        // Longitude and height are held fixed, so results of two calls differ only through the
        // latitude and the variant.
        shift.GeographicToCartesian(At(ed50, latDeg, 3, 20), out);
        return out;
    }
    // Straight-line distance between geocentric positions. Zero means identical coordinates, which
    // the tests use to show that two variants take the same path.
    static double Distance(const CCartesianPoint& a, const CCartesianPoint& b)
    {
        return std::hypot(a.GetX() - b.GetX(), a.GetY() - b.GetY(), a.GetZ() - b.GetZ());
    }
    std::unique_ptr<CSpheroid> ed50_ = Figure("International 1924", 6378388, 297);
    std::unique_ptr<CSpheroid> wgs84_ = Figure("WGS 84", 6378137, 298.257223563);
};

// Codes of 1 and below give variant 1 and code 101 gives variant 2. The other codes tried, 2 and
// 100 as well as 201, give variant 3.
TEST_F(NorthSeaShift, VariantByCatalogueId)
{
    const struct {
        int code, variant;
    } kCodes[] = {{-5, 1}, {0, 1}, {1, 1}, {101, 2}, {201, 3}, {2, 3}, {100, 3}};
    for (const auto& c : kCodes) {
        auto shift = Make(c.code);
        // The pointer form of the cast gives null on a mismatch, so the test stops here before it
        // uses the shift.
        ASSERT_NE(dynamic_cast<CED50WGS84Sea*>(shift.get()), nullptr);
        EXPECT_EQ(shift->m_nVariant, c.variant) << c.code;
    }
    auto shift = Make(1);
    EXPECT_EQ(shift->Prepare(), 1);
    auto& sea = dynamic_cast<CED50WGS84Sea&>(*shift);
    EXPECT_EQ(sea.GetWgs84Datum(), wgs84_.get());
    EXPECT_EQ(sea.GetEd50Datum(), ed50_.get());
    EXPECT_NEAR(sea.GetIntermediateDatum().GetSemiMajorAxis(), 6378388, 1e-9);
    // Neither datum recognised: not usable.
    auto other = Figure("Bessel 1841", 6377397.155, 299.1528128);
    const sDatumShiftRecord record = Record(0, 0, 0);
    // The factory still returns an object for a figure it cannot place. Only Prepare reports it,
    // so callers have to check its answer.
    std::unique_ptr<CDatumShift> none(
        CreateDatumShift(1, 1, &record, nullptr, nullptr, nullptr, other.get(), wgs84_.get(), nullptr));
    EXPECT_EQ(none->Prepare(), 0);
}

TEST_F(NorthSeaShift, PolynomialSouthOf62AndTheVariantsNorthOfIt)
{
    auto blend = Make(1), polynomial = Make(101), switched = Make(201);
    // At exactly 62° and south of it all three use the polynomial.
    for (double lat : {55.0, CED50WGS84Sea::k62Degrees / kDeg}) {
        const CCartesianPoint p = ToWgs84(*polynomial, ed50_.get(), lat);
        EXPECT_EQ(Distance(ToWgs84(*blend, ed50_.get(), lat), p), 0) << lat;
        EXPECT_EQ(Distance(ToWgs84(*switched, ed50_.get(), lat), p), 0) << lat;
    }
    // North of 62° each goes its own way.
    const double lat = 63.5;
    const CCartesianPoint byPolynomial = ToWgs84(*polynomial, ed50_.get(), lat);
    EXPECT_GT(Distance(ToWgs84(*blend, ed50_.get(), lat), byPolynomial), 0.01);
    EXPECT_GT(Distance(ToWgs84(*switched, ed50_.get(), lat), byPolynomial), 0.01);
    // The switch is a step just above 62°; the blend is not.
    const double at62 = CED50WGS84Sea::k62Degrees / kDeg;
    // (1e-9° is 0.1 mm on the ground.)
    const double step = Distance(ToWgs84(*switched, ed50_.get(), at62 + 1e-9), ToWgs84(*switched, ed50_.get(), at62));
    const double smooth = Distance(ToWgs84(*blend, ed50_.get(), at62 + 1e-9), ToWgs84(*blend, ed50_.get(), at62));
    EXPECT_GT(step, 0.5);
    EXPECT_LT(smooth, 0.01);
}

// Just below 65° the blend must already meet the value at 65° to within 1 cm. The loop then
// samples six places, from 62.1° to 64.6° in steps of 0.5°, for jumps in between.
TEST_F(NorthSeaShift, BlendMovesContinuouslyToShiftAAt65)
{
    auto blend = Make(1);
    const double at65 = CED50WGS84Sea::k65Degrees / kDeg;
    const CCartesianPoint a = ToWgs84(*blend, ed50_.get(), at65);
    EXPECT_LT(Distance(ToWgs84(*blend, ed50_.get(), at65 - 1e-9), a), 0.01);
    // And between the ends each small step stays small (1e-9° is 0.1 mm).
    for (double lat = 62.1; lat < 65; lat += 0.5)
        EXPECT_LT(Distance(ToWgs84(*blend, ed50_.get(), lat + 1e-9), ToWgs84(*blend, ed50_.get(), lat)), 0.01)
            << lat;
}

TEST_F(NorthSeaShift, BothWaysAgree)
{
    for (int code : {1, 101, 201}) {
        auto shift = Make(code);
        // One latitude for each regime: 56° is in the polynomial's area, 63° inside the blend zone
        // and 67° beyond it.
        for (double lat : {56.0, 63.0, 67.0}) {
            const CGeographicPoint start = At(ed50_.get(), lat, 3, 20);
            CGeographicPoint there(wgs84_.get()), back(ed50_.get());
            shift->GeographicToGeographic(start, there);
            EXPECT_EQ(there.GetDatum(), wgs84_.get());
            // The same call goes back, because the input point now carries the WGS 84 datum.
            shift->GeographicToGeographic(there, back);
            EXPECT_EQ(back.GetDatum(), ed50_.get());
            // The polynomial's way back is not its exact inverse: metres at most.
            EXPECT_NEAR(back.GetLatitude(), start.GetLatitude(), 1e-6) << code << " " << lat;
            EXPECT_NEAR(back.GetLongitude(), start.GetLongitude(), 1e-6) << code << " " << lat;
        }
    }
}

TEST_F(NorthSeaShift, RecordValuesChangeNothingButItsMethodKindCounts)
{
    auto plain = Make(1, Record(0, 0, 0));
    auto other = Make(1, Record(100, 200, 300, 1, 2, 3, 5));
    // Differs from the record before it only in the last argument, the method kind, so a different
    // result can be blamed on that value.
    auto small = Make(1, Record(100, 200, 300, 1, 2, 3, 5, 2));
    EXPECT_EQ(other->m_dT[0], plain->m_dT[0]);
    EXPECT_EQ(other->m_dScale, plain->m_dScale);
    EXPECT_EQ(small->m_nMethodKind, 2);
    CCartesianPoint wgs;
    wgs84_->GeographicToCartesian(At(wgs84_.get(), 57, 2, 0), wgs);
    CCartesianPoint a, b, c;
    plain->CartesianToCartesian(wgs, a);
    other->CartesianToCartesian(wgs, b);
    small->CartesianToCartesian(wgs, c);
    EXPECT_EQ(Distance(a, b), 0);
    EXPECT_GT(Distance(a, c), 1e-6);
    EXPECT_EQ(a.GetDatum(), ed50_.get());
}

TEST_F(NorthSeaShift, PolynomialEvaluator)
{
    double c[15];
    // Magnitudes run from 0.1 to 1.5 with alternating signs, so two exchanged coefficients change
    // the sum.
    for (int i = 0; i < 15; ++i)
        c[i] = 0.1 * (i + 1) * (i % 2 == 0 ? 1 : -1);
    for (const auto& [x, y] : {std::pair{0.5, -1.5}, {2.0, 3.0}, {-7.0, 0.25}}) {
        // Index n holds power n + 1, so the constant term is not in the tables.
        const double xs[4] = {x, x * x, x * x * x, x * x * x * x};
        const double ys[4] = {y, y * y, y * y * y, y * y * y * y};
        const double written = c[0] + c[1] * x + c[2] * y + c[3] * x * x + c[4] * x * y + c[5] * y * y +
                               c[6] * x * x * x + c[7] * x * x * y + c[8] * x * y * y + c[9] * y * y * y +
                               c[10] * x * x * x * x + c[11] * x * x * x * y + c[12] * x * x * y * y +
                               c[13] * x * y * y * y + c[14] * y * y * y * y;
        // The relative part covers large sums and the absolute part covers sums near zero.
        EXPECT_NEAR(EvaluatePolynomial2(xs, ys, c), written, 1e-12 * std::fabs(written) + 1e-12);
    }
    // At 55°N 0°E the polynomial is its constant terms.
    double lat = 55 * kDeg, lon = 0;
    // Changes latitude and longitude in place, in radians. The last argument is 0 for the way out
    // and 1 for the way back.
    CED50WGS84Sea::NorthSeaPolynomial(lat, lon, 0);
    EXPECT_NEAR(lat, (55 + 5.56098e-6) * kDeg, 1e-15);
    EXPECT_NEAR(lon, -1.48944e-5 * kDeg, 1e-15);
    CED50WGS84Sea::NorthSeaPolynomial(lat, lon, 1);
    // The shift was about 9.7e-8 radian, roughly a thousand times this tolerance, so a way back
    // that did nothing would fail.
    EXPECT_NEAR(lat, 55 * kDeg, 1e-10);
}

} // namespace

// Polynomial transformations: coefficient layout, the polynomial transforms,
// codes, the predefined Ireland and North Sea definitions (the North Sea
// one against the EPSG worked example of the reversible polynomial of
// degree 4), and the operation with its clamping, scaling, iterative
// reverse, failures and concurrent use.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sqlite3.h>
#include <thread>

#include "geo2/engine/datums/prime_meridian.h"
#include "geo2/engine/operations/geodetic_datum_operation.h"
#include "geo2/engine/operations/identity.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/polynomial_transform.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/operations/transformation_poly_operation.h"
#include "geo2/engine/operations/transformation_polynomial.h"
#include "tests/geo2/engine/operations/fakes.h"
#include "tests/geo2/support/test_data.h"
#include "tests/geo2/engine/operations/operation_test_helpers.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;
// Covers the full longitude and latitude range in west, east, south, north order, so definitions
// built on it put no regional limit on the points a test uses.
const area_of_use<double> kWorld(-180.0, 180.0, -90.0, 90.0);

TEST(PolynomialLayout, CountsDegreesAndPositions)
{
    // One case used in both directions: the variant and degree must give the count, and the count
    // must lead back to the same degree.
    struct row {
        int variant, degree;
        std::size_t count;
    };
    // Variants 0 and 1 hold one coefficient per term up to a total degree n, which is
    // (n+1)(n+2)/2: degree 4 gives 5·6/2 = 15. Variant 11 limits each exponent separately and
    // needs (n+1)² values, so degree 3 gives 16 and degree 6 gives 49.
    for (const row& r : {row{0, 2, 6}, row{1, 4, 15}, row{0, 6, 28}, row{2, 3, 6}, row{3, 1, 5}, row{11, 3, 16},
                         row{11, 6, 49}}) {
        EXPECT_EQ(coefficient_count(r.variant, r.degree), r.count) << r.variant << " " << r.degree;
        EXPECT_EQ(degree_from_count(r.variant, r.count), r.degree) << r.variant << " " << r.count;
    }
    // An unsupported variant has a count of 0 rather than an error.
    EXPECT_EQ(coefficient_count(7, 3), 0u);
    // A count between two full sizes rounds down to the highest degree it can fill: degree 2 needs
    // 6 and degree 3 needs 10, so 7 and 9 both stay at 2.
    EXPECT_EQ(degree_from_count(0, 7), 2);
    EXPECT_EQ(degree_from_count(0, 9), 2);
    EXPECT_EQ(degree_from_count(0, 10), 3);
    // For variant 11 the steps are squares: 8 values fill the 4 of degree 1 but not the 9 of
    // degree 2.
    EXPECT_EQ(degree_from_count(11, 8), 1);
    // x^i·y^j: total degree order for 0/1, rows for 11.
    EXPECT_EQ(coefficient_index(0, 0, 2, 0), 3u);
    // Terms of total degree d start at d(d+1)/2 and are ordered by the power of y. For x·y, d is
    // 2, so the start is 3 and the index 3+1 = 4; y^4 gives 10+4 = 14.
    EXPECT_EQ(coefficient_index(0, 0, 1, 1), 4u);
    EXPECT_EQ(coefficient_index(1, 0, 0, 4), 14u);
    // The second argument is the row width here, and the power of x picks the row: 2·4+3 = 11. The
    // total-degree variants above pass 0 for it.
    EXPECT_EQ(coefficient_index(11, 4, 2, 3), 11u);
    EXPECT_EQ(coefficient_index(-1, 4, 2, 3), 0u);
}

TEST(PolynomialTransforms, EvaluateByTheirLayouts)
{
    const double a6[6] = {1, 2, 3, 4, 5, 6}, b6[6] = {0, 0, 0, 0, 0, 1};
    vertex out;
    // With x=2 and y=3 the terms 1, x, y, x², xy, y² give 1+4+9+16+30+54 = 114. The B list has
    // only its last coefficient set, so it returns y² = 9, and z is handed through.
    polynomial_2(a6, b6).apply(out, {2, 3, 7});
    EXPECT_DOUBLE_EQ(out.x, 114.0);
    EXPECT_DOUBLE_EQ(out.y, 9.0);
    EXPECT_EQ(out.z, 7.0);
    const double a9[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, b9[9] = {};
    // Nine coefficients form three rows, one per power of x, each a quadratic in y. At y=3 the
    // rows give 34, 73 and 112, and 34 + 2·73 + 4·112 = 628. Swapping rows and columns would
    // change the sum.
    polynomial<2>(a9, b9).apply(out, {2, 3, 0});
    EXPECT_DOUBLE_EQ(out.x, 628.0);
    EXPECT_EQ(polynomial<2>(a9, b9).tag(), make_tag("poln"));
    EXPECT_EQ(polynomial_2(a6, b6).tag(), make_tag("pol2"));
    const double z28[28] = {};
    EXPECT_EQ(polynomial_6(z28, z28).tag(), make_tag("pol6"));
}

TEST(PolynomialTransforms, HaveNoInverseButOffsetDoes)
{
    // Sizes match what each degree 3 layout reads: 4² = 16 for the row layout and 4·5/2 = 10 for
    // the total-degree layout.
    const double z16[16] = {}, z10[10] = {};
    try {
        (void)polynomial<3>(z16, z16).inverse();
        // Reached only when inverse() returns normally, so a missing exception cannot pass
        // unnoticed.
        FAIL();
    } catch (const geo_error& e) {
        EXPECT_STREQ(e.what(), "geo2::polynomial has NO inverse");
    }
    try {
        (void)polynomial_3(z10, z10).inverse();
        FAIL();
    } catch (const geo_error& e) {
        EXPECT_STREQ(e.what(), "geo2::polynomial_3 has NO inverse");
    }
    // An offset inverts by negating each component. Applying the inverse to the origin makes the
    // output equal to the negated offsets themselves.
    const auto back = offset({1, -2, 3}).inverse();
    vertex out;
    back->apply(out, {0, 0, 0});
    EXPECT_EQ(out, (vertex{-1, 2, -3}));
    EXPECT_EQ(back->tag(), make_tag("shft"));
}

TEST(TransformationPolynomial, SequencesSetDegreeAndKeepTheShorterLength)
{
    // Seven and nine values both round down to degree 2, so either list would lead to the same
    // degree; the lengths differ only to show the cut.
    const std::vector<double> a{1, 2, 3, 4, 5, 6, 7}, b{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const transformation_polynomial p(0, a, b, {}, 1, 1, kWorld, nullptr);
    EXPECT_EQ(p.degree(), 2);
    // Both lists end at the shorter length, 7, and not at the 6 values degree 2 needs. The surplus
    // value does no harm, and a transform can still be created below.
    EXPECT_EQ(p.coefficients_a().size(), 7u);
    EXPECT_EQ(p.coefficients_b().size(), 7u);
    EXPECT_EQ(p.create_transform()->type_descriptor(), typeid(polynomial_2));
    EXPECT_EQ(p.epsg_code(), 9645);
    EXPECT_EQ(p.epsg_name(), "General Polynomial of Degree 2");
    EXPECT_EQ(p.operation_type(), 5);
    EXPECT_EQ(p.working_kind(), kind_geographic_degrees);
}

TEST(TransformationPolynomial, CodesAndTransformsByVariantAndDegree)
{
    struct row {
        int variant, degree;
        std::int32_t code;
        const char* name;
        bool has_transform;
    };
    // The code and the ability to evaluate are independent. Variant 0 of degree 5 evaluates
    // without having a code, while variant 1 of degree 13 and variant 11 of degree 7 have codes
    // but no transform.
    for (const row& r : {row{0, 5, -1, "unknown operation", true}, row{1, 13, 9654, "Reversible Polynomial of Degree 13", false},
                         row{1, 4, 9651, "Reversible Polynomial of Degree 4", true},
                         row{2, 2, -1, "unknown operation", false},
                         row{2, 3, 9652, "Complex Polynomial of Degree 3", false},
                         row{2, 4, 9653, "Complex Polynomial of Degree 4", false},
                         row{3, 1, 9617, "Madrid to ED50 Polynomial", false},
                         row{11, 3, 9648, "OSi/OSNI Polynomial", true}, row{11, 7, 9648, "OSi/OSNI Polynomial", false}}) {
        // The array constructor takes bare pointers with no length, so the storage has to be sized
        // from the variant and degree. The minimum of 1 keeps data() pointing at a real element
        // where the count is 0.
        const std::vector<double> a(std::max<std::size_t>(coefficient_count(r.variant, r.degree), 1), 0.5);
        const transformation_polynomial p(r.variant, r.degree, a.data(), a.data(), {}, 1, 1, kWorld, nullptr);
        EXPECT_EQ(p.epsg_code(), r.code) << r.variant << "/" << r.degree;
        EXPECT_EQ(p.epsg_name(), r.name) << r.variant << "/" << r.degree;
        EXPECT_EQ(p.create_transform() != nullptr, r.has_transform) << r.variant << "/" << r.degree;
        // An operation exists exactly where a transform does, so callers must expect null from
        // both calls for the same definitions.
        EXPECT_EQ(p.create_operation() != nullptr, r.has_transform) << r.variant << "/" << r.degree;
    }
    // An unknown variant has no evaluation (from arrays it would copy no
    // coefficient at all and so shift nothing).
    const std::vector<double> six(6, 0.5);
    // The lists carry six values each, so the null results below come from the variant and not
    // from missing coefficients.
    const transformation_polynomial unknown(5, six, six, {}, 1, 1, kWorld, nullptr);
    EXPECT_EQ(unknown.epsg_code(), -1);
    EXPECT_EQ(unknown.epsg_name(), "unknown transformation");
    EXPECT_EQ(unknown.create_transform(), nullptr);
    EXPECT_EQ(unknown.create_operation(), nullptr);
    const std::vector<double> a21(21, 0.0);
    // Degree 5 reads 6·7/2 = 21 coefficients from each array.
    EXPECT_EQ(transformation_polynomial(0, 5, a21.data(), a21.data(), {}, 1, 1, kWorld, nullptr)
                  .create_transform()
                  ->type_descriptor(),
              typeid(polynomial_5));
}

TEST(TransformationPolynomial, ShortListsCreateNothing)
{
    // 10 values give degree 3 but the B list cuts both to 8.
    const std::vector<double> a(10, 1.0), b(8, 1.0);
    // The degree is taken from the A list before the cut and is not lowered afterwards. Evaluating
    // degree 3 would read 10 values per list where only 8 remain, so creation has to refuse.
    const transformation_polynomial p(0, a, b, {}, 1, 1, kWorld, nullptr);
    EXPECT_EQ(p.degree(), 3);
    EXPECT_EQ(p.create_transform(), nullptr);
    EXPECT_EQ(p.create_operation(), nullptr);
}

TEST(TransformationPolynomial, HeightTransformationKeptOnlyWhenNotIdentity)
{
    const transformation_matrix none;
    const transformation_matrix shift({1, 2, 3}, unit_of_measure::metre());
    // A matrix that changes nothing is dropped at construction, so a null pointer is the single
    // sign of having no height step.
    auto p = make_ireland_polynomial(&none);
    EXPECT_EQ(p->height_transformation(), nullptr);
    p->set_height_transformation(&shift);
    ASSERT_NE(p->height_transformation(), nullptr);
    // The definition keeps its own copy of the matrix, so the caller's object need not outlive it.
    EXPECT_NE(p->height_transformation(), &shift);
    const auto copy = p->clone();
    // Cloning copies the matrix as well; sharing it would leave two definitions owning one object.
    EXPECT_NE(static_cast<transformation_polynomial*>(copy.get())->height_transformation(),
              p->height_transformation());
}

TEST(PredefinedPolynomials, IrelandAndNorthSea)
{
    const auto ireland = make_ireland_polynomial(nullptr);
    EXPECT_EQ(ireland->variant(), 11);
    EXPECT_EQ(ireland->degree(), 3);
    // The evaluation point stores longitude in x and latitude in y, like the vertices passed to
    // apply_shift.
    EXPECT_NEAR(ireland->evaluation_point().x, -7.7, 1e-12);
    EXPECT_NEAR(ireland->evaluation_point().y, 53.5, 1e-12);
    EXPECT_EQ(ireland->area().name(), "Ireland");
    EXPECT_NEAR(ireland->area().west(), -10.55, 1e-12);
    // The bounds are whole arc minutes in decimal degrees: 5°20' W is -5.3333, 51°23' N is 51.3833
    // and 55°25' N is 55.4167. Hence the small tolerance instead of equality.
    EXPECT_NEAR(ireland->area().east(), -5.333333333333333, 1e-12);
    EXPECT_NEAR(ireland->area().south(), 51.38333333333332, 1e-12);
    EXPECT_NEAR(ireland->area().north(), 55.416666666666664, 1e-12);
    EXPECT_EQ(ireland->source_scale(), 0.1);
    EXPECT_EQ(ireland->target_scale(), 3600.0);
    const auto sea = make_north_sea_polynomial();
    EXPECT_EQ(sea->variant(), 1);
    EXPECT_EQ(sea->degree(), 4);
    EXPECT_EQ(sea->epsg_code(), 9651);
    EXPECT_TRUE(sea->area().name().empty());
}

// The operation's shift, from a definition (degrees).
std::unique_ptr<transformation_poly_operation> operation_of(const transformation_polynomial& p)
{
    auto op = p.create_operation();
    // Ownership moves out of the returned pointer and into the derived type, which the tests need
    // for apply_shift and the other members of that class. The cast is unchecked, and a null
    // operation stays null.
    return std::unique_ptr<transformation_poly_operation>(static_cast<transformation_poly_operation*>(op.release()));
}

TEST(PolynomialOperation, WorkingKindAndTolerance)
{
    const auto op = operation_of(*make_north_sea_polynomial());
    EXPECT_EQ(op->working_kind(), kind_geographic_degrees);
    // Taken as degrees, the working kind's unit, this is roughly 0.1 mm along a meridian. The
    // reverse checks in the worked example use the same figure as their limit.
    EXPECT_EQ(op->working_tolerance(), 8.993206178094346e-10);
    EXPECT_EQ(op->type(), 5);
    EXPECT_EQ(op->source_system().kind(), kind_geocentric_metres);
}

TEST(PolynomialOperation, ClampsInsideTheNamedAreaAndShiftsTheInput)
{
    const auto op = operation_of(*make_ireland_polynomial(nullptr));
    // Longitude -12 lies west of the area's edge at -10.55. The polynomial is evaluated at the
    // edge, but the resulting shift is added to the original -12, so the point itself is not
    // pulled into the area.
    const vertex far = op->apply_shift({-12.0, 53.0, 5.0});
    const vertex bound = op->apply_shift({-10.55, 53.0, 5.0});
    // Compares shifts, not positions: the two outputs still lie 1.45 degrees apart in longitude.
    // The latitudes can be compared directly because both inputs have 53.
    EXPECT_NEAR(far.x - (-12.0), bound.x - (-10.55), 1e-15);
    EXPECT_NEAR(far.y, bound.y, 1e-15);
    EXPECT_EQ(far.z, 5.0);
}

TEST(PolynomialOperation, HeightPassesAndZeroScalesAreSkipped)
{
    // With the coordinates below, A gives 1 + 0.5 = 1.5 and B gives 2 + 0.2 = 2.2. Exchanging the
    // two inputs or the two outputs would give different numbers.
    const std::vector<double> a{1, 1, 0, 0, 0, 0}, b{2, 0, 1, 0, 0, 0};
    // A scale of 0 means no scaling. Used as a factor it would wipe out the coordinate
    // differences, and used as a divisor it would give no finite shift. The 10 in the evaluation
    // point's height must not reach the result either.
    const transformation_polynomial zero_scales(0, a, b, {-7.7, 53.5, 10}, 0, 0, kWorld, nullptr);
    const auto op = operation_of(zero_scales);
    // First polynomial coordinate: latitude difference (0.5); second:
    // longitude difference (0.2). A → latitude, B → longitude.
    const vertex v = op->apply_shift({-7.5, 54.0, 3.0});
    EXPECT_NEAR(v.y, 54.0 + 1.5, 1e-12);
    EXPECT_NEAR(v.x, -7.5 + 2.2, 1e-12);
    EXPECT_EQ(v.z, 3.0);
}

TEST(PolynomialOperation, UnusableListsShiftNothing)
{
    const transformation_polynomial empty(0, std::vector<double>{}, std::vector<double>{}, {-7.7, 53.5, 10}, 0.1,
                                          3600, kWorld, nullptr);
    // Empty lists differ from short ones: they yield an identity transform and a working
    // operation, while a list too short for its degree yields null for both.
    EXPECT_EQ(empty.create_transform()->type_descriptor(), typeid(identity));
    const auto op = operation_of(empty);
    ASSERT_NE(op, nullptr);
    // The point differs from the evaluation point by 0.2 and 0.5 degrees. If the identity's output
    // were added as a shift, the position would move, so the exact equality shows it is not.
    EXPECT_EQ(op->apply_shift({-7.5, 54.0, 3.0}), (vertex{-7.5, 54.0, 3.0}));
}

// Two datums on one ellipsoid, so any difference between their geographic coordinates comes from
// the operation under test. The owner stores the addresses of the two members, and attached
// operations get the owner's address: keep the object in place and alive while they are in use,
// and do not copy it.
struct two_datums {
    geodetic_datum_operation ed50{ellipsoid(6378388, 297), "ED50", prime_meridian(0)};
    geodetic_datum_operation ed87{ellipsoid(6378388, 297), "ED87", prime_meridian(0)};
    test::fake_owner owner;
    two_datums() { owner.operations = {&ed50, &ed87}; }

    // An operation finds its datum operations through the owner by name, so it needs the owner and
    // both names before forward or reverse can convert geocentric points.
    void attach(operation& op)
    {
        op.set_owner(&owner);
        op.set_source_name("ED50");
        op.set_target_name("ED87");
    }
    // Takes degrees, with longitude first, and converts them to radians for the datum operation.
    // Any name other than ED50 selects the ED87 operation.
    coordinate_point geocentric(const char* datum, double lon_deg, double lat_deg, double h)
    {
        geodetic_datum_operation& d = std::string(datum) == "ED50" ? ed50 : ed87;
        return d.forward(coordinate_point(datum, kind_geographic_radians, {lon_deg * kDeg, lat_deg * kDeg, h}));
    }
    // The way back from geocentric() for checking results: the point's own name selects the datum,
    // angles return to degrees, and the height stays in metres.
    vertex geographic_degrees(const coordinate_point& p)
    {
        geodetic_datum_operation& d = p.name() == "ED50" ? ed50 : ed87;
        const vertex g = d.reverse(p).position();
        return {g.x / kDeg, g.y / kDeg, g.z};
    }
};

using test::example_of;

TEST(PolynomialOperation, NorthSeaWorkedExample)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    const std::string example = example_of(db, 9651);
    // Confirms that the published text still contains the figures used as literals below, so a
    // changed database stops the test here and not at a puzzling numeric mismatch.
    ASSERT_NE(example.find("= -3.12958E-06 degrees"), std::string::npos) << example;
    ASSERT_NE(example.find("= +9.80126E-06 degrees"), std::string::npos);
    ASSERT_NE(example.find("29.9887\" N"), std::string::npos);
    ASSERT_NE(example.find("00.0353\" E"), std::string::npos);

    const auto op = operation_of(*make_north_sea_polynomial());
    // 52°30'30" N as decimal degrees, 52.508333.
    const double lat = 52.0 + 30.0 / 60.0 + 30.0 / 3600.0;
    const vertex shifted = op->apply_shift({2.0, lat, 0.0});
    // The published shifts end at the eleventh decimal, so the tolerance of 5e-12 is half a unit
    // of their last digit.
    EXPECT_NEAR(shifted.y - lat, -3.12958e-06, 0.000005e-06);
    EXPECT_NEAR(shifted.x - 2.0, 9.80126e-06, 0.000005e-06);
    // The ED87 point to the printed 0.0001".
    EXPECT_NEAR((shifted.y - 52.5) * 3600.0, 29.9887, 0.00005);
    // A shift of 9.80126e-06 degrees is 0.0353 arc seconds. The latitude works the same way: 30
    // minus 0.0113 gives 29.9887 seconds.
    EXPECT_NEAR((shifted.x - 2.0) * 3600.0, 0.0353, 0.00005);

    two_datums datums;
    datums.attach(*op);
    // The same shift again, now through the full path: geocentric to degrees on ED50, the
    // polynomial, then back to geocentric on ED87. The two results may differ only by rounding in
    // the conversions.
    const coordinate_point ed87 = op->forward(datums.geocentric("ED50", 2.0, lat, 0.0));
    const vertex g87 = datums.geographic_degrees(ed87);
    EXPECT_NEAR(g87.y, shifted.y, 1e-11);
    EXPECT_NEAR(g87.x, shifted.x, 1e-11);
    const coordinate_point back = op->reverse(ed87);
    const vertex g50 = datums.geographic_degrees(back);
    // The reverse approaches its answer by iteration, so it is held to the working tolerance and
    // not to the tighter limit of the forward check.
    EXPECT_NEAR(g50.y, lat, 8.993206178094346e-10);
    EXPECT_NEAR(g50.x, 2.0, 8.993206178094346e-10);
    EXPECT_NEAR(g50.z, 0.0, 1e-6);
}

TEST(PolynomialOperation, IrelandReverseMeetsTheTolerance)
{
    const auto op = operation_of(*make_ireland_polynomial(nullptr));
    two_datums datums;
    // The ED50 and ED87 names serve only to find datum operations in the owner; the shift comes
    // entirely from the Ireland coefficients.
    datums.attach(*op);
    const coordinate_point there = op->forward(datums.geocentric("ED50", -8.0, 53.0, 40.0));
    const coordinate_point back = op->reverse(there);
    const vertex g = datums.geographic_degrees(back);
    // The iteration's result meets the tolerance in its own terms.
    const vertex again = op->apply_shift(g);
    // Shifting the recovered point forward must land on the position the reverse started from.
    // This checks the iteration's own condition, separately from the comparison with the original
    // coordinates below.
    const vertex target = datums.geographic_degrees(there);
    EXPECT_LT(std::fabs(again.x - target.x), 1e-8);
    EXPECT_LT(std::fabs(again.y - target.y), 1e-8);
    EXPECT_NEAR(g.x, -8.0, 1e-8);
    EXPECT_NEAR(g.y, 53.0, 1e-8);
}

TEST(PolynomialOperation, HeightsComeFromTheMatrixInsideTheArea)
{
    const transformation_matrix lift({10, -20, 30}, unit_of_measure::metre());
    const auto op = operation_of(*make_ireland_polynomial(&lift));
    ASSERT_NE(op->height_operation(), nullptr);
    two_datums datums;
    datums.attach(*op);
    const coordinate_point start = datums.geocentric("ED50", -8.0, 53.0, 40.0);
    const vertex& x = start.position();
    // Builds the expected height independently, by adding the matrix's translation to the
    // geocentric coordinates by hand.
    const coordinate_point moved("ED87", kind_geocentric_metres, {x.x + 10, x.y - 20, x.z + 30});
    const double expected_h = datums.geographic_degrees(moved).z;
    const coordinate_point there = op->forward(start);
    // Only the height is compared with the translated point, because longitude and latitude come
    // from the polynomial.
    EXPECT_NEAR(datums.geographic_degrees(there).z, expected_h, 1e-6);
    // Without the matrix the height stays.
    const auto plain = operation_of(*make_ireland_polynomial(nullptr));
    // The second operation needs its own attachment; the owner and datums can serve several
    // operations at once.
    datums.attach(*plain);
    EXPECT_NEAR(datums.geographic_degrees(plain->forward(start)).z, 40.0, 1e-6);
}

TEST(PolynomialOperation, ReverseStopsAfterTwentyEvaluationsWithoutError)
{
    // A shift that grows fast with the position never settles; the 20th
    // estimate comes back.
    const std::vector<double> a{0, 0, 0, 0, 0, 0}, b{0, 3, 0, 0, 0, 0};
    const transformation_polynomial wild(0, a, b, {0, 0, 0}, 1, 1, kWorld, nullptr);
    const auto op = operation_of(wild);
    two_datums datums;
    datums.attach(*op);
    coordinate_point p;
    EXPECT_NO_THROW(p = op->reverse(datums.geocentric("ED87", 1.0, 10.0, 0.0)));
    EXPECT_TRUE(p.valid());
}

TEST(PolynomialOperation, InvalidTransformationCases)
{
    const auto op = operation_of(*make_north_sea_polynomial());
    two_datums datums;
    const coordinate_point p = datums.geocentric("ED50", 2.0, 55.0, 0.0);
    // The operation has not been attached, so it has no means of turning the geocentric input into
    // degrees.
    EXPECT_THROW(op->forward(p), invalid_transformation);  // no owner
    op->set_owner(&datums.owner);
    op->set_source_name("ED50");
    op->set_target_name("Nowhere");
    EXPECT_THROW(op->forward(p), invalid_transformation);  // no target datum operation
    // A geocentric point cannot become degrees.
    const auto fresh = operation_of(*make_north_sea_polynomial());
    datums.attach(*fresh);
    // Calling the polynomial step directly skips the datum conversion that forward() performs
    // first. The next check sends the same point through forward() and succeeds.
    EXPECT_THROW(fresh->apply_polynomial(p, true), invalid_transformation);
    EXPECT_NO_THROW(fresh->forward(p));
    fresh->release();
    // Uses a different point from the successful call above, so a result kept from that call could
    // not satisfy this one.
    EXPECT_THROW(fresh->forward(datums.geocentric("ED50", 3.0, 56.0, 0.0)), invalid_transformation);
}

TEST(PolynomialOperation, CloneSharesNothing)
{
    auto op = operation_of(*make_north_sea_polynomial());
    two_datums datums;
    datums.attach(*op);
    const coordinate_point p = datums.geocentric("ED50", 2.0, 55.0, 0.0);
    const vertex expected = op->forward(p).position();
    auto copy = op->clone();
    auto* typed = static_cast<transformation_poly_operation*>(copy.get());
    // The clone does not take over the datum operation that the original looked up during its
    // forward call.
    EXPECT_EQ(typed->source_datum_operation(), nullptr);
    EXPECT_NE(typed->polynomial(), op->polynomial());
    // Destroying the original first means a clone that still pointed into it would fail in the
    // calls below.
    op.reset();
    // Only the owner is set again: the source and target names travel with the clone, while the
    // link to an owner does not.
    copy->set_owner(&datums.owner);
    const vertex got = copy->forward(p).position();
    EXPECT_NEAR(got.x, expected.x, 1e-9);
    EXPECT_NEAR(got.y, expected.y, 1e-9);
}

TEST(PolynomialOperation, TwoThreadsGetTheSingleThreadedResults)
{
    const auto op = operation_of(*make_north_sea_polynomial());
    two_datums datums;
    std::vector<coordinate_point> inputs;
    // The points run from 2° W, 52° N to 7.95° E, 59.96° N and are all different, so a result
    // mixed up between threads would not match its expected value.
    for (int k = 0; k < 200; ++k)
        inputs.push_back(datums.geocentric("ED50", -2.0 + 0.05 * k, 52.0 + 0.04 * k, 10.0));
    // Expected values come from a separate operation, leaving the shared one unused until both
    // threads start. Any state it sets up on first use is then set up under contention.
    const auto reference = operation_of(*make_north_sea_polynomial());
    datums.attach(*reference);
    std::vector<vertex> expected;
    for (const auto& p : inputs)
        expected.push_back(reference->forward(p).position());
    datums.attach(*op);
    std::vector<vertex> got[2];
    // Both threads call the same operation, but each appends to its own vector, so the only shared
    // mutable state is inside the operation. The captures are references, which is why both joins
    // must come before the results are read.
    auto work = [&](int t) {
        for (const auto& p : inputs)
            got[t].push_back(op->forward(p).position());
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();
    // Compares for exact equality: concurrent use must not alter even the last bit of a result.
    for (int t = 0; t < 2; ++t)
        for (std::size_t k = 0; k < inputs.size(); ++k)
            EXPECT_EQ(got[t][k], expected[k]) << t << " " << k;
}

}  // namespace
}  // namespace Zav::geo2

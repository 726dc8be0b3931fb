// Matrix transformation definitions, the matrix operation, and the
// transformation definitions that name and own them.
#include <gtest/gtest.h>

#include <cmath>

#include "geo2/engine/operations/affine.h"
#include "geo2/engine/operations/identity.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/transformation_definition.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "tests/geo2/engine/operations/operation_test_helpers.h"

namespace Zav::geo2 {
namespace {

using test::kMetre;
using test::kSecond;
using test::kPpm;

// Rotations are given in arc-seconds and the scale difference in parts per million. Convention 1
// is the position vector, 0 the coordinate frame.
transformation_matrix helmert(const vertex& t, const vertex& r, double ds, int convention, int form = 0)
{
    return transformation_matrix(t, r, ds, kMetre, kSecond, kPpm, convention, form);
}

// Returns by value, so calls can be nested for a round trip without sharing a result vertex.
vertex apply(const transform& t, const vertex& v)
{
    vertex out;
    return t.apply(out, v);
}

TEST(TransformationMatrix, DefaultIsTheIdentity)
{
    const transformation_matrix m;
    EXPECT_TRUE(m.is_identity());
    // The exact type matters: an empty definition yields the identity transform itself, not an
    // affine one that happens to change nothing.
    EXPECT_EQ(m.create_transform()->type_descriptor(), typeid(identity));
    EXPECT_EQ(m.epsg_code(), 0);
    EXPECT_EQ(m.epsg_name(), "Identity");
    EXPECT_EQ(m.method_name(), "Identity");
    EXPECT_EQ(m.get_method_authority(), authority("EPSG", 0));
    // Even without values the units are arc-seconds and parts per million, so numbers filled in
    // later are read in those.
    EXPECT_EQ(m.angle_unit().factor(), 4.84813681109536e-06);
    EXPECT_EQ(m.scale_unit().factor(), 1e-6);
    EXPECT_EQ(m.operation_type(), 4);
}

TEST(TransformationMatrix, TranslationsMapAndReportTheirCode)
{
    const transformation_matrix m({1, 2, 3}, kMetre);
    EXPECT_EQ(m.epsg_code(), 1031);
    EXPECT_EQ(m.epsg_name(), "Geocentric Translations");
    EXPECT_EQ(apply(*m.create_transform(), {10, 20, 30}), (vertex{11, 22, 33}));
}

TEST(TransformationMatrix, CodesByConventionAndVariant)
{
    // The code follows the convention even though the rotation is zero; the definition is not
    // reduced to a plain translation.
    EXPECT_EQ(helmert({1, 0, 0}, {}, 0, 1).epsg_code(), 1033);
    EXPECT_EQ(helmert({1, 0, 0}, {}, 0, 1).epsg_name(), "Position Vector");
    EXPECT_EQ(helmert({1, 0, 0}, {}, 0, 0).epsg_code(), 1032);
    EXPECT_EQ(helmert({1, 0, 0}, {}, 0, 0).epsg_name(), "Coordinate Frame");
    // Adding an evaluation point as third vertex selects the Molodensky-Badekas codes, again split
    // by convention.
    const transformation_matrix mb_pv({1, 0, 0}, {}, {1, 2, 3}, 0, kMetre, kSecond, kPpm, 1, 0);
    const transformation_matrix mb_cf({1, 0, 0}, {}, {1, 2, 3}, 0, kMetre, kSecond, kPpm, 0, 0);
    EXPECT_EQ(mb_pv.epsg_code(), 1061);
    EXPECT_EQ(mb_pv.epsg_name(), "Molodensky-Badekas Position Vector");
    EXPECT_EQ(mb_cf.epsg_code(), 1034);
    transformation_matrix odd = helmert({1, 0, 0}, {}, 0, 1);
    // The object was built with convention 1, yet variant 11 reports the coordinate-frame code:
    // here the variant decides and the convention is not asked.
    odd.set_variant(11, false);
    EXPECT_EQ(odd.epsg_code(), 1032);
    odd.set_variant(7, false);
    EXPECT_EQ(odd.epsg_code(), -1);
    EXPECT_EQ(odd.epsg_name(), "unknown transformation");
}

TEST(TransformationMatrix, PositionVectorIsTheNegatedCoordinateFrame)
{
    // The two conventions differ only in the sign of the rotations, so +1 in one and -1 in the
    // other must give the same matrix. All 16 elements are compared for equality, without a
    // tolerance.
    const auto pv = helmert({0, 0, 0}, {0, 0, 1}, 0, 1).create_transform();
    const auto cf = helmert({0, 0, 0}, {0, 0, -1}, 0, 0).create_transform();
    const auto& a = dynamic_cast<const affine&>(*pv).matrix();
    const auto& b = dynamic_cast<const affine&>(*cf).matrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.m[i], b.m[i]) << i;
}

TEST(TransformationMatrix, NegativeAngleFactorMeansPositionVector)
{
    // The convention passed is 0, but the negative factor turns it into 1 and is then stored as
    // positive. Keeping the minus sign as well would negate the rotations twice.
    const transformation_matrix m({1, 2, 3}, {0, 0, 1}, 0, kMetre,
                                  unit_of_measure(-4.84813681109536e-06, unit_of_measure::angle), kPpm, 0, 0);
    EXPECT_EQ(m.angle_unit().factor(), 4.84813681109536e-06);
    EXPECT_EQ(m.convention(), 1);
}

TEST(TransformationMatrix, UnitChangeKeepsTheQuantities)
{
    transformation_matrix m = helmert({1, 2, 3}, {0, 0, 1}, 1, 0);
    // A new unit rescales the number and leaves the quantity alone: 1 m becomes 1 / 0.3048 =
    // 3.28084 feet. Angle and scale follow the same rule below.
    m.set_length_unit("foot", 0.3048);
    EXPECT_NEAR(m.translation().x, 3.28084, 1e-5);
    EXPECT_NEAR(m.translation().y, 6.56168, 1e-5);
    EXPECT_NEAR(m.translation().z, 9.84252, 1e-5);
    m.set_angle_unit(unit_of_measure::radian());
    EXPECT_NEAR(m.rotation().z, 4.84813681109536e-06, 1e-20);
    m.set_scale_unit(unit_of_measure::unity());
    EXPECT_NEAR(m.scale_difference(), 1e-6, 1e-20);
}

TEST(TransformationMatrix, IdentityTestLooksAtStoredValuesOnly)
{
    // The limit lies between 1e-16 and 1e-15 and applies to the stored number, whatever its unit.
    EXPECT_TRUE(helmert({1e-16, 0, 0}, {}, 0, 0).is_identity());
    EXPECT_FALSE(helmert({1e-15, 0, 0}, {}, 0, 0).is_identity());
    // NaN must not pass as identity. Comparisons with NaN are false, so a test of the form "larger
    // than the limit" would miss it.
    EXPECT_FALSE(helmert({std::nan(""), 0, 0}, {}, 0, 0).is_identity());
    // Without rotation and scale the evaluation point cancels out, so even a large one leaves the
    // definition an identity.
    const transformation_matrix mb({0, 0, 0}, {}, {1000, 2000, 3000}, 0, kMetre, kSecond, kPpm, 0, 0);
    EXPECT_TRUE(mb.is_identity());
}

TEST(TransformationMatrix, ReverseKeepsVariantAndConvention)
{
    // With forms 0 and 1 the reversed definition gets no evaluation point, and its code stays 1033
    // because variant and convention are kept.
    for (int form : {0, 1}) {
        transformation_matrix m = helmert({100, 200, 300}, {2, -3, 4}, 1, 1, form);
        m.reverse();
        EXPECT_EQ(m.variant(), 2);
        EXPECT_EQ(m.convention(), 1);
        EXPECT_EQ(m.epsg_code(), 1033);
        EXPECT_NEAR(m.rotation().x, -2, 1e-9);
        EXPECT_NEAR(m.rotation().z, -4, 1e-9);
        EXPECT_EQ(m.evaluation_point(), (vertex{}));
    }
    // Form 2 reverses differently. Undoing y = t + R x means rotating y - t, so the old
    // translation becomes the evaluation point while the translation itself changes sign.
    transformation_matrix rc = helmert({100, 200, 300}, {2, -3, 4}, 1, 0, 2);
    // Built before reverse() changes the definition; the transform has to keep the forward values
    // for the round trip below.
    const auto forward = rc.create_transform();
    rc.reverse();
    EXPECT_EQ(rc.evaluation_point(), (vertex{100, 200, 300}));
    EXPECT_EQ(rc.translation(), (vertex{-100, -200, -300}));
    const vertex x{3900000, 100000, 5000000};
    const vertex back = apply(*rc.create_transform(), apply(*forward, x));
    // First order: the second-order terms in r (≈ 2e-5 rad) leave millimetres
    // at the earth's radius.
    EXPECT_NEAR(back.x, x.x, 5e-3);
    EXPECT_NEAR(back.y, x.y, 5e-3);
    EXPECT_NEAR(back.z, x.z, 5e-3);
}

TEST(TransformationMatrix, ResetKeepsTheEvaluationPoint)
{
    transformation_matrix m({1, 2, 3}, {1, 1, 1}, {7, 8, 9}, 2, kMetre, kSecond, kPpm, 0, 0);
    // Clears the variant and the values but not the evaluation point. is_identity() can't reveal
    // this, since it ignores that point.
    m.reset();
    EXPECT_EQ(m.variant(), 0);
    EXPECT_TRUE(m.is_identity());
    EXPECT_EQ(m.evaluation_point(), (vertex{7, 8, 9}));
}

TEST(TransformationMatrixOperation, MissingTransformThrowsBothWays)
{
    // An operation without a transform can be constructed; the error comes only when a point is
    // sent through it, in either direction.
    transformation_matrix_operation op(std::unique_ptr<transform>{});
    const coordinate_point p("", kind_geocentric_metres, {1, 2, 3});
    for (bool forward : {true, false}) {
        try {
            // The casts give both branches the type void and discard the results, as only the
            // exception matters.
            forward ? (void)op.forward(p) : (void)op.reverse(p);
            FAIL() << "no error";
        } catch (const invalid_transformation& e) {
            EXPECT_STREQ(e.what(), "geo2::error: result not defined");
        }
    }
    // The failed calls must not leave a target behind that looks like a result.
    EXPECT_FALSE(op.target().valid());
    transformation_matrix_operation built(std::make_unique<affine>(vertex{1, 1, 1}));
    // After release() the operation behaves like one that never had a transform.
    built.release();
    EXPECT_THROW((void)built.forward(p), invalid_transformation);
}

TEST(TransformationMatrixOperation, SingularTransformIsNotBuilt)
{
    // A scale of 0 flattens space to a point and has no inverse. Unlike a missing transform, this
    // is refused in the constructor, before any point can be sent through.
    EXPECT_THROW(transformation_matrix_operation(std::make_unique<affine>(affine_matrix_scale(0))), geo_error);
}

TEST(TransformationMatrixOperation, SecondForwardIsCached)
{
    transformation_matrix_operation op(transformation_matrix({1, 2, 3}, kMetre));
    const coordinate_point p("", kind_geocentric_metres, {10, 20, 30});
    EXPECT_EQ(op.forward(p).position(), (vertex{11, 22, 33}));
    op.set_point(coordinate_point("", 5, kind_geocentric_metres, {0, 0, 0}));  // another system: ignored
    // The ignored point must not disturb the earlier result: 10, 20, 30 still gives 11, 22, 33.
    EXPECT_EQ(op.forward(p).position(), (vertex{11, 22, 33}));
    // False means the position equals the one last used, so there is nothing to calculate again.
    EXPECT_FALSE(op.source_changed(p.position()));
    EXPECT_EQ(op.reverse(coordinate_point("", kind_geocentric_metres, {11, 22, 33})).position(),
              (vertex{10, 20, 30}));
    const auto copy = op.clone();
    // The clone holds a transform of its own, so releasing or changing one operation can't affect
    // the other.
    EXPECT_NE(dynamic_cast<transformation_matrix_operation&>(*copy).forward_transform(), op.forward_transform());
}

TEST(TransformationDefinition, Naming)
{
    transformation_definition d;
    d.set_datum_names("ED50", "WGS 84");
    EXPECT_EQ(d.name(), "ED50 to WGS 84");
    d.set_datum_names("ED50", "");
    EXPECT_EQ(d.name(), "");
    d.set_datum_names("ED50", "WGS 84");
    d.set_datum_names("", "WGS 84");
    EXPECT_EQ(d.name(), "ED50 to WGS 84");
}

TEST(TransformationDefinition, ReverseTwiceRestores)
{
    transformation_definition d;
    auto m = std::make_unique<transformation_matrix>(helmert({1, 2, 3}, {0, 0, 1}, 1, 1));
    // Has to happen before the move below, which leaves m empty.
    m->set_source_ellipsoid(datum_ellipsoid("Bessel 1841", 6377397.155, 299.1528128), false);
    d.set_transformation(std::move(m));
    d.set_datum_names("DHDN", "WGS 84");
    // The indices are passed on to the owned transformation, as the next check shows, so the
    // transformation is set first.
    d.set_datum_indices(3, 7);
    EXPECT_EQ(d.get_transformation()->source_datum().index(), 3);
    // Names, indices and ellipsoids change sides both in the definition and in the transformation
    // it owns. The two must stay in step, or a later operation would mix directions.
    d.reverse();
    EXPECT_EQ(d.source_datum().name(), "WGS 84");
    EXPECT_EQ(d.source_datum().index(), 7);
    EXPECT_EQ(d.get_transformation()->target_ellipsoid().name(), "Bessel 1841");
    EXPECT_EQ(d.get_transformation()->target_datum().index(), 3);
    // The name does not follow the reversal and still gives the original direction; the datums
    // tell the current one.
    EXPECT_EQ(d.name(), "DHDN to WGS 84");
    d.reverse();
    EXPECT_EQ(d.source_datum().name(), "DHDN");
    EXPECT_EQ(d.get_transformation()->source_ellipsoid().name(), "Bessel 1841");
    const auto* back = dynamic_cast<transformation_matrix*>(d.get_transformation());
    // Reversing twice restores translation and rotation up to rounding.
    EXPECT_NEAR(back->translation().x, 1, 1e-9);
    EXPECT_NEAR(back->rotation().z, 1, 1e-9);
}

TEST(TransformationDefinition, OwnershipAndOperations)
{
    transformation_definition d;
    EXPECT_EQ(d.get_operation(), nullptr);
    d.set_transformation(std::make_unique<transformation_matrix>(transformation_matrix({1, 2, 3}, kMetre)));
    transformation* owned = d.get_transformation();
    // Passing the definition its own transformation must be recognised. Replacing it would first
    // destroy the very object being read, so the address has to stay the same.
    d.set_transformation(*owned);
    EXPECT_EQ(d.get_transformation(), owned);
    d.set_datum_names("A", "B");
    operation* op = d.get_operation();
    ASSERT_NE(op, nullptr);
    // The operation is built on the first request and kept, so a second call returns the same
    // object.
    EXPECT_EQ(op, d.get_operation());
    EXPECT_EQ(op->source_system().name(), "A");
    EXPECT_EQ(op->target_system().name(), "B");
    EXPECT_EQ(d.current_operation(), op);
    EXPECT_EQ(d.new_operation()->target_system().name(), "B");

    {
        // A copy gets its own transformation but no operation. current_operation() only looks and
        // builds nothing, so it returns null until get_operation() is called on the copy.
        const transformation_definition copy(d);
        EXPECT_NE(copy.get_transformation(), d.get_transformation());
        EXPECT_EQ(copy.current_operation(), nullptr);
    }
    EXPECT_EQ(d.get_transformation(), owned);

    // The operation kept so far was built from the old transformation, so setting a new one has to
    // drop it. The pointer op is not used after this.
    d.set_transformation(std::make_unique<null_transformation>(kind_geocentric_metres));
    EXPECT_EQ(d.current_operation(), nullptr);
    operation* null_op = d.get_operation();
    ASSERT_NE(null_op, nullptr);
    // Even a null transformation yields an operation, with type 0 and the given kind on its source
    // system. Only a definition without any transformation returns null.
    EXPECT_EQ(null_op->type(), 0);
    EXPECT_EQ(null_op->source_system().kind(), kind_geocentric_metres);
    d.reset();
    EXPECT_EQ(d.get_transformation(), nullptr);
}

TEST(TransformationDefinition, StatusOfTheTransformationCounts)
{
    transformation_definition d;
    EXPECT_FALSE(d.is_status_11());
    auto m = std::make_unique<transformation_matrix>();
    // The status is set on the transformation alone, and the definition has to look there as well.
    // Without a transformation, as above, the answer is false.
    m->set_status(11);
    d.set_transformation(std::move(m));
    EXPECT_TRUE(d.is_status_11());
}

}  // namespace
}  // namespace Zav::geo2

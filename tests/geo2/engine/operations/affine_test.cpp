// The affine family: matrix convention, builders, composition, inversion,
// Helmert and Molodensky-Badekas matrices and the reversal of parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geo2/base/geo_error.h"
#include "geo2/engine/operations/affine.h"
#include "geo2/engine/operations/helmert.h"

namespace Zav::geo2 {
namespace {

// Checks affine maps of points: how the matrix stores its terms, how maps are composed and
// inverted, and how datum shift parameters become a matrix. The reversal tests turn a parameter
// set into the one for the opposite direction, in place, and compare it with worked values or by
// sending a point there and back. The last chain test puts geographic coordinates through two
// ellipsoids and a shift between them.
constexpr double kArcSecond = 4.84813681109536e-06;

// The vertex is output and input at once, so the member function must read all three coordinates
// before it writes one.
vertex apply(const affine_matrix& m, vertex v)
{
    return m.apply(v, v);
}

void expect_near(const vertex& a, const vertex& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The array is stored column by column, so elements 12 to 14 hold the translation. Code that fills
// the array row by row would put it in the wrong place.
TEST(AffineMatrix, TranslationIsStoredInTheFourthColumn)
{
    const affine_matrix t = affine_matrix_translation(1, 2, 3);
    EXPECT_EQ(apply(t, {10, 20, 30}), (vertex{11, 22, 33}));
    EXPECT_EQ(t.m[12], 1);
    EXPECT_EQ(t.m[13], 2);
    EXPECT_EQ(t.m[14], 3);
    EXPECT_EQ(alignof(affine_matrix), 16u);
}

TEST(AffineMatrix, ComposeAppliesTheRightOperandFirst)
{
    const vertex t{1, 2, 3}, v{10, 20, 30};
    // Scaling first gives 10 * 2 + 1 = 21; translating first gives (10 + 1) * 2 = 22.
    expect_near(apply(compose(affine_matrix_translation(t), affine_matrix_scale(2)), v), {21, 42, 63}, 1e-12);
    expect_near(apply(compose(affine_matrix_scale(2), affine_matrix_translation(t)), v), {22, 44, 66}, 1e-12);
}

TEST(AffineMatrix, FrameRotationsAndLocalFrame)
{
    // The rotation turns the axes and not the point, so after a quarter turn the x unit vector
    // reads as minus y.
    expect_near(apply(affine_matrix_rotation_z(std::numbers::pi / 2), {1, 0, 0}), {0, -1, 0}, 1e-15);
    // At longitude 0 and latitude 0 the geocentric y axis points east and the x axis points up, so
    // they map to the first and third local coordinates.
    const affine_matrix enu = affine_matrix_local_frame(0, 0);
    expect_near(apply(enu, {0, 1, 0}), {1, 0, 0}, 1e-15);
    expect_near(apply(enu, {1, 0, 0}), {0, 0, 1}, 1e-15);
}

TEST(AffineMatrix, InverseOfASingularBlockThrowsAndCreatesNothing)
{
    // A y scale of 0 flattens space, so the determinant is 0 and no inverse exists. Building an
    // affine from it is still allowed; only asking for its inverse throws.
    affine_matrix singular = affine_matrix_scale_xyz(1, 0, 1);
    try {
        (void)inverse_matrix(singular);
        FAIL() << "no error";
    } catch (const geo_error& e) {
        EXPECT_STREQ(e.what(), "geo2::inverse matrix has zero determinant");
    }
    const affine zero(singular);
    EXPECT_THROW((void)zero.inverse(), geo_error);
    // NaN does not raise; it propagates.
    const affine_matrix nan = inverse_matrix(affine_matrix_scale(std::nan("")));
    EXPECT_TRUE(std::isnan(nan.m[0]));
}

TEST(AffineMatrix, InverseUndoesTheMap)
{
    expect_near(apply(inverse_matrix(affine_matrix_translation(1, 2, 3)), {0, 0, 0}), {-1, -2, -3}, 0);
    // Read from the right: scale by 1.5, then rotate, then translate.
    const affine_matrix a = compose(affine_matrix_translation(100, -50, 7),
                                    compose(affine_matrix_rotation_zyx(0.1, -0.2, 0.3), affine_matrix_scale(1.5)));
    const affine_matrix product = compose(a, inverse_matrix(a));
    const affine_matrix identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], identity.m[i], 1e-12) << i;

    const affine transform(a);
    const auto inverse = transform.inverse();
    EXPECT_EQ(inverse->epsg_code(), 9624);
    EXPECT_EQ(inverse->tag(), 0x61666670u);
    EXPECT_EQ(inverse->name(), "Affine Parametric");
    // The heap object must keep the 16-byte alignment of the matrix as well, not only one on the
    // stack.
    auto heap = std::make_unique<affine>(a);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&heap->matrix()) % 16, 0u);
}

// Any form without a case of its own falls back to form 0, and the matrices must agree bit for
// bit, hence the exact comparison.
TEST(Helmert, UnknownFormsBuildTheExactRotationForm)
{
    const vertex t{1, 2, 3};
    const affine zero = helmert_affine(t, 1e-5, -2e-5, 3e-5, 4e-6, 0);
    for (int form : {3, -1}) {
        const affine other = helmert_affine(t, 1e-5, -2e-5, 3e-5, 4e-6, form);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(other.matrix().m[i], zero.matrix().m[i]);
    }
    // Form 2 leaves the rotation terms unscaled; form 1 scales them.
    const affine_matrix rc = helmert_rotation_scale(0, 0, 1e-5, 1e-3, 2).matrix();
    const affine_matrix ra = helmert_rotation_scale(0, 0, 1e-5, 1e-3, 1).matrix();
    EXPECT_EQ(rc.at(0, 1), 1e-5);
    EXPECT_DOUBLE_EQ(ra.at(0, 1), 1e-5 * 1.001);
    EXPECT_DOUBLE_EQ(rc.at(0, 0), 1.001);
}

// The expected value is built in steps: subtract the evaluation point, rotate and scale the small
// difference, then add the translation and the point back.
TEST(Helmert, MolodenskyBadekasRotatesAboutTheEvaluationPoint)
{
    const vertex p{3903453.1482, 368135.3134, 5012970.3051}, t{593.0297, 26.0038, 478.7534};
    const affine mb = molodensky_badekas_affine(p, t, 2e-6, -1.7e-6, 9e-6, 4.0812e-6, 0);
    const affine_matrix m = helmert_rotation_scale(2e-6, -1.7e-6, 9e-6, 4.0812e-6, 0).matrix();
    const vertex x{3900000, 370000, 5010000};
    vertex d{x.x - p.x, x.y - p.y, x.z - p.z};
    m.apply(d, d);
    vertex out;
    mb.apply(out, x);
    expect_near(out, {d.x + t.x + p.x, d.y + t.y + p.y, d.z + t.z + p.z}, 1e-6);
}

TEST(HelmertReversal, ZeroRotationsRoundTrip)
{
    for (int form : {0, 1}) {
        vertex t{446.448, -125.157, 542.06}, r{};
        double ds = -20.489;
        const vertex x{3909833.018, -147097.139, 5020322.201};
        vertex there;
        helmert_affine({t.x, t.y, t.z}, 0, 0, 0, ds * 1e-6, form).apply(there, x);
        // Overwrites t and ds, so the forward point has to be computed before it. Flipping signs
        // would not be enough: the x translation alone would be off by 446.448 * 20.489e-6, about
        // 9 mm, far above the tolerance.
        reverse_helmert_parameters(t, r, ds, 1, kArcSecond, 1e-6, 1, form);
        vertex back;
        helmert_affine(t, 0, 0, 0, ds * 1e-6, form).apply(back, there);
        expect_near(back, x, 1e-6);
    }
}

TEST(HelmertReversal, RotationsAndScaleInBothConventions)
{
    for (int convention : {0, 1}) {
        vertex t{}, r{2, -3, 4};
        double ds = 1;
        reverse_helmert_parameters(t, r, ds, 1, kArcSecond, 1e-6, convention, 0);
        expect_near(r, {-2, 3, -4}, 1e-12);
        // The exact reverse of 1 ppm is -1 / 1.000001, about -0.999999 ppm, and not -1.
        EXPECT_NEAR(ds, -1 / 1.000001, 1e-12);
    }
}

TEST(HelmertReversal, EvaluationPointTakesTheFirstOrderBranch)
{
    vertex p{1000, 0, 0}, t{1, 2, 3}, r{};
    double ds = 1;
    // This branch only flips the signs of translation and scale, so ds is exactly -1. The
    // evaluation point moves by the translation, from 1000 to 1001 in x, because the reverse
    // starts in the other system.
    reverse_helmert_parameters(p, t, r, ds, 1, kArcSecond, 1e-6, 0, 0);
    EXPECT_EQ(p, (vertex{1001, 2, 3}));
    EXPECT_EQ(t, (vertex{-1, -2, -3}));
    EXPECT_EQ(ds, -1);

    // A NaN coordinate takes this branch too, as the exact -1 shows.
    vertex nan_p{std::nan(""), 0, 0}, t2{1, 2, 3};
    double ds2 = 1;
    reverse_helmert_parameters(nan_p, t2, r, ds2, 1, kArcSecond, 1e-6, 0, 0);
    EXPECT_EQ(ds2, -1);
}

TEST(HelmertReversal, SmallComponentsAreRounded)
{
    vertex t{5e-7, 2e-6, 0}, r{};
    double ds = 0;
    reverse_helmert_parameters(t, r, ds, 1, kArcSecond, 1e-6, 0, 0);
    EXPECT_EQ(t.x, 0);
    EXPECT_NEAR(t.y, -2e-6, 1e-18);
    EXPECT_EQ(t.z, 0);
    // In feet the rounding still works on metres.
    vertex tf{1e-6 / 0.3048 * 0.9, 1, 0}, rf{};
    reverse_helmert_parameters(tf, rf, ds, 0.3048, kArcSecond, 1e-6, 0, 0);
    EXPECT_EQ(tf.x, 0);
    EXPECT_NEAR(tf.y, -1, 1e-12);
}

TEST(Helmert, GeographicShiftChains)
{
    const ellipsoid wgs84(6378137, 298.257223563);
    const ellipsoid airy(6377563.396, 299.3249646);
    const affine shift(vertex{371, -112, 434});
    const auto chain = geographic_shift_chain(airy, shift, wgs84);
    const vertex start{0.1, 0.9, 0};
    vertex there;
    chain->apply(there, start);
    // The way back needs the ellipsoids swapped as well as the inverse shift.
    const auto back = geographic_shift_chain(wgs84, *shift.inverse(), airy);
    vertex returned;
    back->apply(returned, there);
    EXPECT_NEAR(returned.x, start.x, 1e-12);
    EXPECT_NEAR(returned.y, start.y, 1e-12);
    EXPECT_NEAR(returned.z, start.z, 1e-4);
    // Guards against chains that do nothing, which would pass the round trip as well.
    EXPECT_GT(std::fabs(there.y - start.y), 1e-6);

    // Meridians: the source one is added before, the target one taken after.
    const auto rotated = geographic_shift_chain(prime_meridian(0.04), wgs84, affine(), wgs84, prime_meridian(0.01));
    vertex moved;
    rotated->apply(moved, {0.1, 0.5, 0});
    // 0.1 + 0.04 - 0.01 = 0.13; latitude and height stay because the ellipsoids are equal and the
    // shift is the identity.
    EXPECT_NEAR(moved.x, 0.13, 1e-12);
    EXPECT_NEAR(moved.y, 0.5, 1e-12);
    EXPECT_NEAR(moved.z, 0, 1e-4);
}

TEST(HelmertReversal, ScaleDifference)
{
    double ds = 1;
    reverse_scale_difference(ds, 1e-6);
    EXPECT_NEAR(ds, -1 / 1.000001, 1e-15);
}

}  // namespace
}  // namespace Zav::geo2

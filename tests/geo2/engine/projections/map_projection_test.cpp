// The numeric defaults of the projection base, checked on the transverse
// Mercator against its closed formulas, in forward and reverse classes.
#include "geo2/engine/projections/map_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geo2/engine/projections/transverse_mercator.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;

// The transverse Mercator with the base's numeric convergence and scale.
class numeric_tm : public transverse_mercator {
public:
    using transverse_mercator::transverse_mercator;
    double meridian_convergence(const vertex& p) const override { return map_projection::meridian_convergence(p); }
    scale_factors point_scale_factors(const vertex& p) const override { return map_projection::point_scale_factors(p); }
    std::unique_ptr<transform> clone() const override { return std::make_unique<numeric_tm>(*this); }
};

// The same, declared non-conformal, so the grid differencing runs.
class grid_differenced_tm : public numeric_tm {
public:
    using numeric_tm::numeric_tm;
    bool is_conformal() const override { return false; }
};

// A projection of other kinds, which gets the neutral values.
class other_kinds : public transverse_mercator {
public:
    coordinate_kind source_kind() const override { return kind_geocentric_metres; }
};

const transverse_mercator kUtm31(datum_ellipsoid(), {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);

TEST(map_projection, numeric_convergence_agrees_with_the_closed_form)
{
    const numeric_tm numeric(datum_ellipsoid(), {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);
    for (double dlam : {-3.0, -0.01, 0.01, 1.0, 3.0})
        for (double phi : {-60.0, 5.0, 50.0}) {
            const vertex p{(3 + dlam) * kDeg, phi * kDeg, 0};
            EXPECT_NEAR(numeric.meridian_convergence(p), kUtm31.meridian_convergence(p), 1e-7) << dlam << " " << phi;
        }
    // Close beside the central meridian the convergence is small but real.
    const double beside = numeric.meridian_convergence({3.01 * kDeg, 5 * kDeg, 0});
    EXPECT_GT(beside, 1e-5);
    EXPECT_EQ(numeric.meridian_convergence({3 * kDeg, 5 * kDeg, 0}), 0);
}

TEST(map_projection, reverse_twin_answers_as_the_forward_class)
{
    const auto reverse = kUtm31.inverse();
    const auto& twin = dynamic_cast<const map_projection&>(*reverse);
    const vertex p{4.5 * kDeg, 52 * kDeg, 0}, q{5 * kDeg, 52.3 * kDeg, 0};
    EXPECT_EQ(twin.meridian_convergence(p), kUtm31.meridian_convergence(p));
    EXPECT_EQ(twin.point_scale_factors(p).k, kUtm31.point_scale_factors(p).k);
    EXPECT_EQ(twin.direction_correction(p, q), kUtm31.direction_correction(p, q));
    EXPECT_EQ(twin.line_scale_factor(p, q), kUtm31.line_scale_factor(p, q));

    const numeric_tm numeric(datum_ellipsoid(), {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);
    EXPECT_NEAR(numeric.point_scale_factors(p).k, kUtm31.point_scale_factors(p).k, 1e-7);
}

TEST(map_projection, equal_points_give_the_point_values)
{
    const vertex p{4.5 * kDeg, 52 * kDeg, 0};
    EXPECT_EQ(kUtm31.direction_correction(p, p), kUtm31.meridian_convergence(p));
    EXPECT_NEAR(kUtm31.line_scale_factor(p, p), kUtm31.point_scale_factors(p).k, 1e-8);
    // A short line's scale is the point scale, its t − T small.
    const vertex q{4.5001 * kDeg, 52.0001 * kDeg, 0};
    EXPECT_NEAR(kUtm31.line_scale_factor(p, q), kUtm31.point_scale_factors(p).k, 1e-7);
    EXPECT_LT(std::fabs(kUtm31.direction_correction(p, q) - kUtm31.meridian_convergence(p)), 1e-5);
}

TEST(map_projection, conformal_and_polar_scales_have_k_equal_h)
{
    const numeric_tm numeric(datum_ellipsoid(), {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);
    const scale_factors conformal = numeric.point_scale_factors({4 * kDeg, 40 * kDeg, 0});
    EXPECT_EQ(conformal.k, conformal.h);
    const grid_differenced_tm grid(datum_ellipsoid(), {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);
    const scale_factors differenced = grid.point_scale_factors({4 * kDeg, 40 * kDeg, 0});
    EXPECT_NEAR(differenced.k, kUtm31.point_scale_factors({4 * kDeg, 40 * kDeg, 0}).k, 1e-6);
    EXPECT_NEAR(differenced.h, differenced.k, 1e-6);
    const scale_factors polar = grid.point_scale_factors({4 * kDeg, 1.57078, 0});
    EXPECT_EQ(polar.k, polar.h);
}

// At a pole the numeric steps cross it. The projections refuse a latitude
// beyond ±90°, so the defaults take the point over the pole instead and
// still answer. The transverse Mercator reflects a far-side point across
// the pole however close to it the point lies, so a step over the pole
// lands where the same step on the near side mirrors it.
TEST(map_projection, numeric_steps_over_a_pole)
{
    const numeric_tm numeric(datum_ellipsoid(), {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);
    for (double pole : {std::numbers::pi / 2, -std::numbers::pi / 2}) {
        const vertex p{4 * kDeg, pole, 0};
        const scale_factors at_pole = numeric.point_scale_factors(p);
        EXPECT_EQ(at_pole.k, at_pole.h);
        EXPECT_TRUE(std::isfinite(at_pole.k));
        EXPECT_TRUE(std::isfinite(numeric.meridian_convergence(p)));
        EXPECT_EQ(numeric.line_scale_factor(p, p), at_pole.k);
    }
    const double lambda0 = 3 * kDeg;
    vertex pole, near, far;
    numeric.apply(pole, {lambda0, std::numbers::pi / 2, 0});
    for (double dphi : {1e-9, 1e-7, 1e-5}) {
        const double phi = std::numbers::pi / 2 - dphi;
        numeric.apply(near, {lambda0 + 30 * kDeg, phi, 0});
        numeric.apply(far, {lambda0 + 150 * kDeg, phi, 0});
        EXPECT_NEAR(far.x, near.x, 1e-6) << dphi;
        EXPECT_NEAR(far.y - pole.y, pole.y - near.y, 1e-6) << dphi;
        EXPECT_GT(far.y, pole.y) << dphi;
    }
}

TEST(map_projection, other_kinds_get_neutral_values)
{
    const other_kinds odd;
    const map_projection& base = odd;
    const vertex p{0.1, 0.2, 0}, q{0.2, 0.3, 0};
    EXPECT_EQ(base.map_projection::meridian_convergence(p), 0);
    EXPECT_EQ(base.direction_correction(p, q), 0);
    EXPECT_EQ(base.line_scale_factor(p, q), 1);
    EXPECT_EQ(base.map_projection::point_scale_factors(p).k, 1);
    EXPECT_EQ(base.map_projection::point_scale_factors(p).h, 1);
}

}  // namespace
}  // namespace Zav::geo2

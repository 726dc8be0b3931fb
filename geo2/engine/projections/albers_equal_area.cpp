// Albers equal-area conic: the cone from the authalic function at the two
// standard parallels, forward, and the reverse through the authalic latitude.
#include "geo2/engine/projections/albers_equal_area.h"

#include <cmath>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/cone_seam.h"
#include "geo2/engine/projections/projection_constants.h"
#include "geo2/engine/projections/projection_domain.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

using pid = projection_parameter_id_t;

}  // namespace

// Turns longitude and latitude into an angle and a radius on a cone, and grid coordinates back.
// parameters_changed() derives the cone's constants and project() and unproject() read them for
// each point, so they must be rebuilt after a change that notifies_change() names. The apply()
// methods hand both formulas to a checking helper, and the reverse class inherits formulas and
// constants and swaps their roles.
albers_equal_area::albers_equal_area() { parameters_changed(); }

albers_equal_area::albers_equal_area(const datum_ellipsoid& ellipsoid, const vertex& false_origin_position,
                                     const vertex& false_origin, double k, double phi1, double phi2)
    : map_projection(ellipsoid, false_origin_position, false_origin, k)
{
    if (k == 1)
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing, pid::standard_parallel_1, pid::standard_parallel_2});
    else
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing, pid::scale_factor, pid::standard_parallel_1,
                              pid::standard_parallel_2});
    standard_parallel_1_ = phi1;
    standard_parallel_2_ = phi2;
    parameters_changed();
}

void albers_equal_area::parameters_changed()
{
    // Zeros first: after an early return below, the cone constant is too small for project() and
    // unproject(), which then refuse the point. The negated comparisons make NaN parallels return
    // early too.
    polar_q_ = cone_constant_ = authalic_constant_ = radius_scale_ = origin_radius_ = 0;
    const double phi1 = standard_parallel_1_, phi2 = standard_parallel_2_;
    if (!(std::fabs(phi1 - phi2) > kDegenerate))
        return;
    const double e = ellipsoid_.eccentricity();
    const double a = ellipsoid_.semi_major_axis();
    polar_q_ = authalic_q_pole(e);
    const double q1 = authalic_q(phi1, e), q2 = authalic_q(phi2, e);
    const double m1 = parallel_scale(phi1, e), m2 = parallel_scale(phi2, e);
    // On a sphere with parallels 0° and 30°, m² is 1 and 0.75 and q is 0 and 1, so n = 0.25, the
    // authalic constant is 1 and the radius scale 4a.
    const double n = (m1 * m1 - m2 * m2) / (q2 - q1);
    cone_constant_ = n;
    authalic_constant_ = m1 * m1 + n * q1;
    // Parallels mirrored about the equator give n = 0, and a / n would have no finite value.
    if (!(std::fabs(n) > kDegenerate))
        return;
    radius_scale_ = a / n;
    origin_radius_ = std::sqrt(authalic_constant_ - n * authalic_q(natural_origin_.y, e)) * radius_scale_;
}

bool albers_equal_area::notifies_change(id parameter) const
{
    return parameter == pid::ellipsoid || parameter == pid::latitude_of_origin ||
           parameter == pid::standard_parallel_1 || parameter == pid::standard_parallel_2;
}

bool albers_equal_area::clear_of_thresholds(const vertex& p, const vertex& /*g*/) const noexcept
{
    return clear_of_cone_seam(p.x - natural_origin_.x);
}

vertex albers_equal_area::project(const vertex& in) const
{
    const double n = cone_constant_;
    if (!(std::fabs(n) > kDegenerate))
        throw undefined_result(in, kResultNotDefined);
    // Whole turns matter on a cone: with n = 0.25, another 360° in the difference would turn theta
    // by 90° and land the point elsewhere.
    const double dlam = cone_longitude(in.x - natural_origin_.x);
    const double rho =
        std::sqrt(authalic_constant_ - n * authalic_q(in.y, ellipsoid_.eccentricity())) * radius_scale_;
    const double theta = n * dlam;
    const vertex unscaled{rho * std::sin(theta), origin_radius_ - rho * std::cos(theta), in.z};
    return apply_false_origin(apply_axis_factors(unscaled, false), false);
}

vertex albers_equal_area::unproject(const vertex& in) const
{
    const double n = cone_constant_;
    if (!(std::fabs(n) > kDegenerate))
        throw undefined_result(in, kResultNotDefined);
    // Undone in the opposite order to project(): the false origin first, then the axis factors.
    const vertex v = apply_axis_factors(apply_false_origin(in, true), true);
    double dx = v.x;
    double dy = origin_radius_ - v.y;
    // No shortcut at the apex: it lies beyond the pole, so it is refused
    // below like every other grid point there.
    const double q = std::hypot(dx, dy) / radius_scale_;
    // For n < 0 the radius scale and with it rho are negative, so both legs point the opposite way
    // and are flipped before atan2. The sign of q does not matter, as it is squared.
    if (n < 0) {
        dx = -dx;
        dy = -dy;
    }
    // The sine of the authalic latitude. With n = 0.25, authalic constant 1 and polar q 2, q² =
    // 0.75 gives 0.5, or 30° on the sphere, while the apex (q = 0) gives 2 and is refused.
    const double ratio = ((authalic_constant_ - q * q) / n) / polar_q_;
    if (!(std::fabs(ratio) <= 1 + kRounding))
        throw undefined_result(in, kResultNotDefined);
    // The check above lets a ratio slightly over 1 through for the pole; without the clamp asin
    // would return NaN.
    const double beta = std::asin(std::fmax(-1.0, std::fmin(1.0, ratio)));
    const double phi = latitude_from_authalic(beta, ellipsoid_.eccentricity());
    const double lambda = std::atan2(dx, dy) / n + natural_origin_.x;
    return {wrap_longitude(lambda), phi, v.z};
}

vertex& albers_equal_area::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> albers_equal_area::clone() const { return std::make_unique<albers_equal_area>(*this); }

std::unique_ptr<transform> albers_equal_area::inverse() const
{
    return std::make_unique<reverse_albers_equal_area>(*this);
}

vertex& reverse_albers_equal_area::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_albers_equal_area::clone() const
{
    return std::make_unique<reverse_albers_equal_area>(*this);
}

std::unique_ptr<transform> reverse_albers_equal_area::inverse() const
{
    // Copies the forward part with its constants, so nothing is derived again.
    return std::make_unique<albers_equal_area>(static_cast<const albers_equal_area&>(*this));
}

}  // namespace Zav::geo2

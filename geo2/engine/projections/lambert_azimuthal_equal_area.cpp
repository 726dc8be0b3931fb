// Lambert azimuthal equal area: the authalic constants of the aspect,
// forward and reverse in the polar and oblique forms.
#include "geo2/engine/projections/lambert_azimuthal_equal_area.h"

#include <cmath>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/geodesics.h"
#include "geo2/engine/projections/projection_constants.h"
#include "geo2/engine/projections/projection_domain.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

// A latitude of origin beyond ±90° by more than rounding names no point of
// the ellipsoid: the projection has no result anywhere.
constexpr double kOriginBeyondPole = 1e-12;

// 1 + cos z of an oblique point at the angle z from the origin on the
// authalic sphere, below which the point is refused: within some 0.8° of the
// antipode. The sum loses the digits of its small value there, about
// 2e-16/(1 + cos z) of the image's radius, so that the reverse of an image
// within 0.1° of the antipode comes back 1e-8 to 1e-7 rad away and a round
// trip holds by chance; at this bound the image is within 3e-10 rad of its
// point, and the reverse of a grid point beyond it (the rim) lands inside
// the cap, which its round trip refuses.
constexpr double kAntipodeCap = 1e-4;

// Past the cap by this fraction of its bound, a position lies clear of it:
// a round trip moves 1 + cos z there by some 4e-8 of it.
constexpr double kCapMargin = 1e-6;
// The polar aspect's opposite pole: refused within 1e-8 rad, clear beyond
// twice that.
constexpr double kOppositePole = 1e-8;

using pid = projection_parameter_id_t;

double clamped_asin(double x) noexcept { return std::asin(std::fmax(-1.0, std::fmin(1.0, x))); }

}  // namespace

lambert_azimuthal_equal_area::lambert_azimuthal_equal_area() { parameters_changed(); }

lambert_azimuthal_equal_area::lambert_azimuthal_equal_area(const datum_ellipsoid& ellipsoid,
                                                           const vertex& natural_origin, const vertex& false_origin,
                                                           double k)
    : map_projection(ellipsoid, natural_origin, false_origin, k)
{
    if (k == 1)
        set_given_parameters(
            {pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting, pid::false_northing});
    else
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing, pid::scale_factor});
    parameters_changed();
}

void lambert_azimuthal_equal_area::parameters_changed()
{
    const double e = ellipsoid_.eccentricity();
    const double a = ellipsoid_.semi_major_axis();
    const double phi0 = natural_origin_.y;
    q_pole_ = authalic_q_pole(e);
    authalic_radius_ = a * std::sqrt(q_pole_ / 2);
    half_inverse_radius_ = 0.5 / authalic_radius_;
    if (is_polar_latitude(phi0)) {
        orientation_ = phi0 > 0 ? 1 : 2;
        sin_beta0_ = std::sin(phi0);
        cos_beta0_ = std::cos(phi0);
        d_factor_ = 1;
        return;
    }
    orientation_ = 0;
    // As for the points: cos β0 from qP − |q0|, exact near the poles.
    const double s = std::sin(phi0);
    const double from_pole = authalic_q_from_pole(std::fabs(s), std::cos(phi0), e);
    sin_beta0_ = std::fmax(-1.0, std::fmin(1.0, authalic_q_from_sin(s, e) / q_pole_));
    cos_beta0_ = std::sqrt(std::fmax(0.0, from_pole * (2 * q_pole_ - from_pole))) / q_pole_;
    d_factor_ = a * std::cos(phi0) / std::sqrt(1 - e * e * s * s) / (authalic_radius_ * cos_beta0_);
}

bool lambert_azimuthal_equal_area::notifies_change(id parameter) const
{
    return parameter == pid::ellipsoid || parameter == pid::latitude_of_origin;
}

bool lambert_azimuthal_equal_area::origin_beyond_pole() const noexcept
{
    return !(std::fabs(natural_origin_.y) <= kPi / 2 + kOriginBeyondPole);
}

bool lambert_azimuthal_equal_area::clear_of_thresholds(const vertex& p, const vertex& g) const noexcept
{
    if (orientation_ == 1)
        return p.y > -kPi / 2 + 2 * kOppositePole;
    if (orientation_ == 2)
        return p.y < kPi / 2 - 2 * kOppositePole;
    const vertex v = apply_axis_factors(apply_false_origin(g, true), true);
    const double x = v.x / d_factor_, y = v.y * d_factor_;
    const double one_plus_cos_z = 2 - (x * x + y * y) * half_inverse_radius_ * half_inverse_radius_ * 2;
    return one_plus_cos_z > kAntipodeCap * (1 + kCapMargin);
}

vertex lambert_azimuthal_equal_area::project(const vertex& in) const
{
    if (origin_beyond_pole())
        throw undefined_result(in, kResultNotDefined);
    const double e = ellipsoid_.eccentricity();
    const double a = ellipsoid_.semi_major_axis();
    const double dlam = wrap_longitude_exact(in.x - natural_origin_.x);
    const double sin_dlam = std::sin(dlam), cos_dlam = std::cos(dlam);
    double x = 0, y = 0;
    if (orientation_ == 1 || orientation_ == 2) {
        const bool north = orientation_ == 1;
        // The opposite pole's image is a circle, not a point.
        if ((north && in.y <= -kPi / 2 + kOppositePole) || (!north && in.y >= kPi / 2 - kOppositePole))
            throw undefined_result(in, kResultNotDefined);
        // qP − q(φ) from its own formula, not as a difference: near the
        // pole the two are equal to every digit and the root of their
        // rounding is a decimetre. In the south qP + q(φ) = qP − q(−φ).
        const double phi = north ? in.y : -in.y;
        const double rho = a * std::sqrt(authalic_q_from_pole(std::sin(phi), std::cos(phi), e));
        x = rho * sin_dlam;
        y = north ? -rho * cos_dlam : rho * cos_dlam;
    } else {
        // sin β = q/qP; cos β from (qP − |q|)(qP + |q|), exact near either
        // pole, where the arcsine of q/qP is centimetres off.
        const double s = std::sin(in.y), c = std::cos(in.y);
        const double q = authalic_q_from_sin(s, e);
        const double from_pole = authalic_q_from_pole(std::fabs(s), c, e);
        const double sin_beta = std::fmax(-1.0, std::fmin(1.0, q / q_pole_));
        const double cos_beta = std::sqrt(std::fmax(0.0, from_pole * (2 * q_pole_ - from_pole))) / q_pole_;
        const double denominator = 1 + sin_beta0_ * sin_beta + cos_beta0_ * cos_beta * cos_dlam;
        if (!(denominator > kAntipodeCap))
            throw undefined_result(in, kResultNotDefined);
        const double b = authalic_radius_ * std::sqrt(2 / denominator);
        x = b * d_factor_ * cos_beta * sin_dlam;
        y = (b / d_factor_) * (cos_beta0_ * sin_beta - sin_beta0_ * cos_beta * cos_dlam);
    }
    return apply_false_origin(apply_axis_factors({x, y, in.z}, false), false);
}

vertex lambert_azimuthal_equal_area::unproject(const vertex& in) const
{
    if (origin_beyond_pole())
        throw undefined_result(in, kResultNotDefined);
    const double e = ellipsoid_.eccentricity();
    const double a = ellipsoid_.semi_major_axis();
    vertex v = apply_axis_factors(apply_false_origin(in, true), true);
    const bool polar = orientation_ == 1 || orientation_ == 2;
    if (!polar) {
        v.x /= d_factor_;
        v.y *= d_factor_;
    }
    const double rho = std::hypot(v.x, v.y);
    if (rho < kOriginRadius)
        return {natural_origin_.x, natural_origin_.y, v.z};
    double phi = 0, dlam = 0;
    if (polar) {
        const double ratio = (q_pole_ - (rho / a) * (rho / a)) / q_pole_;
        if (!(ratio >= -1 - kRounding))
            throw undefined_result(in, kResultNotDefined);
        const double beta = clamped_asin(ratio);
        if (orientation_ == 1) {
            phi = latitude_from_authalic(beta, e);
            dlam = std::atan2(v.x, -v.y);
        } else {
            phi = latitude_from_authalic(-beta, e);
            dlam = std::atan2(v.x, v.y);
        }
    } else {
        const double half_chord = rho * half_inverse_radius_;
        if (!(half_chord <= 1 + kRounding))
            throw undefined_result(in, kResultNotDefined);
        const double c = 2 * clamped_asin(half_chord);
        const double sin_c = std::sin(c), cos_c = std::cos(c);
        const double beta = std::asin(cos_c * sin_beta0_ + v.y * sin_c * cos_beta0_ / rho);
        phi = latitude_from_authalic(beta, e);
        dlam = std::atan2(v.x * sin_c, rho * cos_beta0_ * cos_c - v.y * sin_beta0_ * sin_c);
    }
    return {wrap_longitude(natural_origin_.x + dlam), phi, v.z};
}

vertex& lambert_azimuthal_equal_area::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> lambert_azimuthal_equal_area::clone() const
{
    return std::make_unique<lambert_azimuthal_equal_area>(*this);
}

std::unique_ptr<transform> lambert_azimuthal_equal_area::inverse() const
{
    return std::make_unique<reverse_lambert_azimuthal_equal_area>(*this);
}

vertex& reverse_lambert_azimuthal_equal_area::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_lambert_azimuthal_equal_area::clone() const
{
    return std::make_unique<reverse_lambert_azimuthal_equal_area>(*this);
}

std::unique_ptr<transform> reverse_lambert_azimuthal_equal_area::inverse() const
{
    return std::make_unique<lambert_azimuthal_equal_area>(
        static_cast<const lambert_azimuthal_equal_area&>(*this));
}

}  // namespace Zav::geo2

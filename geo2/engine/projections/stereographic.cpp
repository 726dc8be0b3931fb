// Oblique stereographic through the Gauss conformal sphere: forward,
// reverse, and the closed convergence and point scale.
#include "geo2/engine/projections/stereographic.h"

#include <cmath>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/geodesics.h"
#include "geo2/engine/projections/projection_constants.h"
#include "geo2/engine/projections/projection_domain.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

using pid = projection_parameter_id_t;

// The sphere longitude Λ = n·Δλ spans n times a half turn each way, n > 1
// off the poles: the points with |Λ| beyond π lie on the sphere where
// others already do, and the points either side of Λ = ±π have images
// either side of one grid ray, where the rounding of a grid coordinate picks
// the side and so one of two points 2π/n apart. Both ways refuse |Λ| within
// this angle of π and beyond, save at a polar latitude, where those points
// are closer than the round-trip tolerance.
constexpr double kSphereSeam = 1e-8;

}  // namespace

stereographic::stereographic() { parameters_changed(); }

stereographic::stereographic(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                             const vertex& false_origin, double k)
    : map_projection(ellipsoid, natural_origin, false_origin, k)
{
    set_given_parameters(
        {pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting, pid::false_northing, pid::scale_factor});
    parameters_changed();
}

void stereographic::parameters_changed()
{
    sphere_ = gauss_sphere(ellipsoid_, natural_origin_.y);
    double_radius_ = 2 * sphere_.radius;
    const double chi0 = sphere_.to_sphere({natural_origin_.x, natural_origin_.y, 0}).y;
    sin_chi0_ = std::sin(chi0);
    cos_chi0_ = std::cos(chi0);
    // The conformal sphere and the plane are each other's inverse to far
    // below a millimetre within some 140° of the origin (two sphere
    // diameters on the plane); towards the antipode the scale grows without
    // bound and the answers are confirmed. A forward judges its position:
    // within 50° of the origin's latitude and 90° of its longitude it lies
    // at most some 100° from the origin. On figures flatter than 1/f = 50
    // the base confirms every answer.
    round_trip_region region = everywhere();
    region.south = natural_origin_.y - 50 * kPi / 180;
    region.north = natural_origin_.y + 50 * kPi / 180;
    region.half_width_lambda = kPi / 2;
    region.half_width_x = double_radius_ * 2;
    region.half_width_y = double_radius_ * 2;
    set_round_trip_region(region);
}

bool stereographic::notifies_change(id parameter) const
{
    return parameter == pid::ellipsoid || parameter == pid::latitude_of_origin ||
           parameter == pid::longitude_of_origin;
}

bool stereographic::clear_of_thresholds(const vertex& p, const vertex& /*g*/) const noexcept
{
    // In the refused band only a polar latitude is answered, and clear of
    // the band's edge only one short of the polar bound by rounding.
    if (sphere_.n * std::fabs(p.x - natural_origin_.x) < kPi - 2 * kSphereSeam)
        return true;
    return std::fabs(std::fabs(p.y) - kPolarLatitude) > kSphereSeam;
}

vertex stereographic::project(const vertex& in) const
{
    const double dlam = wrap_longitude_exact(in.x - natural_origin_.x);
    const vertex s = sphere_.to_sphere({dlam, in.y, in.z});
    if (!(std::fabs(s.x) < kPi - kSphereSeam) && !is_polar_latitude(s.y))
        throw undefined_result(in, kResultNotDefined);
    const double sin_chi = std::sin(s.y), cos_chi = std::cos(s.y);
    const double cos_lam = std::cos(s.x);
    const double d = 1 + sin_chi0_ * sin_chi + cos_chi0_ * cos_chi * cos_lam;
    if (!(d > kAntipode))
        throw undefined_result(in, kResultNotDefined);
    const double b = double_radius_ / d;
    const vertex unscaled{b * cos_chi * std::sin(s.x), b * (cos_chi0_ * sin_chi - sin_chi0_ * cos_chi * cos_lam),
                          in.z};
    return apply_false_origin(apply_axis_factors(unscaled, false), false);
}

vertex stereographic::unproject(const vertex& in) const
{
    const vertex v = apply_axis_factors(apply_false_origin(in, true), true);
    const double rho = std::hypot(v.x, v.y);
    if (rho < kOriginRadius)
        return {natural_origin_.x, natural_origin_.y, v.z};
    const double c = 2 * std::atan(rho / double_radius_);
    const double sin_c = std::sin(c), cos_c = std::cos(c);
    const double chi = std::asin(std::fmax(-1.0, std::fmin(1.0, cos_c * sin_chi0_ + v.y * sin_c * cos_chi0_ / rho)));
    const double lam = std::atan2(v.x * sin_c, rho * cos_chi0_ * cos_c - v.y * sin_chi0_ * sin_c);
    if (!(std::fabs(lam) < kPi - kSphereSeam) && !is_polar_latitude(chi))
        throw undefined_result(in, kResultNotDefined);
    const vertex g = sphere_.from_sphere({lam, chi, v.z});
    return {wrap_longitude(natural_origin_.x + g.x), g.y, v.z};
}

double stereographic::meridian_convergence(const vertex& p) const
{
    const vertex s = sphere_.to_sphere({wrap_pi(p.x - natural_origin_.x), p.y, 0});
    const double sin_chi = std::sin(s.y);
    return std::atan2(std::sin(s.x) * (sin_chi0_ + sin_chi),
                      std::cos(s.x) * (1 + sin_chi0_ * sin_chi) + cos_chi0_ * std::cos(s.y));
}

scale_factors stereographic::point_scale_factors(const vertex& p) const
{
    const vertex s = sphere_.to_sphere({wrap_pi(p.x - natural_origin_.x), p.y, 0});
    const double d = 1 + sin_chi0_ * std::sin(s.y) + cos_chi0_ * std::cos(s.y) * std::cos(s.x);
    const double k = double_radius_ * sphere_.n * std::cos(s.y) /
                     (std::cos(p.y) * ellipsoid_.prime_vertical_radius(p.y) * d) * scale_factor_;
    return {k, k};
}

vertex& stereographic::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> stereographic::clone() const { return std::make_unique<stereographic>(*this); }

std::unique_ptr<transform> stereographic::inverse() const { return std::make_unique<reverse_stereographic>(*this); }

vertex& reverse_stereographic::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_stereographic::clone() const
{
    return std::make_unique<reverse_stereographic>(*this);
}

std::unique_ptr<transform> reverse_stereographic::inverse() const
{
    return std::make_unique<stereographic>(static_cast<const stereographic&>(*this));
}

}  // namespace Zav::geo2

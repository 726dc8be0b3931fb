// Hotine oblique Mercator: the oblique cylinder's constants, forward and
// reverse in the published formulas with A′ = A/(B·kc).
#include "geo2/engine/projections/hotine_oblique_mercator.h"

#include <algorithm>
#include <cmath>

#include "geo2/engine/projections/geodesics.h"
#include "geo2/engine/projections/projection_constants.h"
#include "geo2/engine/projections/projection_domain.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

using pid = projection_parameter_id_t;

// parameters_changed divides by cos φc, which must not vanish when the centre is given at a pole.
double clamp_latitude(double phi) noexcept
{
    if (phi >= kPi / 2)
        return kPolarLatitude;
    if (phi <= -kPi / 2)
        return -kPolarLatitude;
    return phi;
}

// How far past ±1 U may lie by rounding and still name a pole.
constexpr double kPoleRounding = 1e-12;

// Returns 0 for 0, by which parameters_changed recognises a centre on the equator.
double sign_of(double v) noexcept { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

}  // namespace

hotine_oblique_mercator::hotine_oblique_mercator() { parameters_changed(); }

hotine_oblique_mercator::hotine_oblique_mercator(const datum_ellipsoid& ellipsoid, const vertex& centre,
                                                 const vertex& false_origin, double k, double azimuth,
                                                 double rectified_grid_angle)
    : map_projection(ellipsoid, centre, false_origin, k)
{
    // The constants depend on variant, azimuth and grid angle, so parameters_changed runs last,
    // once all three are stored.
    set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting, pid::false_northing,
                          pid::scale_factor, pid::azimuth, pid::rectified_grid_angle});
    set_variant(1, false);
    set_azimuth(azimuth, false);
    set_rectified_grid_angle(rectified_grid_angle, false);
    parameters_changed();
}

hotine_oblique_mercator::hotine_oblique_mercator(const datum_ellipsoid& ellipsoid, const vertex& centre,
                                                 double easting, double northing, double k, double azimuth,
                                                 double rectified_grid_angle)
    : map_projection(ellipsoid, centre, {easting, northing, 0}, k)
{
    set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting, pid::false_northing,
                          pid::scale_factor, pid::azimuth, pid::rectified_grid_angle});
    // An azimuth within 1e-9 rad of 90° selects variant 3, where the u of the centre is simply
    // A′·αc; any other azimuth selects variant 2, which takes it from an arctangent.
    set_variant(std::fabs(azimuth - kPi / 2) < 1e-9 ? 3 : 2, false);
    set_azimuth(azimuth, false);
    set_rectified_grid_angle(rectified_grid_angle, false);
    parameters_changed();
}

std::int32_t hotine_oblique_mercator::epsg_code() const
{
    // Any variant other than 2 and 3 reports the code of variant 1; name() follows the same split.
    switch (variant_) {
    case 2: return 9815;
    case 3: return 9814;
    default: return 9812;
    }
}

std::string hotine_oblique_mercator::name() const
{
    switch (variant_) {
    case 2: return "Oblique Mercator";
    case 3: return "Swiss Oblique Cylindrical";
    default: return "Hotine Oblique Mercator";
    }
}

// Derives every constant that project and unproject read. The order matters: D feeds F and γ0,
// these feed H and the arc, and the arc gives λ0.
void hotine_oblique_mercator::parameters_changed()
{
    const double a = ellipsoid_.semi_major_axis();
    const double e = ellipsoid_.eccentricity();
    const double e2 = e * e;
    const double phic = clamp_latitude(natural_origin_.y);
    const double s = std::sin(phic), c = std::cos(phic);
    const double alphac = azimuth_;
    // On a sphere e is 0 and B becomes exactly 1.
    b_factor_ = std::sqrt(1 + e2 * c * c * c * c / (1 - e2));
    // This is sqrt(M·N), the Gaussian mean radius at the centre; the scale factor is not part of
    // it.
    a_factor_ = a * std::sqrt(1 - e2) / (1 - e2 * s * s);
    const double d = b_factor_ * std::sqrt(1 - e2) / (c * std::sqrt(1 - e2 * s * s));
    // D is 1 for a centre on the equator, and rounding may leave it just below; the maximum keeps
    // the root real.
    const double w = std::sqrt(std::max(d * d, 1.0) - 1);
    const double f = d + sign_of(phic) * w;
    // H is scaled so that q in project equals F at the latitude of the centre.
    h_factor_ = f * std::pow(t_function(phic, e), b_factor_);
    // Not a number when no initial line has this azimuth at the centre.
    const double gamma0 = std::asin(std::sin(alphac) / d);
    const double g = (f - 1 / f) / 2;
    double arc = 0;
    if (sign_of(phic) != 0 && w > 0) {
        // asin(G·tan γ0) with G = ±W: the same angle as
        // atan2(±W·sin αc, D·|cos αc|), which stays exact where G·tan γ0
        // approaches 1 (an azimuth of 90°, as in the Hungarian grid) and
        // asin turns a rounding of 1e-16 into 2e-8 rad.
        arc = std::atan2(sign_of(phic) * w * std::sin(alphac), d * std::fabs(std::cos(alphac)));
        // atan2 can return a finite angle even where the arcsine failed, so the NaN is handed on
        // and reaches λ0.
        if (std::isnan(gamma0))
            arc = gamma0;
    } else {
        // Reached for a centre on the equator or when W is 0. The clamp absorbs rounding past ±1.
        arc = std::asin(std::clamp(g * std::tan(gamma0), -1.0, 1.0));
    }
    // The arc is measured on the auxiliary sphere, where longitudes are stretched by B, hence the
    // division.
    lambda0_ = natural_origin_.x - arc / b_factor_;
    // Longitudes are reduced towards the cylinder's origin, not the centre.
    set_central_longitude(lambda0_);
    sin_gamma0_ = std::sin(gamma0);
    cos_gamma0_ = std::cos(gamma0);
    sin_gammac_ = std::sin(rectified_grid_angle_);
    cos_gammac_ = std::cos(rectified_grid_angle_);
    switch (variant_) {
    // Distance along the central line from the cylinder's origin to the centre. project subtracts
    // it and unproject adds it, so that u counts from the centre.
    case 2: centre_u_ = std::fabs(a_factor_ * std::atan2(w, std::cos(alphac))); break;
    case 3: centre_u_ = std::fabs(a_factor_ * alphac); break;
    // Here u is counted from the cylinder's own origin, so there is nothing to shift.
    default: centre_u_ = 0; break;
    }
    // The cases above yield magnitudes; a southern centre lies on the negative side of u.
    if (natural_origin_.y < 0)
        centre_u_ = -centre_u_;
    // Every answer is confirmed (no region is known exact); the grid repeats
    // along the central line every 2π·A/B of u.
    round_trip_region region;
    region.period_x = 2 * kPi * a_factor_ * sin_gammac_;
    region.period_y = 2 * kPi * a_factor_ * cos_gammac_;
    set_round_trip_region(region);
}

bool hotine_oblique_mercator::notifies_change(id parameter) const
{
    // These are the values parameters_changed reads. The scale factor and the false origin do not
    // enter its constants, so they are absent.
    return parameter == pid::ellipsoid || parameter == pid::latitude_of_origin ||
           parameter == pid::longitude_of_origin || parameter == pid::azimuth ||
           parameter == pid::rectified_grid_angle || parameter == pid::variant;
}

vertex hotine_oblique_mercator::project(const vertex& in) const
{
    double u_ = 0, u = 0;
    if (std::fabs(in.y) == kPi / 2) {
        // A pole is one point of every meridian: the limits of U and u as
        // S/T tends to ±1, U = ±sin γ0 and u = ±(A/B)·π/2.
        const double sign = in.y > 0 ? 1.0 : -1.0;
        u_ = sign * sin_gamma0_;
        u = sign * a_factor_ * kPi / 2 - centre_u_;
    } else {
        const double dlam = wrap_longitude_exact(in.x - lambda0_);
        // q rises from south to north; s and t below are the hyperbolic sine and cosine of ln q,
        // so t is at least 1 and safe as a divisor.
        const double q = h_factor_ / std::pow(t_function(in.y, ellipsoid_.eccentricity()), b_factor_);
        const double s = (q - 1 / q) / 2;
        const double t = (q + 1 / q) / 2;
        const double bl = b_factor_ * dlam;
        const double v_ = std::sin(bl);
        // U is the sine of the latitude relative to the oblique cylinder: 0 on the central line,
        // ±1 at the cylinder's own poles, where v becomes infinite.
        u_ = (s * sin_gamma0_ - v_ * cos_gamma0_) / t;
        // atan2 covers a full turn of the cylinder, where a plain arctangent would fold the far
        // half onto the near one.
        u = a_factor_ * std::atan2(s * cos_gamma0_ + v_ * sin_gamma0_, std::cos(bl)) - centre_u_;
    }
    const double v = a_factor_ * std::log((1 - u_) / (1 + u_)) / 2;
    // Rotates (v, u) by the rectified grid angle. An angle of 0 gives x = v and y = u; one of 90°
    // gives x = u and y = −v.
    const vertex unscaled{v * cos_gammac_ + u * sin_gammac_, u * cos_gammac_ - v * sin_gammac_, in.z};
    return apply_false_origin(apply_axis_factors(unscaled, false), false);
}

vertex hotine_oblique_mercator::unproject(const vertex& in) const
{
    // Removes the false origin before the axis factors, the reverse of the order in project.
    const vertex g = apply_axis_factors(apply_false_origin(in, true), true);
    // Rotates the grid back by the same angle, then restores the shift of the centre in u.
    const double vp = g.x * cos_gammac_ - g.y * sin_gammac_;
    const double up = g.y * cos_gammac_ + g.x * sin_gammac_ + centre_u_;
    // Inverts the logarithm of project; the minus sign matches v being positive for negative U.
    const double q = std::exp(-vp / a_factor_);
    const double s = (q - 1 / q) / 2;
    const double t = (q + 1 / q) / 2;
    const double v_ = std::sin(up / a_factor_);
    const double u_ = (v_ * cos_gamma0_ + s * sin_gamma0_) / t;
    // U = ±1 is a pole, every longitude of it the same point; the image of
    // a pole gives U past ±1 by rounding.
    if (std::fabs(u_) > 1 && std::fabs(u_) - 1 <= kPoleRounding)
        return {wrap_longitude(lambda0_), u_ > 0 ? kPi / 2 : -kPi / 2, g.z};
    // Solves q = H / t^B for t. A U of exactly 1 makes the quotient infinite, so tp is 0 and the
    // conformal latitude below is π/2.
    const double tp = std::pow(h_factor_ / std::sqrt((1 + u_) / (1 - u_)), 1 / b_factor_);
    const double chi = kPi / 2 - 2 * std::atan(tp);
    const double phi = latitude_from_conformal(chi, ellipsoid_.eccentricity());
    // Mirrors the atan2 of project with γ0 turned the other way; dividing by B undoes the
    // stretching of longitudes.
    const double lambda =
        lambda0_ - std::atan2(s * cos_gamma0_ - v_ * sin_gamma0_, std::cos(up / a_factor_)) / b_factor_;
    return {wrap_longitude(lambda), phi, g.z};
}

scale_factors hotine_oblique_mercator::point_scale_factors(const vertex& p) const
{
    const scale_factors pair = map_projection::point_scale_factors(p);
    // A conformal mapping has one scale in all directions, so the two factors of the base class
    // are merged into their mean.
    const double mean = (pair.k + pair.h) / 2;
    return {mean, mean};
}

vertex& hotine_oblique_mercator::apply(vertex& out, const vertex& in) const
{
    // The reverse mapping is handed over as well, so that the forward result can be confirmed by a
    // round trip.
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> hotine_oblique_mercator::clone() const
{
    return std::make_unique<hotine_oblique_mercator>(*this);
}

std::unique_ptr<transform> hotine_oblique_mercator::inverse() const
{
    // The twin is built from this object and so shares its parameters and derived constants.
    return std::make_unique<reverse_hotine_oblique_mercator>(*this);
}

vertex& reverse_hotine_oblique_mercator::apply(vertex& out, const vertex& in) const
{
    // The mirror of the forward case: unproject supplies the answer and project serves to confirm
    // it.
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_hotine_oblique_mercator::clone() const
{
    return std::make_unique<reverse_hotine_oblique_mercator>(*this);
}

std::unique_ptr<transform> reverse_hotine_oblique_mercator::inverse() const
{
    // The cast picks the forward base part, so the copy is a plain forward projection and
    // inverting twice leads back to the start.
    return std::make_unique<hotine_oblique_mercator>(static_cast<const hotine_oblique_mercator&>(*this));
}

}  // namespace Zav::geo2

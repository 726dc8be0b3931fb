// Transverse Mercator: Krüger's series forward and reverse, the closed
// convergence and point scale, and the UTM tests.
#include "geo2/engine/projections/transverse_mercator.h"

#include <cmath>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/tolerances.h"
#include "geo2/engine/projections/geodesics.h"
#include "geo2/engine/projections/projection_constants.h"
#include "geo2/engine/projections/projection_domain.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

// The η (some 3,800 km on the Earth) to which the round trip of the series
// is known to hold, on the grid.
constexpr double kExactEta = 0.6;
// The ξ (about 89° of conformal latitude) to which it is known to hold on
// the grid: only near-side points have their image there.
constexpr double kExactXi = 1.55;
// The longitude from the central meridian to which it is known to hold for
// a forward, at every latitude: the point lies on the near side and its η
// is at most atanh(sin 30°) = 0.55 (at the equator; less elsewhere).
constexpr double kExactLongitude = 30 * kPi / 180;

// Isometric latitude of the conformal sphere: asinh(tan φ) − e·atanh(e sin φ).
double isometric(double phi, double e) noexcept { return std::asinh(std::tan(phi)) - e * std::atanh(e * std::sin(phi)); }

// Σ c_k sin(2k z) for k = 1..4 on the complex z = ξ + iη by Clenshaw's
// recurrence, from sin 2ξ, cos 2ξ, sinh 2η and cosh 2η: its real part is
// Σ c_k sin(2kξ) cosh(2kη), its imaginary part Σ c_k cos(2kξ) sinh(2kη).
// The complex arithmetic is written out (no special-value handling needed,
// the callers check the results).
void sine_series(const std::array<double, 4>& c, double s, double co, double sh, double ch, double& re,
                 double& im) noexcept
{
    // a = 2 cos(2z) = 2 (cos 2ξ cosh 2η − i sin 2ξ sinh 2η)
    const double ar = 2 * co * ch, ai = -2 * s * sh;
    double b1r = 0, b1i = 0, b2r = 0, b2i = 0;
    for (int k = 3; k >= 0; --k) {
        const double b0r = ar * b1r - ai * b1i - b2r + c[k];
        const double b0i = ar * b1i + ai * b1r - b2i;
        b2r = b1r;
        b2i = b1i;
        b1r = b0r;
        b1i = b0i;
    }
    // times sin(2z) = sin 2ξ cosh 2η + i cos 2ξ sinh 2η
    const double sr = s * ch, si = co * sh;
    re = b1r * sr - b1i * si;
    im = b1r * si + b1i * sr;
}

// The same from sin ξ, cos ξ and η: the doubled angle by products, one
// exponential.
void sine_series(const std::array<double, 4>& c, double sin_xi, double cos_xi, double eta, double& re,
                 double& im) noexcept
{
    const double e2 = std::exp(2 * eta);
    sine_series(c, 2 * sin_xi * cos_xi, (cos_xi - sin_xi) * (cos_xi + sin_xi), (e2 - 1 / e2) / 2, (e2 + 1 / e2) / 2,
                re, im);
}

// Below it, the sine and cosine of a small angle come from their series.
constexpr double kSmallAngle = 0.01;

// sin(a + d) and cos(a + d) from sin a and cos a: the latitude series move
// an angle by a few thousandths of a radian, whose sine and cosine their
// Taylor series give to the last digit (the first term left out is below
// 1e-18); a larger move, on a very flattened ellipsoid, takes the sine and
// cosine of the sum itself.
void sin_cos_moved(double sin_a, double cos_a, double a, double d, double& sin_sum, double& cos_sum) noexcept
{
    if (!(std::fabs(d) < kSmallAngle)) {
        sin_sum = std::sin(a + d);
        cos_sum = std::cos(a + d);
        return;
    }
    const double d2 = d * d;
    const double sin_d = d * (1 - d2 / 6 * (1 - d2 / 20 * (1 - d2 / 42)));
    const double cos_d = 1 - d2 / 2 * (1 - d2 / 12 * (1 - d2 / 30));
    sin_sum = sin_a * cos_d + cos_a * sin_d;
    cos_sum = cos_a * cos_d - sin_a * sin_d;
}

}  // namespace

// --- base -----------------------------------------------------------------

void transverse_mercator_base::compute_series() noexcept
{
    const double f = ellipsoid_.flattening();
    const double n = f / (2 - f);
    const double a = ellipsoid_.semi_major_axis();
    const double e = ellipsoid_.eccentricity();
    radius_b_ = a / (n + 1) * ((n * n + 16) * n * n + 64) / 64;
    forward_coefficients_ = {(((164 * n + 225) * n - 480) * n + 360) * n / 720,
                             ((557 * n - 864) * n + 390) * n * n / 1440, (427 - 1236 * n) * n * n * n / 1680,
                             49561 * n * n * n * n / 161280};
    inverse_coefficients_ = {(((555 - 4 * n) * n - 960) * n + 720) * n / 1440, ((96 - 437 * n) * n + 30) * n * n / 1440,
                             (119 - 148 * n) * n * n * n / 3360, 4397 * n * n * n * n / 161280};
    geodetic_coefficients_ = conformal_to_geodetic_coefficients(n);
    conformal_coefficients_ = geodetic_to_conformal_coefficients(n);
    // The series for every latitude of origin: the linear shortcut near the
    // equator and the poles is off by decimetres, the series is exact.
    const double phi0 = natural_origin_.y;
    origin_arc_ = 0;
    if (phi0 != 0) {
        const double beta0 = std::atan(std::sinh(isometric(phi0, e)));
        double xi0 = beta0;
        for (int i = 0; i < 4; ++i)
            xi0 += forward_coefficients_[i] * std::sin(2 * (i + 1) * beta0);
        origin_arc_ = radius_b_ * xi0;
    }
    // The series are each other's inverse to far below a millimetre within
    // kExactEta of the central meridian and kExactXi of the equator, where
    // only near-side points have their image: a forward judges its position
    // by the longitude, which keeps its η within kExactEta, and a reverse
    // its grid position. The grid repeats along the meridian every 2π of ξ.
    round_trip_region region;
    region.south = -kPi / 2;
    region.north = kPi / 2;
    region.half_width_lambda = kExactLongitude;
    region.half_width_x = kExactEta * radius_b_;
    region.half_width_y = std::fmax(0.0, kExactXi * radius_b_ - std::fabs(origin_arc_));
    region.period_y = 2 * kPi * radius_b_;
    set_round_trip_region(region);
}

vertex transverse_mercator_base::project(const vertex& in) const
{
    double dlam = wrap_longitude_exact(in.x - natural_origin_.x);
    const bool far = std::fabs(dlam) > kPi / 2;
    if (far)
        dlam = dlam >= 0 ? kPi - dlam : -kPi - dlam;
    // The conformal latitude χ by its series in φ; then the conformal
    // sphere's angles through tangents, ξ0 = atan2(sin χ, cos χ cos Δλ) and
    // sinh η0 = cos χ sin Δλ / r with r = √(sin²χ + cos²χ cos²Δλ). Each step
    // keeps its digits at every latitude (an arcsine of a value near 1 would
    // lose half of them towards the pole), and the same quotients give the
    // series its doubled angles without further sines or exponentials.
    // sin 2φ and cos 2φ by products of sin φ and cos φ, and sin χ, cos χ
    // from them moved by χ − φ: one sine and cosine for both latitudes.
    const double sin_phi = std::sin(in.y), cos_phi = std::cos(in.y);
    const double chi = conformal_from_latitude_series(conformal_coefficients_, in.y, 2 * sin_phi * cos_phi,
                                                      (cos_phi - sin_phi) * (cos_phi + sin_phi));
    double sin_chi = 0, cos_chi = 0;
    sin_cos_moved(sin_phi, cos_phi, in.y, chi - in.y, sin_chi, cos_chi);
    const double sin_dlam = std::sin(dlam), cos_dlam = std::cos(dlam);
    // Where cos χ sin Δλ = tanh η0 rounds to ±1 (η0 beyond about 19, some
    // 10⁸ m out; the point on the equator 90° from the central meridian,
    // which has no image, among them) r2 is 0 or the series overflow: the
    // result is not finite, or not one the reverse takes back to the point,
    // and the contract refuses it. Elsewhere on that meridian the point has
    // its image, and the round trip decides whether the series reach it.
    const double u = cos_chi * cos_dlam;
    const double r2 = sin_chi * sin_chi + u * u;
    const double sinh_eta = cos_chi * sin_dlam / std::sqrt(r2);
    const double cosh_eta = std::sqrt(1 + sinh_eta * sinh_eta);
    const double xi0 = std::atan2(sin_chi, u);
    const double eta0 = std::asinh(sinh_eta);
    double re = 0, im = 0;
    sine_series(forward_coefficients_, 2 * sin_chi * u / r2, (u - sin_chi) * (u + sin_chi) / r2,
                2 * sinh_eta * cosh_eta, 1 + 2 * sinh_eta * sinh_eta, re, im);
    double xi = xi0 + re;
    const double eta = eta0 + im;
    // A point beyond 90° from the central meridian is the mirror of its
    // near-side image across the pole, however close to the pole it lies:
    // at the pole itself the mirror is the same point, so the reflection
    // keeps the mapping continuous into the pole from either side.
    if (far)
        xi = (north_ || xi >= 0) ? kPi - xi : -kPi - xi;
    const vertex unscaled{radius_b_ * eta, radius_b_ * xi - origin_arc_, in.z};
    return apply_false_origin(apply_axis_factors(unscaled, false), false);
}

vertex transverse_mercator_base::unproject(const vertex& in) const
{
    const vertex v = apply_axis_factors(apply_false_origin(in, true), true);
    const double eta_p = v.x / radius_b_;
    double xi_p = (v.y + origin_arc_) / radius_b_;
    // The grid repeats along the central meridian every 2π of ξ: a northing
    // beyond half a turn is the point whole turns nearer.
    if (std::fabs(xi_p) > kPi)
        xi_p = std::remainder(xi_p, 2 * kPi);
    const bool far = std::fabs(xi_p) > kPi / 2;
    const double sin_xi_p = std::sin(xi_p), cos_xi_p = std::cos(xi_p);
    double re = 0, im = 0;
    sine_series(inverse_coefficients_, sin_xi_p, cos_xi_p, eta_p, re, im);
    const double eta0 = eta_p - im;
    // On the sphere of the conformal latitude χ: sin χ = sin ξ/cosh η and
    // tan Δλ = sinh η/cos ξ. With r = sqrt(sinh²η + cos²ξ), cos χ = r/cosh η,
    // so χ and Δλ come from two atan2 and sin 2χ, cos 2χ from no further
    // sine; then the series in 2χ gives φ without iterating.
    double sin_xi = 0, cos_xi = 0;
    sin_cos_moved(sin_xi_p, cos_xi_p, xi_p, -re, sin_xi, cos_xi);
    const double exp_eta = std::exp(eta0);
    const double sinh_eta = (exp_eta - 1 / exp_eta) / 2;
    const double r2 = sinh_eta * sinh_eta + cos_xi * cos_xi;
    const double cosh2_eta = 1 + sinh_eta * sinh_eta;
    const double r = std::sqrt(r2);
    // An easting too far for exp(η) leaves φ not finite: the contract
    // refuses it.
    const double chi = std::atan2(sin_xi, r);
    const double phi = latitude_from_conformal_series(geodetic_coefficients_, chi, 2 * sin_xi * r / cosh2_eta,
                                                      (r2 - sin_xi * sin_xi) / cosh2_eta);
    // At a pole (r = 0) every longitude is the same point; Δλ is taken on
    // the near side and carried over when the point lies beyond 90°.
    double dlam = r == 0 ? 0.0 : std::atan2(sinh_eta, std::fabs(cos_xi));
    if (far)
        dlam = dlam >= 0 ? kPi - dlam : -kPi - dlam;
    return {wrap_longitude(natural_origin_.x + dlam), phi, v.z};
}

namespace {

// λ − λ0 in [−π, π), reflected onto the near side; `far` tells whether it
// was.
double near_side_difference(double lambda, double lambda0, bool& far) noexcept
{
    double a = wrap_pi(lambda - lambda0);
    far = std::fabs(a) > kPi / 2;
    if (far)
        a = a >= 0 ? kPi - a : -kPi - a;
    return a;
}

}  // namespace

double transverse_mercator_base::meridian_convergence(const vertex& p) const
{
    bool far = false;
    const double a = near_side_difference(p.x, natural_origin_.x, far);
    const double phi = p.y;
    const double c = std::cos(phi);
    const double t = std::tan(phi) * std::tan(phi);
    const double d = 1 + ellipsoid_.second_eccentricity_squared() * c * c;
    const double g = a * a * c * c;
    double gamma = std::fabs(
        std::sin(phi) * a *
        (1 + g * ((2 * d - 1) * d / 3 +
                  g * (((((11 - 24 * t) * d - (11 - 36 * t)) * d + (2 - 14 * t)) * d + t) * d / 15 +
                       g * ((2 * t - 26) * t + 17) / 315))));
    if (gamma > kPi)
        gamma = 2 * kPi - gamma;
    if (far)
        gamma = kPi - gamma;
    if (a < 0)
        gamma = -gamma;
    if (phi < 0)
        gamma = -gamma;
    return gamma;
}

scale_factors transverse_mercator_base::point_scale_factors(const vertex& p) const
{
    bool far = false;
    const double a = near_side_difference(p.x, natural_origin_.x, far);
    const double c = std::cos(p.y);
    const double t = std::tan(p.y) * std::tan(p.y);
    const double d = 1 + ellipsoid_.second_eccentricity_squared() * c * c;
    const double g = a * a * c * c;
    const double k =
        scale_factor_ *
        (1 + g * (d / 2 + g * (((((4 - 24 * t) * d + (24 * t + 1)) * d - 4 * t) * d / 24 +
                                g * ((16 * t - 148) * t + 61) / 720))));
    return {k, k};
}

bool transverse_mercator_base::utm_with_northing(double northing) const
{
    return std::fabs(scale_factor_ - 0.9996) <= kAngularTolerance && std::fabs(false_origin_.y - northing) <= 2e-4 &&
           std::fabs(false_origin_.x - 500000) <= 2e-4 &&
           std::fabs(natural_origin_.y * kDegreesPerRadian) <= 8.993206178094346e-10 &&
           utm_zone_from_longitude(natural_origin_.x * kDegreesPerRadian, true) != 0;
}

bool transverse_mercator_base::is_utm_north() const { return utm_with_northing(0); }
bool transverse_mercator_base::is_utm_south() const { return utm_with_northing(10000000); }

bool transverse_mercator_base::notifies_change(id parameter) const
{
    return parameter == id::ellipsoid || parameter == id::latitude_of_origin;
}

// --- forward --------------------------------------------------------------

transverse_mercator::transverse_mercator() { parameters_changed(); }

transverse_mercator::transverse_mercator(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                         const vertex& false_origin, double k)
    : transverse_mercator_base(ellipsoid, natural_origin, false_origin, k)
{
    set_given_parameters({id::latitude_of_origin, id::longitude_of_origin, id::false_easting, id::false_northing,
                          id::scale_factor});
    parameters_changed();
}

transverse_mercator::transverse_mercator(const datum_sphere& sphere, const vertex& natural_origin,
                                         const vertex& false_origin, double k)
    : transverse_mercator_base(sphere, natural_origin, false_origin, k)
{
    set_given_parameters({id::latitude_of_origin, id::longitude_of_origin, id::false_easting, id::false_northing,
                          id::scale_factor});
    parameters_changed();
}

transverse_mercator::transverse_mercator(const transverse_mercator& other) : transverse_mercator_base(other)
{
    compute_series();
}

void transverse_mercator::parameters_changed()
{
    compute_series();
    if (is_utm_north()) {
        variant_ = 4;
        north_ = true;
    } else if (is_utm_south()) {
        variant_ = 4;
        north_ = false;
    } else {
        north_ = natural_origin_.y >= 0;
    }
}

vertex& transverse_mercator::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> transverse_mercator::clone() const { return std::make_unique<transverse_mercator>(*this); }

std::unique_ptr<transform> transverse_mercator::inverse() const
{
    return std::make_unique<reverse_transverse_mercator>(*this);
}

// --- reverse --------------------------------------------------------------

vertex& reverse_transverse_mercator::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_transverse_mercator::clone() const
{
    return std::make_unique<reverse_transverse_mercator>(*this);
}

std::unique_ptr<transform> reverse_transverse_mercator::inverse() const
{
    return std::make_unique<transverse_mercator>(static_cast<const transverse_mercator&>(*this));
}

double utm_default_parameter(projection_parameter_id_t id, bool north) noexcept
{
    switch (id) {
    case projection_parameter_id_t::longitude_of_origin: return 3;
    case projection_parameter_id_t::false_easting: return 500000;
    case projection_parameter_id_t::false_northing: return north ? 0 : 10000000;
    case projection_parameter_id_t::scale_factor: return 0.9996;
    default: return 0;
    }
}

}  // namespace Zav::geo2

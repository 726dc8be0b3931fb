// Cassini-Soldner: the meridian-arc and footpoint series, forward and
// reverse, with the reflection of back-half points over the pole.
#include "geo2/engine/projections/cassini_soldner.h"

#include <cmath>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/projection_constants.h"
#include "geo2/engine/projections/projection_domain.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

using pid = projection_parameter_id_t;

// (π or −π by the sign of v) − v.
double reflect(double v) noexcept { return (v >= 0 ? kPi : -kPi) - v; }

}  // namespace

// Maps latitude and longitude to metres and back with truncated series around the central
// meridian. parameters_changed turns the ellipsoid and the origin latitude into the arc and
// footpoint constants, and both constructors defined here end by calling it, because project and
// unproject read those constants without checking them. project and unproject undo each other.
// apply hands the pair to a checking helper, and the reverse twin inherits the pair and passes it
// in the opposite order.
cassini_soldner::cassini_soldner() { parameters_changed(); }

cassini_soldner::cassini_soldner(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                 const vertex& false_origin, double k)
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

void cassini_soldner::parameters_changed()
{
    const double a = ellipsoid_.semi_major_axis();
    const double e2 = ellipsoid_.eccentricity_squared();
    const double e4 = e2 * e2, e6 = e4 * e2;
    const double f = ellipsoid_.flattening();
    // The footpoint series is written in n: f = 1/298.257 gives about 0.001679, while a sphere
    // gives 0, which clears every footpoint coefficient.
    const double n = f / (2 - f);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
    // These carry a, so arc returns metres. The fifth is 0, which leaves arc's sin 8φ term without
    // effect.
    arc_coefficients_ = {a * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256), a * (-3 * e2 / 8 - 3 * e4 / 32 - 45 * e6 / 1024),
                         a * (15 * e4 / 256 + 45 * e6 / 1024), a * (-35 * e6 / 3072), 0};
    footpoint_coefficients_ = {3 * n / 2 - 27 * n3 / 32 + 269 * n5 / 512, 21 * n2 / 16 - 55 * n4 / 32,
                               151 * n3 / 96 - 417 * n5 / 128, 1097 * n4 / 512};
    meridian_arc_origin_ = arc(natural_origin_.y);
}

// Valid past a pole as well: at φ = 90° the sines vanish and c[0]·π/2 remains, and at 140° the arc
// simply runs on, which project relies on for reflected points.
double cassini_soldner::arc(double phi) const noexcept
{
    const auto& c = arc_coefficients_;
    return c[0] * phi + c[1] * std::sin(2 * phi) + c[2] * std::sin(4 * phi) + c[3] * std::sin(6 * phi) +
           c[4] * std::sin(8 * phi);
}

bool cassini_soldner::notifies_change(id parameter) const
{
    return parameter == pid::ellipsoid || parameter == pid::latitude_of_origin;
}

vertex cassini_soldner::project(const vertex& in) const
{
    double dlam = wrap_longitude_exact(in.x - natural_origin_.x);
    // Has to come before the reflection: at 90° the next test switches between φ and π − φ, so the
    // image would jump across the pole.
    if (std::fabs(std::fabs(dlam) - kPi / 2) <= kRightAngleBand)
        throw undefined_result(in, kResultNotDefined);
    double phi = in.y;
    if (std::fabs(dlam) > kPi / 2) {
        // Δλ 170° at φ 40° becomes 10° at 140°, which keeps Δλ short enough for the series. The
        // sign is kept, and a second reflect restores the original value.
        dlam = reflect(dlam);
        phi = reflect(phi);
    }
    const double ep2 = ellipsoid_.second_eccentricity_squared();
    const double m = arc(phi);
    const double nu = ellipsoid_.prime_vertical_radius(phi);
    const double tan_phi = std::tan(phi);
    // Huge at a pole (about 1e32), but it only enters multiplied by powers of the tiny a, so the
    // products stay finite.
    const double t = tan_phi * tan_phi;
    const double cos_phi = std::cos(phi);
    const double c = ep2 * cos_phi * cos_phi;
    const double a = dlam * cos_phi;
    const double a2 = a * a, a4 = a2 * a2;
    const double x = nu * a * (1 - t * (a2 / 6 + (8 - t + 8 * c) * a4 / 120));
    const double y = (m - meridian_arc_origin_) + nu * tan_phi * (a2 / 2 + (5 - t + 6 * c) * a4 / 24);
    return apply_false_origin(apply_axis_factors({x, y, in.z}, false), false);
}

vertex cassini_soldner::unproject(const vertex& in) const
{
    const vertex v = apply_axis_factors(apply_false_origin(in, true), true);
    // Adding the origin's arc back measures from the equator again; dividing by c[0] leaves an
    // angle, which is already the latitude on a sphere.
    const double mu = (meridian_arc_origin_ + v.y) / arc_coefficients_[0];
    const auto& d = footpoint_coefficients_;
    const double phi1 = mu + d[0] * std::sin(2 * mu) + d[1] * std::sin(4 * mu) + d[2] * std::sin(6 * mu) +
                        d[3] * std::sin(8 * mu);
    // A footpoint beyond a pole marks a point that project reflected, so the results are reflected
    // back at the end.
    const bool back_half = std::fabs(phi1) > kPi / 2;
    const double s1 = std::sin(phi1);
    const double rho1 = ellipsoid_.meridian_radius_from_sin(s1);
    const double nu1 = ellipsoid_.prime_vertical_radius_from_sin(s1);
    const double tan1 = std::tan(phi1);
    const double t1 = tan1 * tan1;
    const double dd = v.x / nu1;
    const double d2 = dd * dd, d4 = d2 * d2;
    double phi = phi1 - (nu1 * tan1 / rho1) * (d2 / 2 - (1 + 3 * t1) * d4 / 24);
    double dlam = dd * (1 - t1 * (d2 / 3 - (1 + 3 * t1) * d4 / 15)) / std::cos(phi1);
    if (back_half) {
        dlam = reflect(dlam);
        phi = reflect(phi);
    }
    return {wrap_longitude(natural_origin_.x + dlam), phi, v.z};
}

vertex& cassini_soldner::apply(vertex& out, const vertex& in) const
{
    // out is assigned only after the helper returns, so an exception leaves it as it was.
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> cassini_soldner::clone() const { return std::make_unique<cassini_soldner>(*this); }

std::unique_ptr<transform> cassini_soldner::inverse() const
{
    return std::make_unique<reverse_cassini_soldner>(*this);
}

vertex& reverse_cassini_soldner::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

// Overridden because the inherited clone would build a forward object.
std::unique_ptr<transform> reverse_cassini_soldner::clone() const
{
    return std::make_unique<reverse_cassini_soldner>(*this);
}

std::unique_ptr<transform> reverse_cassini_soldner::inverse() const
{
    return std::make_unique<cassini_soldner>(static_cast<const cassini_soldner&>(*this));
}

}  // namespace Zav::geo2

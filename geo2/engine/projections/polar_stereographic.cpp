// Polar stereographic A, B and C: the t-function about the chosen pole, the
// grid scale by variant, and the UPS tests.
#include "geo2/engine/projections/polar_stereographic.h"

#include <cmath>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/tolerances.h"
#include "geo2/engine/projections/geodesics.h"
#include "geo2/engine/projections/projection_constants.h"
#include "geo2/engine/projections/projection_domain.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

// Maps latitude to a radius about the chosen pole and longitude to an angle around it.
// parameters_changed turns the ellipsoid, the variant and the standard parallel into a radius
// factor, axis factors and, for variant C, a northing offset; project and unproject then read
// these, so it must run after any of those inputs changes. Both hemispheres share one set of
// formulas through pole_sign_, which multiplies latitudes and northings. The forward and reverse
// classes hold the same state and differ in which of project and unproject comes first and which
// confirms it.
constexpr double kUpsAngle = 8.993206178094346e-10;

using pid = projection_parameter_id_t;

// Equals 1 for a sphere (e = 0), where the radius factor 2a/K becomes plain 2a.
double k_constant(double e) noexcept { return std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e)); }

}  // namespace

polar_stereographic::polar_stereographic() { parameters_changed(); }

polar_stereographic::polar_stereographic(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                         const vertex& false_origin, double k)
    : map_projection(ellipsoid, natural_origin, false_origin, k), pole_sign_(natural_origin.y >= 0 ? 1 : -1)
{
    set_given_parameters(
        {pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting, pid::false_northing, pid::scale_factor});
    set_variant(1, false);
    // This comes last because it reads the variant set just above and the pole sign from the
    // initialiser list.
    parameters_changed();
}

polar_stereographic::polar_stereographic(const datum_ellipsoid& ellipsoid, double lambda0, double phic,
                                         const vertex& false_origin)
    : map_projection(ellipsoid, {lambda0, phic > 0 ? kPi / 2 : -kPi / 2, 0}, false_origin, 1),
      pole_sign_(phic >= 0 ? 1 : -1)
{
    set_given_parameters({pid::longitude_of_origin, pid::false_easting, pid::false_northing, pid::standard_parallel_1});
    set_variant(2, false);
    set_standard_parallel_1(phic, false);
    parameters_changed();
}

polar_stereographic::polar_stereographic(const datum_ellipsoid& ellipsoid, double lambda0, double phic,
                                         double false_easting, double false_northing)
    : map_projection(ellipsoid, {lambda0, phic > 0 ? kPi / 2 : -kPi / 2, 0}, {false_easting, false_northing, 0}, 1),
      pole_sign_(phic >= 0 ? 1 : -1)
{
    set_given_parameters({pid::longitude_of_origin, pid::false_easting, pid::false_northing, pid::standard_parallel_1});
    set_variant(3, false);
    // The parallel must be stored before parameters_changed, which derives both the radius factor
    // and the northing offset from it.
    set_standard_parallel_1(phic, false);
    parameters_changed();
}

void polar_stereographic::parameters_changed()
{
    // The plane and the latitude series are each other's inverse everywhere.
    set_round_trip_region(everywhere());
    orientation_ = pole_sign_ >= 0 ? 1 : 2;
    const double a = ellipsoid_.semi_major_axis();
    const double e = ellipsoid_.eccentricity();
    const double k = k_constant(e);
    // Radius factor for unit scale at the pole. Variants A and B keep it and put their scale in
    // the axis factors; variant C replaces it below.
    rho_factor_ = 2 * a / k;
    const double phic = standard_parallel_1_;
    switch (variant_) {
    case 1: set_uniform_axis_factor(scale_factor_); break;
    case 2: {
        const double mf = parallel_scale(phic, e);
        // The pole sign turns a southern parallel into its northern mirror, so t is taken about
        // the projection's own pole.
        const double tf = t_function(pole_sign_ * phic, e);
        // Multiplied by the radius factor 2a/K this gives a·mF/tF, so the radius at φc, where t =
        // tF, is exactly a·mF: the parallel keeps its true length.
        set_uniform_axis_factor(mf * k / (2 * tf));
        break;
    }
    case 3: {
        const double mf = parallel_scale(phic, e);
        const double tf = t_function(pole_sign_ * phic, e);
        set_uniform_axis_factor(1);
        // The point (λ0, φc) has radius a·mF and so y = −a·mF·s before the offset. Adding a·mF·s
        // brings it to 0, which leaves the false northing as that point's own northing. The scale
        // is already in rho_factor_, so the axis factors stay 1.
        northing_offset_ = a * mf * pole_sign_;
        rho_factor_ = a * mf / tf;
        break;
    }
    default: break;
    }
}

bool polar_stereographic::notifies_change(id parameter) const
{
    // The longitude of origin is absent because project and unproject read it afresh on each call;
    // nothing derived from it is stored.
    return parameter == pid::ellipsoid || parameter == pid::scale_factor || parameter == pid::standard_parallel_1 ||
           parameter == pid::variant;
}

std::int32_t polar_stereographic::epsg_code() const
{
    switch (variant_) {
    case 2: return 9829;
    case 3: return 9830;
    default: return 9810;
    }
}

std::string polar_stereographic::name() const
{
    switch (variant_) {
    case 2: return "Polar Stereographic (Variant B)";
    case 3: return "Polar Stereographic (Variant C)";
    default: return "Polar Stereographic (Variant A)";
    }
}

vertex polar_stereographic::project(const vertex& in) const
{
    const double s = pole_sign_;
    // Must precede the t-function, which grows without bound towards the opposite pole.
    if (s * in.y <= -kPi / 2 + kPoleBand)
        throw undefined_result(in, kResultNotDefined);
    const double dlam = wrap_longitude_exact(in.x - natural_origin_.x);
    const double rho = rho_factor_ * t_function(s * in.y, ellipsoid_.eccentricity());
    // On the central meridian (dlam = 0) a northern point falls below the pole at y = −rho and a
    // southern one above it at y = +rho. Axis factors go on before the false origin, so the false
    // origin itself is not scaled.
    vertex out = apply_false_origin(
        apply_axis_factors({rho * std::sin(dlam), -rho * std::cos(dlam) * s, in.z}, false), false);
    if (variant_ == 3)
        out.y += northing_offset_;
    return out;
}

vertex polar_stereographic::unproject(const vertex& in) const
{
    const double s = pole_sign_;
    vertex grid = in;
    // The steps of project are undone in reverse order: the variant C offset first, then the false
    // origin, then the axis factors.
    if (variant_ == 3)
        grid.y -= northing_offset_;
    const vertex v = apply_axis_factors(apply_false_origin(grid, true), true);
    const double t = std::hypot(v.x, v.y) / rho_factor_;
    // t = 0 gives the pole itself and t = 1 gives 0, the equator; larger t runs on into the other
    // hemisphere. This is the conformal latitude, which still has to be turned into the geodetic
    // one.
    const double chi = (kPi / 2 - 2 * std::atan(t)) * s;
    // With v.x = rho·sin and v.y = −rho·cos·s, the factor −s recovers rho·cos, since s·s = 1.
    const double dlam = std::atan2(v.x, -s * v.y);
    const double phi = latitude_from_conformal(chi, ellipsoid_.eccentricity());
    // Grid points some 1e15 m out name latitudes the forward refuses; the
    // round trip is never run here, so the reverse refuses them itself.
    if (s * phi <= -kPi / 2 + kPoleBand)
        throw undefined_result(in, kResultNotDefined);
    return {wrap_longitude(natural_origin_.x + dlam), phi, v.z};
}

double polar_stereographic::meridian_convergence(const vertex& p) const
{
    return wrap_pi(pole_sign_ * (p.x - natural_origin_.x));
}

scale_factors polar_stereographic::point_scale_factors(const vertex& p) const
{
    const double e = ellipsoid_.eccentricity();
    const double s = pole_sign_;
    // Here t and cos φ both go to 0 and their quotient loses its digits, so the limit is used. In
    // variant A, 2a/K times K/(2a) cancels and k0 remains.
    if (s * p.y >= kPolarLatitude) {
        // The limit at the pole: ρ/(ν cos φ) tends to rho_factor·K/(2a).
        const double k = rho_factor_ * k_constant(e) / (2 * ellipsoid_.semi_major_axis()) * axis_factors_.x;
        return {k, k};
    }
    // Grid radius over the radius of the parallel, ν·cos φ. Both circles are swept by the same
    // change of longitude, so their ratio is the scale.
    const double k = rho_factor_ * t_function(s * p.y, e) /
                     (ellipsoid_.prime_vertical_radius(p.y) * std::cos(p.y)) * axis_factors_.x;
    return {k, k};
}

bool polar_stereographic::ups_with_latitude(double degrees) const
{
    // The stored origin is in radians and is compared in degrees; the false origin has to match
    // within 0.1 mm.
    return std::fabs(natural_origin_.y * kDegreesPerRadian - degrees) <= kUpsAngle &&
           std::fabs(natural_origin_.x * kDegreesPerRadian) <= kUpsAngle && std::fabs(false_origin_.y - 2000000) <= 1e-4 &&
           std::fabs(false_origin_.x - 2000000) <= 1e-4 && std::fabs(scale_factor_ - 0.994) <= kAngularTolerance;
}

bool polar_stereographic::is_ups_north() const { return ups_with_latitude(90); }
bool polar_stereographic::is_ups_south() const { return ups_with_latitude(-90); }

vertex& polar_stereographic::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> polar_stereographic::clone() const { return std::make_unique<polar_stereographic>(*this); }

std::unique_ptr<transform> polar_stereographic::inverse() const
{
    return std::make_unique<reverse_polar_stereographic>(*this);
}

vertex& reverse_polar_stereographic::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_polar_stereographic::clone() const
{
    return std::make_unique<reverse_polar_stereographic>(*this);
}

std::unique_ptr<transform> reverse_polar_stereographic::inverse() const
{
    // Copying through the forward base drops the reverse behaviour but keeps the pole sign and the
    // derived factors, so nothing is rebuilt.
    return std::make_unique<polar_stereographic>(static_cast<const polar_stereographic&>(*this));
}

double ups_default_parameter(projection_parameter_id_t id, bool north) noexcept
{
    switch (id) {
    // Degrees, whereas the constructors take their latitudes in radians.
    case projection_parameter_id_t::latitude_of_origin: return north ? 90 : -90;
    case projection_parameter_id_t::false_easting:
    case projection_parameter_id_t::false_northing: return 2000000;
    case projection_parameter_id_t::scale_factor: return 0.994;
    default: return 0;
    }
}

}  // namespace Zav::geo2

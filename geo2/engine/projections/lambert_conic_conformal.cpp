// Lambert conic conformal: the cone constants of each member, the shared
// forward and reverse mathematics and the convergence of straight meridians.
#include "geo2/engine/projections/lambert_conic_conformal.h"

#include <cmath>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/cone_seam.h"
#include "geo2/engine/projections/geodesics.h"
#include "geo2/engine/projections/projection_constants.h"
#include "geo2/engine/projections/projection_domain.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

using pid = projection_parameter_id_t;

// The latitude towards the pole opposite the apex down to which a forward
// round trip is known to hold, and the farthest grid reach (metres before
// the axis factors) of the box where both directions are known to hold.
constexpr double kExactLatitude = 80 * kPi / 180;
constexpr double kExactReach = 5e6;

}  // namespace

// --- base -----------------------------------------------------------------

void lambert_conic_conformal_base::compute_1sp() noexcept
{
    // e and a are read afresh at each call, so a replaced ellipsoid takes effect only once this
    // method has run again; project and unproject use the stored results.
    const double e = ellipsoid_.eccentricity();
    const double a = ellipsoid_.semi_major_axis();
    const double phi0 = natural_origin_.y;
    // The series coefficients depend on the flattening alone and are kept for unproject, which
    // reads them for every point.
    geodetic_coefficients_ = conformal_to_geodetic_coefficients(third_flattening(ellipsoid_));
    const double t0 = t_function(phi0, e);
    const double m0 = parallel_scale(phi0, e);
    double n = std::sin(phi0);
    if (std::fabs(n) <= kDegenerate)
        n = 1;
    // The sign of n tells the hemisphere of the apex: φ0 = 45° gives n = 0.7071 and a northern
    // apex, φ0 = −45° gives −0.7071 and a southern one. project, unproject and the region all
    // branch on it.
    cone_constant_ = n;
    const double t0n = std::pow(t0, n);
    // At φ0 = 0 the cone is the cylinder's limit n = 1: a·m0/(n·t0^n) = a.
    radius_factor_ = a * m0 / (n * t0n);
    // This equals a·m0/n, the signed distance from the apex to the parallel of origin. It is
    // negative for a southern cone, as radius_factor_ is.
    origin_radius_ = radius_factor_ * t0n;
    // This has to come last, because the region is built from cone_constant_ and origin_radius_.
    set_cone_region();
}

// The cone is fixed by the two standard parallels. natural_origin_ holds the position of the false
// origin here and decides only origin_radius_, not the shape of the cone.
void lambert_conic_conformal_base::compute_2sp() noexcept
{
    const double e = ellipsoid_.eccentricity();
    const double a = ellipsoid_.semi_major_axis();
    const double phi1 = standard_parallel_1_;
    const double phi2 = standard_parallel_2_;
    geodetic_coefficients_ = conformal_to_geodetic_coefficients(third_flattening(ellipsoid_));
    const double tf = t_function(natural_origin_.y, e);
    const double t1 = t_function(phi1, e);
    const double m1 = parallel_scale(phi1, e);
    double n = 0;
    // Equal parallels would make the quotient below 0/0. Its limit is the sine of the common
    // latitude, the constant of a cone touching at that parallel.
    if (std::fabs(phi1 - phi2) <= kDegenerate) {
        n = std::sin(phi1);
    } else {
        const double t2 = t_function(phi2, e);
        const double m2 = parallel_scale(phi2, e);
        // The ratio of radii at the two parallels, (t1/t2)^n, must equal the ratio of their
        // scales, m1/m2; taking logarithms and solving for n gives this quotient. Swapping the
        // parallels changes both signs and leaves n as it was.
        n = (std::log(m1) - std::log(m2)) / (std::log(t1) - std::log(t2));
    }
    // Parallels symmetric about the equator, such as 30° and −30°, have equal m and give n = 0,
    // which would divide by zero in the next lines and in unproject. The negated test also sends a
    // quotient that is not a number to 1.
    if (!(std::fabs(n) > kDegenerate))
        n = 1;
    cone_constant_ = n;
    // The factor is chosen so that the radius at φ1 comes out as a·m1/n, which keeps the first
    // parallel true to scale before the axis factors. It takes the sign of n.
    radius_factor_ = a * m1 / (std::pow(t1, n) * n);
    // The radius of the false origin's parallel is subtracted from in project, so that the false
    // origin itself lands on (0, 0) before the offsets are added.
    origin_radius_ = std::pow(tf, n) * radius_factor_;
    set_cone_region();
}

// Both compute methods end here, so the region follows every change of the cone. Calling it before
// they have stored their constants would describe the previous cone.
void lambert_conic_conformal_base::set_cone_region() noexcept
{
    // The reverse leaves the image where the grid point lies in the gap of
    // the developed cone, behind its apex, or so far that the latitude
    // rounds to the pole opposite the apex; none lies within 0.7 of the
    // apex's distance from the false origin. The forward of every longitude
    // stays within the cone's sector.
    round_trip_region region;
    // The meridian opposite the central one is the cut of the developed cone; two seam widths are
    // left free on either side of it.
    region.half_width_lambda = kPi - 2 * kConeSeam;
    // The apex side reaches its pole, where the radius shrinks to zero, while the other side stops
    // at 80°, since the radius grows without bound towards that pole.
    if (cone_constant_ > 0) {
        region.south = -kExactLatitude;
        region.north = kPi / 2;
    } else {
        region.south = -kPi / 2;
        region.north = kExactLatitude;
    }
    // At φ0 = 45° on an ellipsoid with a near 6378 km the apex lies about 6389 km away, and 0.7 of
    // that, 4472 km, is the limit. At φ0 = 30° it lies about 11057 km away, so the fixed reach of
    // 5000 km applies instead.
    region.half_width_x = std::fmin(0.7 * std::fabs(origin_radius_), kExactReach);
    // With equal half widths the corner of the box lies 0.7·√2, about 0.99, of the apex distance
    // from the centre, so even the corner falls short of the apex.
    region.half_width_y = region.half_width_x;
    set_round_trip_region(region);
}

// A point counts as clear only at twice the distance from the pole at which project refuses it,
// and away from the seam. Both limits are judged by the geographic position, so the grid point is
// not used.
bool lambert_conic_conformal_base::clear_of_thresholds(const vertex& p, const vertex& /*g*/) const noexcept
{
    const bool off_pole = cone_constant_ > 0 ? p.y > -kPi / 2 + 2 * kDegenerate : p.y < kPi / 2 - 2 * kDegenerate;
    return off_pole && clear_of_cone_seam(p.x - natural_origin_.x);
}

// The latitude gives a radius from the apex and the longitude an angle about it; the polar pair is
// then turned into grid offsets from the false origin. The height passes through the cone formulas
// untouched.
vertex lambert_conic_conformal_base::project(const vertex& in) const
{
    const double e = ellipsoid_.eccentricity();
    const double n = cone_constant_;
    // The pole opposite the apex has t^n infinite: its image is at infinity,
    // and rounding would otherwise give a huge finite point.
    if ((n > 0 && in.y <= -kPi / 2 + kDegenerate) || (n < 0 && in.y >= kPi / 2 - kDegenerate))
        throw undefined_result(in, kResultNotDefined);
    // Towards the apex pole t^n tends to 0, so that pole maps to the apex itself, at
    // origin_radius_ along the y axis before the factors.
    const double r = radius_factor_ * std::pow(t_function(in.y, e), n);
    const double dlam = cone_longitude(in.x - natural_origin_.x);
    // Longitudes are compressed by n: with n = 0.5 a point 10° east lies at an angle of 5°. The
    // correction turns the whole image about the apex, and unproject must add back the same
    // amount.
    const double theta = n * dlam - angle_correction_;
    // On a southern cone r, origin_radius_ and n are all negative. A point to the east then has a
    // negative theta and a negative r, and their product still gives a positive x.
    const vertex unscaled{r * std::sin(theta), origin_radius_ - r * std::cos(theta), in.z};
    // The axis factors act on the bare offsets, before the false origin is added, so the false
    // easting and northing are not scaled. unproject removes the two in the opposite order.
    return apply_false_origin(apply_axis_factors(unscaled, false), false);
}

// The steps of project are undone from the last to the first: offsets, axis factors, polar form
// about the apex, then latitude from the radius and longitude from the angle.
vertex lambert_conic_conformal_base::unproject(const vertex& in) const
{
    const double n = cone_constant_;
    const vertex v = apply_axis_factors(apply_false_origin(in, true), true);
    double dx = v.x;
    double dy = origin_radius_ - v.y;
    double r = std::hypot(dx, dy);
    // hypot gives a positive radius, but radius_factor_ is negative on a southern cone, and a
    // negative base under a fractional power is not a number. Turning r restores a positive ratio,
    // and turning dx and dy keeps the angle equal to the theta of project.
    if (n < 0) {
        r = -r;
        dx = -dx;
        dy = -dy;
    }
    // At the apex r is 0. With n > 0 this gives t = 0 and χ = 90°; with n < 0 the negative
    // exponent gives an infinite t and χ = −90°, so each cone returns its own pole.
    const double t = std::pow(r / radius_factor_, 1 / n);
    // The arguments are in the order x, y because the angle is counted from the central meridian,
    // which runs along dy, and not from the x axis.
    const double theta = std::atan2(dx, dy);
    const double lambda = (theta + angle_correction_) / n;
    // t is tan(π/4 − χ/2) of the conformal latitude χ; the series gives φ
    // from χ to far below a nanometre, where iterating on t costs a power
    // and a sine a round.
    const double chi = kPi / 2 - 2 * std::atan(t);
    const double phi = latitude_from_conformal_series(geodetic_coefficients_, chi);
    return {wrap_longitude(natural_origin_.x + lambda), phi, v.z};
}

// Meridians are straight lines through the apex, so the convergence is the angle theta itself and
// does not depend on latitude. With n = 0.7071 and no correction, a point 10° east has 7.07°.
double lambert_conic_conformal_base::meridian_convergence(const vertex& p) const
{
    return cone_constant_ * wrap_pi(p.x - natural_origin_.x) - angle_correction_;
}

// --- 1SP ------------------------------------------------------------------

lambert_conic_conformal_1sp::lambert_conic_conformal_1sp()
{
    set_variant(1, false);
    // The constants must exist before the first point is projected, since project and unproject
    // only read them.
    compute_1sp();
}

lambert_conic_conformal_1sp::lambert_conic_conformal_1sp(const datum_ellipsoid& ellipsoid,
                                                         const vertex& natural_origin, const vertex& false_origin,
                                                         double k)
    : lambert_conic_conformal_base(ellipsoid, natural_origin, false_origin, k)
{
    // The scale factor is marked as given even when k is 1, unlike in the two-parallel
    // constructor, which marks it only when it differs.
    set_given_parameters(
        {pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting, pid::false_northing, pid::scale_factor});
    set_variant(1, false);
    compute_1sp();
}

void lambert_conic_conformal_1sp::parameters_changed() { compute_1sp(); }

// Only these two parameters enter compute_1sp. The longitude of origin is read by project and
// unproject at each call and needs no new constants.
bool lambert_conic_conformal_1sp::notifies_change(id parameter) const
{
    return parameter == pid::ellipsoid || parameter == pid::latitude_of_origin;
}

// The first function gives the answer and the second is its reverse for the check; both must
// belong to the same grid. out is assigned only after the call returns, so a refused point leaves
// it unchanged.
vertex& lambert_conic_conformal_1sp::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> lambert_conic_conformal_1sp::clone() const
{
    return std::make_unique<lambert_conic_conformal_1sp>(*this);
}

std::unique_ptr<transform> lambert_conic_conformal_1sp::inverse() const
{
    return std::make_unique<reverse_lambert_conic_conformal_1sp>(*this);
}

vertex& reverse_lambert_conic_conformal_1sp::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

// Without its own override a copy of the reverse transform would come back as a forward one.
std::unique_ptr<transform> reverse_lambert_conic_conformal_1sp::clone() const
{
    return std::make_unique<reverse_lambert_conic_conformal_1sp>(*this);
}

// The direction lies in the type alone, so the forward twin is made from the forward part of this
// object.
std::unique_ptr<transform> reverse_lambert_conic_conformal_1sp::inverse() const
{
    return std::make_unique<lambert_conic_conformal_1sp>(static_cast<const lambert_conic_conformal_1sp&>(*this));
}

// --- 1SP West -------------------------------------------------------------

lambert_conic_conformal_1sp_west::lambert_conic_conformal_1sp_west() { orientation_changed(); }

// The false easting is given in the west-positive grid but stored negated, because project works
// east-positive and project_west mirrors its result. A given 250000 is kept as −250000; a point
// 1000 m east projects to −249000 and is returned as 249000.
lambert_conic_conformal_1sp_west::lambert_conic_conformal_1sp_west(const datum_ellipsoid& ellipsoid,
                                                                   const vertex& natural_origin,
                                                                   const vertex& false_origin, double k)
    : lambert_conic_conformal_1sp(ellipsoid, natural_origin, false_origin, k)
{
    set_orientation(3, false);
    false_origin_.x = -false_origin_.x;
    orientation_changed();
}

// Orientation 1 is not mirrored by project_west, so here the false easting keeps the sign it is
// given with.
lambert_conic_conformal_1sp_west::lambert_conic_conformal_1sp_west(const datum_ellipsoid& ellipsoid,
                                                                   const vertex& natural_origin,
                                                                   double false_easting, double false_northing,
                                                                   double k)
    : lambert_conic_conformal_1sp(ellipsoid, natural_origin, {false_easting, false_northing, 0}, k)
{
    set_orientation(1, false);
    orientation_changed();
}

// An orientation already set in the source is respected and only 0 is replaced by 3. The false
// easting is taken over with its stored sign.
lambert_conic_conformal_1sp_west::lambert_conic_conformal_1sp_west(const lambert_conic_conformal_1sp& other)
    : lambert_conic_conformal_1sp(other)
{
    if (orientation_ == 0)
        set_orientation(3, false);
    orientation_changed();
}

void lambert_conic_conformal_1sp_west::parameters_changed()
{
    compute_1sp();
    orientation_changed();
}

// A change of orientation turns the stored false easting and leaves the cone constants alone,
// hence the early return. Each such notification flips the sign, so two in a row cancel out.
void lambert_conic_conformal_1sp_west::notify_parameter(id parameter)
{
    if (parameter == pid::orientation) {
        false_origin_.x = -false_origin_.x;
        orientation_changed();
        return;
    }
    lambert_conic_conformal_1sp::notify_parameter(parameter);
}

bool lambert_conic_conformal_1sp_west::notifies_change(id parameter) const
{
    return parameter == pid::orientation || lambert_conic_conformal_1sp::notifies_change(parameter);
}

// The mirror is applied after the false origin has been added, so it turns the offset together
// with the coordinate; that is why the stored false easting carries the opposite sign.
vertex lambert_conic_conformal_1sp_west::project_west(const vertex& in) const
{
    vertex out = project(in);
    if (orientation_ == 3)
        out.x = -out.x;
    return out;
}

// The mirror comes off first, before unproject removes the false origin; in any other order the
// offset would be taken off with the wrong sign.
vertex lambert_conic_conformal_1sp_west::unproject_west(const vertex& in) const
{
    vertex grid = in;
    if (orientation_ == 3)
        grid.x = -grid.x;
    return unproject(grid);
}

// Both functions are the west forms. Pairing project_west with the plain unproject would reverse a
// mirrored x and fail the check wherever x is not zero.
vertex& lambert_conic_conformal_1sp_west::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project_west(p); },
               [this](const vertex& g) { return unproject_west(g); });
}

std::unique_ptr<transform> lambert_conic_conformal_1sp_west::clone() const
{
    return std::make_unique<lambert_conic_conformal_1sp_west>(*this);
}

std::unique_ptr<transform> lambert_conic_conformal_1sp_west::inverse() const
{
    return std::make_unique<reverse_lambert_conic_conformal_1sp_west>(*this);
}

vertex& reverse_lambert_conic_conformal_1sp_west::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject_west(g); },
               [this](const vertex& p) { return project_west(p); });
}

std::unique_ptr<transform> reverse_lambert_conic_conformal_1sp_west::clone() const
{
    return std::make_unique<reverse_lambert_conic_conformal_1sp_west>(*this);
}

std::unique_ptr<transform> reverse_lambert_conic_conformal_1sp_west::inverse() const
{
    return std::make_unique<lambert_conic_conformal_1sp_west>(
        static_cast<const lambert_conic_conformal_1sp_west&>(*this));
}

// --- 2SP ------------------------------------------------------------------

lambert_conic_conformal_2sp::lambert_conic_conformal_2sp()
{
    set_variant(2, false);
    compute_2sp();
}

lambert_conic_conformal_2sp::lambert_conic_conformal_2sp(const datum_ellipsoid& ellipsoid,
                                                         const vertex& false_origin_position,
                                                         const vertex& false_origin, double k, double phi1,
                                                         double phi2)
    : lambert_conic_conformal_base(ellipsoid, false_origin_position, false_origin, k)
{
    // The comparison is exact: any k other than 1, however close, marks the scale factor as given.
    if (k == 1)
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing});
    else
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing, pid::scale_factor});
    set_variant(2, false);
    set_standard_parallel_1(phi1, false);
    set_standard_parallel_2(phi2, false);
    // The base constructor receives no parallels, so the cone can be computed only after both have
    // been set above.
    compute_2sp();
}

void lambert_conic_conformal_2sp::parameters_changed() { compute_2sp(); }

// These are the four inputs of compute_2sp; a change to any of them makes the stored cone out of
// date.
bool lambert_conic_conformal_2sp::notifies_change(id parameter) const
{
    return parameter == pid::ellipsoid || parameter == pid::latitude_of_origin ||
           parameter == pid::standard_parallel_1 || parameter == pid::standard_parallel_2;
}

vertex& lambert_conic_conformal_2sp::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> lambert_conic_conformal_2sp::clone() const
{
    return std::make_unique<lambert_conic_conformal_2sp>(*this);
}

std::unique_ptr<transform> lambert_conic_conformal_2sp::inverse() const
{
    return std::make_unique<reverse_lambert_conic_conformal_2sp>(*this);
}

vertex& reverse_lambert_conic_conformal_2sp::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_lambert_conic_conformal_2sp::clone() const
{
    return std::make_unique<reverse_lambert_conic_conformal_2sp>(*this);
}

std::unique_ptr<transform> reverse_lambert_conic_conformal_2sp::inverse() const
{
    return std::make_unique<lambert_conic_conformal_2sp>(static_cast<const lambert_conic_conformal_2sp&>(*this));
}

// --- 2SP Belgium ----------------------------------------------------------

lambert_conic_conformal_2sp_belgium::lambert_conic_conformal_2sp_belgium() { angle_correction_ = kBelgiumAngle; }

lambert_conic_conformal_2sp_belgium::lambert_conic_conformal_2sp_belgium(const datum_ellipsoid& ellipsoid,
                                                                         const vertex& false_origin_position,
                                                                         const vertex& false_origin, double k,
                                                                         double phi1, double phi2)
    : lambert_conic_conformal_2sp(ellipsoid, false_origin_position, false_origin, k, phi1, phi2)
{
    // The angle can be set after the base constructor has computed the cone, because compute_2sp
    // does not read it; only project, unproject and the convergence do.
    angle_correction_ = kBelgiumAngle;
}

void lambert_conic_conformal_2sp_belgium::parameters_changed()
{
    angle_correction_ = kBelgiumAngle;
    compute_2sp();
}

vertex& lambert_conic_conformal_2sp_belgium::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> lambert_conic_conformal_2sp_belgium::clone() const
{
    return std::make_unique<lambert_conic_conformal_2sp_belgium>(*this);
}

std::unique_ptr<transform> lambert_conic_conformal_2sp_belgium::inverse() const
{
    return std::make_unique<reverse_lambert_conic_conformal_2sp_belgium>(*this);
}

vertex& reverse_lambert_conic_conformal_2sp_belgium::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_lambert_conic_conformal_2sp_belgium::clone() const
{
    return std::make_unique<reverse_lambert_conic_conformal_2sp_belgium>(*this);
}

std::unique_ptr<transform> reverse_lambert_conic_conformal_2sp_belgium::inverse() const
{
    return std::make_unique<lambert_conic_conformal_2sp_belgium>(
        static_cast<const lambert_conic_conformal_2sp_belgium&>(*this));
}

// --- 2SP Michigan ---------------------------------------------------------

lambert_conic_conformal_2sp_michigan::lambert_conic_conformal_2sp_michigan() { apply_michigan_scaling(); }

lambert_conic_conformal_2sp_michigan::lambert_conic_conformal_2sp_michigan(const datum_ellipsoid& ellipsoid,
                                                                           const vertex& false_origin_position,
                                                                           const vertex& false_origin, double k,
                                                                           double phi1, double phi2)
    : lambert_conic_conformal_2sp(ellipsoid, false_origin_position, false_origin, k, phi1, phi2)
{
    apply_michigan_scaling();
}

// The cone constants do not depend on the scale, so a plain two-parallel projection needs only its
// axis factor adjusted.
lambert_conic_conformal_2sp_michigan::lambert_conic_conformal_2sp_michigan(const lambert_conic_conformal_2sp& other)
    : lambert_conic_conformal_2sp(other)
{
    apply_michigan_scaling();
}

// The axis factor becomes the product of the scale factor and the ellipsoid scaling, except where
// k0 already equals a scaling other than 1, which would otherwise be applied twice. With a scaling
// of 1.0002, k0 = 1 gives 1.0002 and k0 = 0.9995 gives 0.9996999, while k0 = 1.0002 leaves the
// factor as it stands.
void lambert_conic_conformal_2sp_michigan::apply_michigan_scaling()
{
    const double k0 = scale_factor_;
    const double kk = ellipsoid_scaling_;
    if (std::fabs(k0 - 1) <= 1e-9 || std::fabs(k0 - kk) > 1e-9)
        set_uniform_axis_factor(kk * k0);
}

void lambert_conic_conformal_2sp_michigan::parameters_changed()
{
    apply_michigan_scaling();
    compute_2sp();
}

// The scale factor is added to the list because the axis factor is derived from it here; the plain
// two-parallel form has no stored constant that depends on it.
bool lambert_conic_conformal_2sp_michigan::notifies_change(id parameter) const
{
    return parameter == pid::scale_factor || lambert_conic_conformal_2sp::notifies_change(parameter);
}

vertex& lambert_conic_conformal_2sp_michigan::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> lambert_conic_conformal_2sp_michigan::clone() const
{
    return std::make_unique<lambert_conic_conformal_2sp_michigan>(*this);
}

std::unique_ptr<transform> lambert_conic_conformal_2sp_michigan::inverse() const
{
    return std::make_unique<reverse_lambert_conic_conformal_2sp_michigan>(*this);
}

// The reverse runs the inherited formulas with the roles exchanged: unproject answers and project
// confirms, under the same combined axis factor.
vertex& reverse_lambert_conic_conformal_2sp_michigan::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_lambert_conic_conformal_2sp_michigan::clone() const
{
    return std::make_unique<reverse_lambert_conic_conformal_2sp_michigan>(*this);
}

std::unique_ptr<transform> reverse_lambert_conic_conformal_2sp_michigan::inverse() const
{
    return std::make_unique<lambert_conic_conformal_2sp_michigan>(
        static_cast<const lambert_conic_conformal_2sp_michigan&>(*this));
}

}  // namespace Zav::geo2

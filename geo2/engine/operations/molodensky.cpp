// Geographic offsets and the Molodensky formulas.
#include "geo2/engine/operations/molodensky.h"

#include <cmath>
#include <numbers>

#include "geo2/engine/operations/geographic_domain.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/tolerances.h"

namespace Zav::geo2 {

namespace {

// The library's polar rule: closer than this to a pole, cos φ no longer
// carries a usable longitude.
constexpr double kPolarLimit = 2e-5;

// Radii of curvature of an ellipsoid at one latitude, in the unit of its semi-major axis. Both
// Molodensky formulas use m to turn north-south metres into latitude and n for longitude.
struct curvature_radii {
    double m;  // meridian
    double n;  // prime vertical
};

// Takes the sine because the callers already have it. With W = √(1 − e²s²), m is a(1 − e²)/W³ and
// n is a/W. At the equator they are a(1 − e²) and a; at a pole both equal a/√(1 − e²).
curvature_radii radii_at_sine(const ellipsoid& e, double s) noexcept
{
    const double a = e.semi_major_axis(), e2 = e.eccentricity_squared();
    const double w2 = 1.0 - e2 * s * s;
    const double w = std::sqrt(w2);
    return {a * (1.0 - e2) / (w2 * w), a / w};
}

}  // namespace

// --- geographic_offset ---------------------------------------------------------

vertex& geographic_offset::apply(vertex& out, const vertex& in) const
{
    require_geographic_position(in);
    out = {in.x + shift_.x, in.y + shift_.y, in.z + shift_.z};
    return out;
}

std::unique_ptr<transform> geographic_offset::clone() const
{
    return std::make_unique<geographic_offset>(*this);
}

std::unique_ptr<transform> geographic_offset::inverse() const
{
    return std::make_unique<geographic_offset>(vertex{-shift_.x, -shift_.y, -shift_.z});
}

std::int32_t geographic_offset::epsg_code() const
{
    // Negative zero also equals 0.0, so the inverse of a two-dimensional offset keeps 9619. A NaN
    // height offset selects 9660. name() makes the same test, so code and name agree.
    return shift_.z == 0.0 ? 9619 : 9660;
}

std::string geographic_offset::name() const
{
    return shift_.z == 0.0 ? "Geographic2D Offsets" : "Geographic3D Offsets";
}

// --- molodensky_base ----------------------------------------------------------

molodensky_base::molodensky_base(const ellipsoid& source, const ellipsoid& target, const vertex& translation)
    : source_(source), target_(target), translation_(translation)
{
    // Sets da and df only. The constants of a concrete class are filled by the recompute call in
    // its own constructor, once its members exist.
    molodensky_base::recompute();
}

void molodensky_base::recompute()
{
    // Both differences are target minus source, so swapping the ellipsoids, as the inverses do,
    // flips their signs.
    da_ = target_.semi_major_axis() - source_.semi_major_axis();
    df_ = target_.flattening() - source_.flattening();
}

bool molodensky_base::is_zero() const noexcept
{
    // A NaN in any of these terms fails its comparison, so such a shift does not count as zero.
    return std::fabs(translation_.x) <= kNegligible && std::fabs(translation_.y) <= kNegligible &&
           std::fabs(translation_.z) <= kNegligible && std::fabs(df_) <= kNegligible && da_ == 0.0;
}

void molodensky_base::require_off_pole(const vertex& in)
{
    require_geographic_position(in);
    // A NaN latitude fails the comparison too and is let through on purpose by the isnan test,
    // giving NaN results instead of an exception. A latitude of 1.57079 lies about 6.3e-6 from π/2
    // and is refused, while 1.5707 lies about 9.6e-5 away and passes.
    if (!(std::fabs(std::fabs(in.y) - std::numbers::pi / 2) >= kPolarLimit) && !std::isnan(in.y))
        throw undefined_result(in, kResultNotDefined);
}

// --- molodensky -----------------------------------------------------------------

molodensky::molodensky(const ellipsoid& source, const ellipsoid& target, const vertex& translation)
    : molodensky_base(source, target, translation)
{
    molodensky::recompute();
}

void molodensky::recompute()
{
    // The base must run first, as the products below use da and df. They depend on the ellipsoids
    // alone and are cached for apply, so a changed ellipsoid needs a new recompute.
    molodensky_base::recompute();
    const double a = source_.semi_major_axis(), b = source_.semi_minor_axis();
    k_a_b_df_ = a / b * df_;
    k_b_a_df_ = b / a * df_;
    k_e2_da_ = source_.eccentricity_squared() * da_ / a;
    k_a_da_ = a * da_;
}

vertex& molodensky::apply(vertex& out, const vertex& in) const
{
    require_off_pole(in);
    const double lambda = in.x, phi = in.y, h = in.z;
    const double sp = std::sin(phi), cp = std::cos(phi), sl = std::sin(lambda), cl = std::cos(lambda);
    const curvature_radii r = radii_at_sine(source_, sp);
    // This test needs the radius n, so it follows the pole check. It keeps apply from dividing by
    // n + h or m + h where the height cancels the radius.
    if (at_or_past_centre(r.n, source_.eccentricity_squared(), sp, h)) [[unlikely]]
        throw undefined_result(in, kResultNotDefined);
    const double dx = translation_.x, dy = translation_.y, dz = translation_.z;
    // q is the part of the translation pointing away from the axis in the meridian plane: dx at
    // longitude 0, dy at 90° east.
    const double q = dx * cl + dy * sl;
    // The eastward part of the translation is divided by the radius of the parallel. At latitude,
    // longitude and height 0, with dy = 100 and n = 6378137, the longitude grows by about 1.57e-5
    // rad.
    const double lambda2 = lambda + (-dx * sl + dy * cl) / ((r.n + h) * cp);
    const double phi2 =
        phi + (((k_e2_da_ + k_b_a_df_) * r.n + k_a_b_df_ * r.m) * (cp * sp) + (dz * cp - q * sp)) / (h + r.m);
    // On the equator at longitude 0, n equals a and the height changes by dx − da: with da = 100
    // and dx = 30 it drops by 70.
    const double h2 = h + sp * sp * k_b_a_df_ * r.n - k_a_da_ / r.n + (dz * sp + q * cp);
    out = {lambda2, phi2, h2};
    return out;
}

std::unique_ptr<transform> molodensky::clone() const
{
    return std::make_unique<molodensky>(*this);
}

std::unique_ptr<transform> molodensky::inverse() const
{
    // The constructor derives da, df and the products afresh for the swapped ellipsoids. The
    // formulas are approximate, so a round trip returns close to the start and not exactly to it.
    return std::make_unique<molodensky>(target_, source_, vertex{-translation_.x, -translation_.y, -translation_.z});
}

// --- molodensky_abridged -------------------------------------------------------

molodensky_abridged::molodensky_abridged(const ellipsoid& source, const ellipsoid& target, const vertex& translation,
                                         bool iterative)
    : molodensky_base(source, target, translation), iterative_(iterative)
{
    molodensky_abridged::recompute();
}

void molodensky_abridged::recompute()
{
    molodensky_base::recompute();
    constexpr double rho = 4.84813681109536e-6;  // one arc-second in radians
    // Dividing a shift by sin 1″ yields arc-seconds, and multiplying by ρ turns them into radians;
    // this factor does both at once.
    arc_factor_ = rho / std::sin(rho);
    // The source sum serves the first pass and the target sum the second; both use the same da and
    // df.
    k_source_ = source_.semi_major_axis() * df_ + source_.flattening() * da_;
    k_target_ = target_.semi_major_axis() * df_ + target_.flattening() * da_;
}

vertex& molodensky_abridged::apply(vertex& out, const vertex& in) const
{
    require_off_pole(in);
    const double lambda = in.x, phi = in.y, h = in.z;
    const double dx = translation_.x, dy = translation_.y, dz = translation_.z;
    const double sp = std::sin(phi), cp = std::cos(phi), sl = std::sin(lambda), cl = std::cos(lambda);
    const curvature_radii r = radii_at_sine(source_, sp);
    if (at_or_past_centre(r.n, source_.eccentricity_squared(), sp, h)) [[unlikely]]
        throw undefined_result(in, kResultNotDefined);
    const double q = dx * cl + dy * sl;
    // Unlike the standard formulas, the divisors here leave out the height, so the angular shifts
    // do not depend on h.
    double dphi = (dz * cp - q * sp + 2.0 * cp * sp * k_source_) / r.m;
    double dlambda = -(dx * sl - dy * cl) / (r.n * cp);
    double dh = dz * sp + q * cp + sp * sp * k_source_ - da_;
    if (iterative_) {
        // The midpoint angles are fixed before dphi and dlambda are overwritten, so all
        // second-pass terms are evaluated at the first estimate. Each line below then averages its
        // new value with the first-pass one.
        const double phim = phi + arc_factor_ * dphi, lambdam = lambda + arc_factor_ * dlambda;
        const double spm = std::sin(phim), cpm = std::cos(phim), slm = std::sin(lambdam), clm = std::cos(lambdam);
        const curvature_radii r2 = radii_at_sine(target_, spm);
        const double q2 = dx * clm + dy * slm;
        dphi = ((dz * cpm - q2 * spm + 2.0 * cpm * spm * k_target_) / r2.m + dphi) * 0.5;
        dlambda = (dlambda - (dx * slm - dy * clm) / (r2.n * cpm)) * 0.5;
        dh = (spm * spm * k_target_ + dz * spm + q2 * cpm - da_ + dh) * 0.5;
    }
    // The arc factor applies to the two angles only; dh is already in metres.
    out = {lambda + arc_factor_ * dlambda, phi + arc_factor_ * dphi, h + dh};
    return out;
}

std::unique_ptr<transform> molodensky_abridged::clone() const
{
    return std::make_unique<molodensky_abridged>(*this);
}

std::unique_ptr<transform> molodensky_abridged::inverse() const
{
    // The iterative flag is passed on, so the reverse runs the same number of passes.
    return std::make_unique<molodensky_abridged>(target_, source_,
                                                 vertex{-translation_.x, -translation_.y, -translation_.z},
                                                 iterative_);
}

}  // namespace Zav::geo2

// New Zealand map grid: the fixed coefficient tables and the real and
// complex series evaluated by Horner's rule.
#include "geo2/engine/projections/new_zealand_map_grid.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "geo2/engine/projections/projection_domain.h"

namespace Zav::geo2 {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
// δφ in units of 10⁵ arc-seconds per degree.
constexpr double kLatitudeUnits = 0.036;

// One term of a complex series. Entry k of each table belongs to the power k + 1; there is no
// constant term, so a zero argument gives a zero result.
struct complex_coefficient {
    double re, im;
};

// kA turns the scaled latitude difference into the real part of ζ, and kD turns it back. Their
// leading terms are reciprocal: 0.6399175073 · 1.5627014243 is 1 to about nine places. Changing
// one table without the other breaks the round trip.
constexpr std::array<double, 10> kA = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                                       -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
constexpr std::array<complex_coefficient, 6> kB = {{{0.7557853228, 0},
                                                    {0.249204646, 0.003371507},
                                                    {-0.001541739, 0.04105856},
                                                    {-0.10162907, 0.01727609},
                                                    {-0.26623489, -0.36249218},
                                                    {-0.6870983, -1.1651967}}};
// These give only the first guess for inverting kB; the Newton steps in unproject refine it
// against kB itself.
constexpr std::array<complex_coefficient, 6> kC = {{{1.3231270439, 0},
                                                    {-0.577245789, -0.007809598},
                                                    {0.508307513, -0.112208952},
                                                    {-0.15094762, 0.18200602},
                                                    {1.01418179, 1.64497696},
                                                    {1.9660549, 2.5127645}}};
constexpr std::array<double, 9> kD = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                                      0.007317,     0.0122,       0.00394,     -0.0013};

using pid = projection_parameter_id_t;

// The real part runs north and the imaginary part east, for the angular ζ as well as for the grid
// value z.
struct cplx {
    double re = 0, im = 0;
};

cplx operator*(cplx a, cplx b) noexcept { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
cplx operator+(cplx a, cplx b) noexcept { return {a.re + b.re, a.im + b.im}; }

// z·(c1 + z·(c2 + … + z·cn)) by Horner's rule, each ck times `weight(k)`.
template <std::size_t N, typename Weight>
cplx series(const std::array<complex_coefficient, N>& c, cplx z, Weight weight) noexcept
{
    cplx sum{};
    // The test comes before the decrement, so the unsigned k runs from N − 1 to 0 without wrapping
    // round. For N = 2 and unit weights the passes give z·c2, then z·(c1 + z·c2).
    for (std::size_t k = N; k-- > 0;)
        sum = z * (sum + cplx{weight(k + 1) * c[k].re, weight(k + 1) * c[k].im});
    return sum;
}

// Σ (n − 1)·B(n)·ζⁿ for n = 2..6, and Σ n·B(n)·ζⁿ⁻¹ for n = 1..6.
cplx newton_numerator(cplx zeta) noexcept
{
    // The weight is 0 for n = 1, so the linear term drops out.
    return series(kB, zeta, [](std::size_t n) { return static_cast<double>(n) - 1; });
}

cplx newton_denominator(cplx zeta) noexcept
{
    cplx sum{};
    // The derivative has a constant term, B(1), which must not be multiplied by ζ. The loop
    // therefore stops at k = 1 and that term is added afterwards. At ζ = 0 the result is
    // 0.7557853228, so the division in unproject is defined at the origin.
    for (std::size_t k = kB.size(); k-- > 1;)
        sum = zeta * (sum + cplx{static_cast<double>(k + 1) * kB[k].re, static_cast<double>(k + 1) * kB[k].im});
    return sum + cplx{kB[0].re, kB[0].im};
}

}  // namespace

// Complex division (ar + i·ai) / (br + i·bi) that scales by the larger part of the divisor, so |r|
// is at most 1 for finite parts and no squares are formed that could overflow early. For (1 + 2i)
// / (3 + 4i), r = 0.75 and den = 6.25, giving 0.44 + 0.08i. The operands are taken by value, so
// the results may overwrite the variables they came from.
void nzmg_divide(double ar, double ai, double br, double bi, double& qr, double& qi) noexcept
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // A zero divisor gives NaN in both parts rather than an exception. NaN needs its own tests
    // because it compares unequal to 0 and would pass the first one.
    if (!(br != 0 || bi != 0) || std::isnan(br) || std::isnan(bi)) {
        qr = qi = nan;
        return;
    }
    if (std::fabs(br) >= std::fabs(bi)) {
        const double r = bi / br;
        const double den = br + bi * r;
        qr = (ar + ai * r) / den;
        qi = (ai - ar * r) / den;
    } else {
        const double r = br / bi;
        const double den = bi + br * r;
        qr = (ar * r + ai) / den;
        qi = (ai * r - ar) / den;
    }
}

new_zealand_map_grid::new_zealand_map_grid(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                           const vertex& false_origin, double k)
    : map_projection(ellipsoid, natural_origin, false_origin, k)
{
    // The scale factor is listed as given only when it differs from 1; otherwise the projection
    // counts as defined by its four origin values.
    if (k == 1)
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing});
    else
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing, pid::scale_factor});
}

// Angles here are in degrees, whereas the origin used by project is in radians, so a caller has to
// convert them. An id not listed gives 0.
double new_zealand_map_grid::default_parameter(projection_parameter_id_t id) noexcept
{
    switch (id) {
    case pid::latitude_of_origin: return -41;
    case pid::longitude_of_origin: return 173;
    case pid::false_easting: return 2510000;
    case pid::false_northing: return 6023150;
    case pid::scale_factor: return 1;
    default: return 0;
    }
}

vertex new_zealand_map_grid::project(const vertex& in) const
{
    const double a = ellipsoid_.semi_major_axis();
    // One degree north of the origin gives 0.036, that is 3600 arc-seconds over 10⁵. The loop
    // below then yields a dpsi of about 0.02286.
    const double dphi = (in.y - natural_origin_.y) / kRadiansPerDegree * kLatitudeUnits;
    double dpsi = 0;
    for (std::size_t k = kA.size(); k-- > 0;)
        dpsi = dphi * (dpsi + kA[k]);
    // The longitude comes within half a turn of λ0 (forward_in_domain):
    // whole turns are the same meridian, not a further term of the series.
    const cplx zeta{dpsi, in.x - natural_origin_.x};
    const cplx z = series(kB, zeta, [](std::size_t) { return 1.0; });
    // The imaginary part becomes the easting and the real part the northing. At the natural origin
    // ζ and z are both 0, which leaves just the false origin.
    return apply_false_origin(apply_axis_factors({a * z.im, a * z.re, in.z}, false), false);
}

vertex new_zealand_map_grid::unproject(const vertex& in) const
{
    const double a = ellipsoid_.semi_major_axis();
    const vertex v = apply_axis_factors(apply_false_origin(in, true), true);
    const cplx z{v.y / a, v.x / a};
    // The kC series gives a starting ζ close to the solution of B(ζ) = z, where B is the kB series
    // used by project.
    cplx zeta = series(kC, z, [](std::size_t) { return 1.0; });
    // Each pass is a Newton step, ζ − (B(ζ) − z) / B′(ζ), rearranged into a single quotient. The
    // count is fixed and convergence is not tested here; apply hands the result to a check that
    // can project it again.
    for (int step = 0; step < 2; ++step) {
        // Numerator and denominator must both be formed from the old ζ before the division
        // overwrites it.
        const cplx numerator = z + newton_numerator(zeta);
        const cplx denominator = newton_denominator(zeta);
        nzmg_divide(numerator.re, numerator.im, denominator.re, denominator.im, zeta.re, zeta.im);
    }
    double dphi = 0;
    // Latitude depends on the real part alone. The imaginary part is already the longitude
    // difference in radians and needs no series.
    for (std::size_t k = kD.size(); k-- > 0;)
        dphi = zeta.re * (dphi + kD[k]);
    // This undoes the scaling in project: a dphi of 0.036 becomes 1° and then radians. The
    // longitude is not wrapped here.
    return {natural_origin_.x + zeta.im, natural_origin_.y + dphi / kLatitudeUnits * kRadiansPerDegree, v.z};
}

vertex& new_zealand_map_grid::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> new_zealand_map_grid::clone() const { return std::make_unique<new_zealand_map_grid>(*this); }

std::unique_ptr<transform> new_zealand_map_grid::inverse() const
{
    return std::make_unique<reverse_new_zealand_map_grid>(*this);
}

vertex& reverse_new_zealand_map_grid::apply(vertex& out, const vertex& in) const
{
    // The reverse runs the same two functions with their roles swapped, so both directions share
    // one set of series.
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_new_zealand_map_grid::clone() const
{
    return std::make_unique<reverse_new_zealand_map_grid>(*this);
}

std::unique_ptr<transform> reverse_new_zealand_map_grid::inverse() const
{
    // The cast copies only the forward part, so the result projects to the grid again with the
    // same parameters.
    return std::make_unique<new_zealand_map_grid>(static_cast<const new_zealand_map_grid&>(*this));
}

}  // namespace Zav::geo2

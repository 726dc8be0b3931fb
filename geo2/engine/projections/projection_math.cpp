// Ranging, UTM zones, latitude functions and meridian arcs.
#include "geo2/engine/projections/projection_math.h"

#include <cmath>

#include "geo2/engine/projections/geodesics.h"
#include "geo2/engine/projections/projection_constants.h"

namespace Zav::geo2 {

namespace {

// Supplies the numeric groundwork of the projection methods: bringing longitudes and latitudes
// into range, UTM zones, auxiliary latitudes and distances along a meridian. Forward functions are
// closed formulas or short sine series; the way back either iterates until the change falls below
// the angular tolerance or kMaxRounds is reached, or sums a reverted series. The conformal
// functions share one eccentricity factor, and the two arc expansions share one summation. Angles
// are in radians except in the degree and UTM functions. Nothing is kept between calls.
constexpr double kZeroArgument = 1e-8;

// Below this band the latitude functions return their argument as it is. The auxiliary latitudes
// differ from φ there by at most about e²·φ, so with e² near 0.0067 and φ = 1e-8 by some 7e-11
// radians.
bool is_zero_argument(double v) noexcept { return std::fabs(v) <= kZeroArgument; }

// The ellipsoid's share in the conformal functions: 1 on a sphere and at the equator, and the
// reciprocal for −φ. Going from φ to the conformal latitude divides by it, the way back
// multiplies; t_function runs towards the other pole and does the reverse.
double conformal_factor(double phi, double e) noexcept
{
    const double es = e * std::sin(phi);
    return std::pow((1 + es) / (1 - es), e / 2);
}

// c0 multiplies the angle itself and each other member the sine of that multiple of it. Arcs in
// units of the semi-major axis and footpoint latitudes both use this form.
struct arc_series {
    double c0, c2, c4, c6, c8, c10;
};

// Expansion in e². The short form ends at e⁶ and leaves c8 and c10 at 0, so sum_series needs no
// flag; the long form adds the e⁸ and e¹⁰ terms. With e² near 0.0067, c0 is about 0.9983.
arc_series arc_terms_e(const ellipsoid& ell, bool long_series) noexcept
{
    const double e2 = ell.eccentricity_squared();
    const double e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2, e10 = e8 * e2;
    arc_series s{1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256, -3 * e2 / 8 - 3 * e4 / 32 - 45 * e6 / 1024,
                 15 * e4 / 256 + 45 * e6 / 1024, -35 * e6 / 3072, 0, 0};
    if (long_series) {
        s.c0 += -175 * e8 / 16384 - 441 * e10 / 65536;
        s.c2 += -105 * e8 / 4096 - 2205 * e10 / 131072;
        s.c4 += 525 * e8 / 16384 + 1575 * e10 / 65536;
        s.c6 += -175 * e8 / 12288 - 3675 * e10 / 262144;
        s.c8 = 315 * e8 / 131072 + 2205 * e10 / 524288;
        s.c10 = -693 * e10 / 1310720;
    }
    return s;
}

// The same arc expanded in the third flattening, which is about a quarter of e², so the terms fall
// off faster. The short form ends at n³, the long one at n⁵.
arc_series arc_terms_n(const ellipsoid& ell, bool long_series) noexcept
{
    const double n = third_flattening(ell);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
    arc_series s{1 - n + 5 * n2 / 4 - 5 * n3 / 4, -3 * n / 2 + 3 * n2 / 2 - 21 * n3 / 16, 15 * n2 / 16 - 15 * n3 / 16,
                 -35 * n3 / 48, 0, 0};
    if (long_series) {
        s.c0 += 81 * n4 / 64 - 81 * n5 / 64;
        s.c2 += 21 * n4 / 16 - 165 * n5 / 128;
        s.c4 += 45 * n4 / 64 - 45 * n5 / 64;
        s.c6 += 35 * n4 / 48 - 385 * n5 / 768;
        s.c8 = 315 * n4 / 512 - 315 * n5 / 512;
        s.c10 = -693 * n5 / 1280;
    }
    return s;
}

// Every term is odd in x, so southern latitudes give the negated arc without a case of their own.
// x must be in radians because c0 multiplies it directly.
double sum_series(const arc_series& s, double x) noexcept
{
    return s.c0 * x + s.c2 * std::sin(2 * x) + s.c4 * std::sin(4 * x) + s.c6 * std::sin(6 * x) +
           s.c8 * std::sin(8 * x) + s.c10 * std::sin(10 * x);
}

}  // namespace

// Equals (a − b)/(a + b). A flattening of 1/298.257 gives about 0.0016792, and a sphere gives 0.
double third_flattening(const ellipsoid& ell) noexcept
{
    const double f = ell.flattening();
    return f / (2 - f);
}

// Moves by one turn at most: 190 becomes -170, but 900 becomes 540 and is still out of range. Both
// 180 and -180 stay as they are.
double wrap_longitude_degrees(double lambda) noexcept
{
    if (lambda > 180)
        return lambda - 360;
    if (lambda < -180)
        return lambda + 360;
    return lambda;
}

double wrap_longitude(double lambda) noexcept
{
    // The slack keeps a longitude that rounding has pushed just past π on its own side instead of
    // throwing it to −π, so the result may exceed ±π by up to 1e-8.
    if (lambda > kPi + 1e-8)
        return lambda - 2 * kPi;
    if (lambda < -(kPi + 1e-8))
        return lambda + 2 * kPi;
    return lambda;
}

double wrap_longitude_exact(double lambda) noexcept
{
    if (lambda > kPi)
        return lambda - 2 * kPi;
    if (lambda < -kPi)
        return lambda + 2 * kPi;
    return lambda;
}

std::pair<double, double> fold_latitude_degrees(double phi, double lambda) noexcept
{
    // Passing over a pole mirrors the latitude and turns the longitude by half a turn, so both
    // must change together: latitude 100 at longitude 20 becomes 80 at 200, which wraps to -160.
    // One fold serves latitudes up to ±270.
    if (phi > 90) {
        phi = 180 - phi;
        lambda += 180;
    } else if (phi < -90) {
        phi = -180 - phi;
        lambda += 180;
    }
    return {phi, wrap_longitude_degrees(lambda)};
}

std::pair<double, double> fold_latitude(double phi, double lambda) noexcept
{
    // A latitude past the pole by no more than the slack is returned unfolded. Folding it would
    // swing the longitude by half a turn over a rounding error.
    if (phi > kPi / 2 + 1e-8) {
        phi = kPi - phi;
        lambda += kPi;
    } else if (phi < -(kPi / 2 + 1e-8)) {
        phi = -kPi - phi;
        lambda += kPi;
    }
    return {phi, wrap_longitude(lambda)};
}

int utm_zone_from_longitude(double lambda, bool strict) noexcept
{
    // Negated so that NaN also ends here; 0 means no zone.
    if (!(lambda >= -180 && lambda <= 360))
        return 0;
    // Strict accepts only a central meridian, within 0.001°: 9 passes because 9 − 3 is a multiple
    // of 6, while 10 gives 0.
    if (strict) {
        const double r = std::round(lambda);
        if (std::fabs(lambda - r) > 0.001 || std::fabs(std::fmod(r - 3, 6)) > 0.001)
            return 0;
    }
    // Longitude 9 gives 189/6, cut to 31, hence zone 32. The remainder by 60 brings 180 back to
    // zone 1 and 360 to zone 31, the same as 0. Only the regular six-degree strips are known here.
    return static_cast<int>(std::trunc((lambda + 180) / 6)) % 60 + 1;
}

int utm_zone(double lambda, double phi, bool strict) noexcept
{
    // The latitude decides only whether a zone exists; both limits belong to the band, and NaN
    // gives 0.
    if (!(phi >= -80 && phi <= 84))
        return 0;
    return utm_zone_from_longitude(lambda, strict);
}

double utm_zone_central_meridian(int zone) noexcept
{
    // Zone 32 gives 31·6 − 177 = 9. The 0 for an invalid number cannot be mistaken for a zone,
    // whose meridians are all odd multiples of 3.
    return zone >= 1 && zone <= 60 ? (zone - 1) * 6.0 - 177 : 0.0;
}

double utm_central_meridian_of(double lambda) noexcept
{
    if (!(lambda >= -180 && lambda <= 360))
        return 0;
    const int zone = static_cast<int>(std::trunc((lambda + 180) / 6)) % 60 + 1;
    double meridian = utm_zone_central_meridian(zone);
    // Keeps the meridian on the same turn as the input: 185 lies in zone 1, whose -177 becomes
    // 183, so the difference stays at 2° instead of 362°.
    if (lambda >= 180 && lambda < 360)
        meridian += 360;
    return meridian;
}

// Falls from a very large value at the south pole through 1 at the equator to exactly 0 at the
// north pole; it is e to the power of minus the isometric latitude. Latitudes beyond a pole are
// taken as the pole.
double t_function(double phi, double e) noexcept
{
    if (phi >= kPi / 2)
        return 0;
    if (phi < -kPi / 2)
        phi = -kPi / 2;
    return std::tan(kPi / 4 - phi / 2) * conformal_factor(phi, e);
}

// One round of solving t_function for φ; the caller repeats it with the result as the next φ. A
// non-positive t is the north pole, and a φ that has reached a pole stays there.
double latitude_from_t_step(double phi, double e, double t) noexcept
{
    if (t <= 0)
        return kPi / 2;
    if (std::fabs(phi) >= kPi / 2)
        return phi;
    return kPi / 2 - 2 * std::atan(t / conformal_factor(phi, e));
}

// The radius of the parallel divided by the semi-major axis. The pole returns a clean 0 because
// the cosine of the rounded π/2 is not quite zero. On a sphere, 60° gives 0.5.
double parallel_scale(double phi, double e) noexcept
{
    if (std::fabs(phi) >= kPi / 2)
        return 0;
    const double s = std::sin(phi);
    return std::cos(phi) / std::sqrt(1 - e * e * s * s);
}

double latitude_of_parallel_scale(double m, double e) noexcept
{
    if (m >= 1)
        return 0;
    const double m2 = m * m, e2 = e * e;
    // Solves m² = cos²φ/(1 − e² sin²φ) for cos²φ. Squaring loses the hemisphere, so the result is
    // never negative and the overload with a sign restores it. The test for m ≥ 1 keeps the
    // arccosine's argument from passing 1.
    return std::acos(std::sqrt((m2 - m2 * e2) / (1 - m2 * e2)));
}

double latitude_of_parallel_scale(double m, double e, int sign) noexcept
{
    const double phi = latitude_of_parallel_scale(m, e);
    return sign < 0 ? -phi : phi;
}

// Lies between x and y and equals them when they agree; 1 and 4 give 4.5^(2/3), about 2.73. Both
// must be non-negative, since a fractional power of a negative number is NaN.
double power_mean(double x, double y) noexcept { return std::pow((std::pow(x, 1.5) + std::pow(y, 1.5)) / 2, 2.0 / 3); }

// At a pole the result is about ±38, not infinite, because the tangent of the rounded π/2 is
// finite; a caller cannot recognise a pole by testing for infinity.
double isometric_latitude(double phi, double e) noexcept
{
    if (is_zero_argument(phi))
        return phi;
    // ln tan(π/4 + φ/2) + (e/2)·ln((1 − e sin φ)/(1 + e sin φ)), written as
    // asinh(tan φ) − e·atanh(e sin φ): the same function, but near a pole
    // π/4 + φ/2 rounds to a few ulps of π/2 and its tangent is off by a part
    // in 1e8 (six centimetres of Mercator northing at 1e-6° from the pole),
    // while tan φ keeps the precision of φ itself.
    return std::asinh(std::tan(phi)) - e * std::atanh(e * std::sin(phi));
}

double conformal_latitude(double phi, double e) noexcept
{
    if (is_zero_argument(phi))
        return phi;
    return 2 * std::atan(std::tan(kPi / 4 + phi / 2) / conformal_factor(phi, e)) - kPi / 2;
}

double authalic_q_from_sin(double s, double e) noexcept
{
    // The formula below divides by e, so the sphere needs its limit, 2 sin φ.
    if (e == 0)
        return 2 * s;
    const double e2 = e * e;
    return (1 - e2) * (s / (1 - e2 * s * s) - 1 / (2 * e) * std::log((1 - e * s) / (1 + e * s)));
}

double authalic_q(double phi, double e) noexcept { return authalic_q_from_sin(std::sin(phi), e); }

// authalic_q at sin φ = 1, where the first term reduces to exactly 1.
double authalic_q_pole(double e) noexcept
{
    if (e == 0)
        return 2;
    return 1 - (1 - e * e) / (2 * e) * std::log((1 - e) / (1 + e));
}

// The difference between the pole's q and the latitude's, formed without subtracting two nearly
// equal numbers; s and c must be the sine and cosine of one latitude.
double authalic_q_from_pole(double s, double c, double e) noexcept
{
    // u is 1 − s. At 1e-9 from the north pole s rounds to 1 and a plain subtraction gives 0, while
    // c²/(1 + s) still gives 5e-19. For s ≤ 0 the subtraction loses nothing.
    const double u = s > 0 ? c * c / (1 + s) : 1 - s;
    if (e == 0)
        return 2 * u;
    const double e2 = e * e;
    return u * (1 + e2 * s) / (1 - e2 * s * s) + (1 - e2) / e * std::atanh(e * u / (1 - e2 * s));
}

double authalic_latitude(double phi, double e) noexcept
{
    if (is_zero_argument(phi) || e == 0)
        return phi;
    const double ratio = authalic_q(phi, e) / authalic_q_pole(e);
    // Rounding can lift the ratio just past ±1 near a pole, where the arcsine would be NaN.
    return std::asin(std::fmax(-1.0, std::fmin(1.0, ratio)));
}

double geocentric_latitude(double phi, double e) noexcept
{
    if (is_zero_argument(phi))
        return phi;
    return std::atan((1 - e * e) * std::tan(phi));
}

double latitude_from_isometric(double psi, double e) noexcept
{
    if (is_zero_argument(psi))
        return psi;
    const double x = std::exp(psi);
    // Starts from the sphere's answer, which is the conformal latitude. Each round then shrinks
    // the error by a factor of about e² or better, so few rounds are needed on an earth-like
    // ellipsoid.
    double phi = 2 * std::atan(x) - kPi / 2;
    double next = phi;
    for (int round = 0; round < kMaxRounds; ++round) {
        next = 2 * std::atan(x * conformal_factor(phi, e)) - kPi / 2;
        if (std::fabs(phi - next) < kAngularTolerance)
            break;
        phi = next;
    }
    return next;
}

double latitude_from_conformal(double chi, double e) noexcept
{
    if (is_zero_argument(chi))
        return chi;
    // Fixed by χ alone; only the factor at the current φ changes from round to round.
    const double d = std::tan(kPi / 4 + chi / 2);
    double phi = chi;
    for (int round = 0; round < kMaxRounds; ++round) {
        const double next = 2 * std::atan(d * conformal_factor(phi, e)) - kPi / 2;
        const double change = std::fabs(next - phi);
        phi = next;
        if (change < kAngularTolerance)
            break;
    }
    return phi;
}

double latitude_from_authalic(double beta, double e) noexcept
{
    if (is_zero_argument(beta) || e == 0)
        return beta;
    const double e2 = e * e;
    const double q = authalic_q_pole(e) * std::sin(beta);
    // The sphere's solution starts a Newton iteration on q. Dividing by 1 − e² once, outside the
    // loop, leaves the bracket free of that factor.
    double phi = std::asin(std::fmax(-1.0, std::fmin(1.0, q / 2)));
    const double big_q = q / (1 - e2);
    for (int round = 0; round < kMaxRounds; ++round) {
        const double s = std::sin(phi);
        const double w = 1 - e2 * s * s;
        const double delta =
            w * w / (2 * std::cos(phi)) * (big_q - s / w + 1 / (2 * e) * std::log((1 - e * s) / (1 + e * s)));
        // The step divides by cos φ, so it can overflow at a pole; stopping before the addition
        // keeps the last finite latitude.
        if (!std::isfinite(delta))
            break;
        phi += delta;
        if (std::fabs(delta) < kAngularTolerance)
            break;
    }
    return phi;
}

// Entry k, counted from 0, belongs to sin 2(k + 1)χ and starts at the power n^(k+1); all are cut
// after n⁶. They depend on the ellipsoid alone, so one set serves all its points.
conformal_series conformal_to_geodetic_coefficients(double n) noexcept
{
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    return {n * (2 + n * (-2.0 / 3 + n * (-2 + n * (116.0 / 45 + n * (26.0 / 45 + n * (-2854.0 / 675)))))),
            n2 * (7.0 / 3 + n * (-8.0 / 5 + n * (-227.0 / 45 + n * (2704.0 / 315 + n * (2323.0 / 945))))),
            n3 * (56.0 / 15 + n * (-136.0 / 35 + n * (-1262.0 / 105 + n * (73814.0 / 2835)))),
            n4 * (4279.0 / 630 + n * (-332.0 / 35 + n * (-399572.0 / 14175))),
            n5 * (4174.0 / 315 + n * (-144838.0 / 6237)),
            n6 * (601676.0 / 22275)};
}

// The caller supplies the sine and cosine of 2χ, which must belong to the same χ, and no further
// trigonometry is needed.
double latitude_from_conformal_series(const conformal_series& c, double chi, double sin_2chi,
                                      double cos_2chi) noexcept
{
    // Clenshaw's recurrence: b_k = c_k + 2 cos 2χ · b_{k+1} − b_{k+2}, and
    // the sum is b_1 · sin 2χ.
    const double y = 2 * cos_2chi;
    double b1 = 0, b2 = 0;
    for (int k = 5; k >= 0; --k) {
        const double b0 = c[k] + y * b1 - b2;
        // b2 must take the old b1 before b1 is overwritten. If only c[0] is non-zero, the loop
        // ends with b1 = c[0] and the result is χ + c[0]·sin 2χ.
        b2 = b1;
        b1 = b0;
    }
    return chi + b1 * sin_2chi;
}

double latitude_from_conformal_series(const conformal_series& c, double chi) noexcept
{
    return latitude_from_conformal_series(c, chi, std::sin(2 * chi), std::cos(2 * chi));
}

// Same layout as the set for the way back, with a leading term of −2n instead of 2n. Both are cut
// after n⁶, so a round trip agrees up to terms in n⁷.
conformal_series geodetic_to_conformal_coefficients(double n) noexcept
{
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    return {n * (-2 + n * (2.0 / 3 + n * (4.0 / 3 + n * (-82.0 / 45 + n * (32.0 / 45 + n * (4642.0 / 4725)))))),
            n2 * (5.0 / 3 + n * (-16.0 / 15 + n * (-13.0 / 9 + n * (904.0 / 315 + n * (-1522.0 / 945))))),
            n3 * (-26.0 / 15 + n * (34.0 / 21 + n * (8.0 / 5 + n * (-12686.0 / 2835)))),
            n4 * (1237.0 / 630 + n * (-12.0 / 5 + n * (-24832.0 / 14175))),
            n5 * (-734.0 / 315 + n * (109598.0 / 31185)),
            n6 * (444337.0 / 155925)};
}

double conformal_from_latitude_series(const conformal_series& c, double phi, double sin_2phi,
                                      double cos_2phi) noexcept
{
    // The same sum of sines as the way back, on φ instead of χ.
    return latitude_from_conformal_series(c, phi, sin_2phi, cos_2phi);
}

// Signed distance from the equator in the unit of the semi-major axis. An order above 6 selects
// the long series; values above 6 are not told apart.
double meridian_arc(const ellipsoid& ell, double phi, int order) noexcept
{
    return ell.semi_major_axis() * sum_series(arc_terms_e(ell, order > 6), phi);
}

double meridian_arc_n(const ellipsoid& ell, double phi, int order) noexcept
{
    return ell.semi_major_axis() * sum_series(arc_terms_n(ell, order > 6), phi);
}

double latitude_from_meridian_arc(const ellipsoid& ell, double m, int order) noexcept
{
    const double a = ell.semi_major_axis();
    double phi = m / a;
    for (int round = 0; round < kMaxRounds; ++round) {
        // Takes the arc's slope as the semi-major axis, which is close enough to converge quickly.
        // The order must be the one m was computed with, since this inverts that series.
        const double correction = (meridian_arc(ell, phi, order) - m) / a;
        phi -= correction;
        // Negated so that a NaN correction ends the loop at once.
        if (!(std::fabs(correction) >= kAngularTolerance))
            break;
    }
    return phi;
}

double footpoint_latitude(const ellipsoid& ell, double m, int order) noexcept
{
    const bool long_series = order > 6;
    // Scales the arc to an angle that grows evenly along the meridian and is exact at the equator
    // and the poles. For a quarter meridian mu is π/2, the sines vanish and the latitude is 90°.
    // No iteration follows.
    const double mu = m / (ell.semi_major_axis() * arc_terms_e(ell, long_series).c0);
    const double e2 = ell.eccentricity_squared();
    const double e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2, e10 = e8 * e2;
    arc_series f{1, 3 * e2 / 8 + 3 * e4 / 16 + 213 * e6 / 2048, 21 * e4 / 256 + 21 * e6 / 256, 151 * e6 / 6144, 0, 0};
    if (long_series) {
        f.c2 += 255 * e8 / 4096 + 20861 * e10 / 524288;
        f.c4 += 533 * e8 / 8192 + 197 * e10 / 4096;
        f.c6 += 151 * e8 / 4096 + 5019 * e10 / 131072;
        f.c8 = 1097 * e8 / 131072 + 1097 * e10 / 65536;
        f.c10 = 8011 * e10 / 2621440;
    }
    return sum_series(f, mu);
}

double footpoint_latitude_n(const ellipsoid& ell, double m, int order) noexcept
{
    const bool long_series = order > 6;
    // c0 must come from the n expansion at the same order as the arc, or the scaling would not
    // cancel the one in meridian_arc_n.
    const double mu = m / (ell.semi_major_axis() * arc_terms_n(ell, long_series).c0);
    const double n = third_flattening(ell);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
    arc_series g{1, 3 * n / 2 - 27 * n3 / 32, 21 * n2 / 16, 151 * n3 / 96, 0, 0};
    if (long_series) {
        g.c2 += 269 * n5 / 512;
        g.c4 += -55 * n4 / 32;
        g.c6 += -417 * n5 / 128;
        g.c8 = 1097 * n4 / 512;
        g.c10 = 8011 * n5 / 2560;
    }
    return sum_series(g, mu);
}

// In the ellipsoid's length unit times the factor. Unlike parallel_scale it has no case for the
// poles, where a tiny remainder is left instead of 0.
double parallel_radius(const ellipsoid& ell, double phi, double factor) noexcept
{
    return std::cos(phi) * ell.prime_vertical_radius(phi) * factor;
}

}  // namespace Zav::geo2

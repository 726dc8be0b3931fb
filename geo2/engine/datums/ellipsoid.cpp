// Derived constants and radii of curvature of the ellipsoid, each a closed
// formula on the stored a and e².
#include "geo2/engine/datums/ellipsoid.h"

#include <cmath>

namespace Zav::geo2 {

// Derives an ellipsoid's constants from its semi-major axis and inverse flattening, and computes
// radii from them. Construction and the factories end in assign_constants(), so the stored values
// always belong together. The latitude methods mostly take the sine and hand it to a from-sine
// form built on W. The static conversions work on their arguments alone and touch no object.
ellipsoid::ellipsoid(double a, double rf) { assign_constants(a, rf); }

void ellipsoid::assign_constants(double a, double rf) noexcept
{
    semi_major_axis_ = a;
    // A NaN rf (as from an e² above 1) is no sphere: it makes every constant
    // NaN below.
    if (rf <= 0) {
        semi_minor_axis_ = a;
        flattening_ = 0;
        eccentricity_ = 0;
        second_eccentricity_ = 0;
        eccentricity_squared_ = 0;
        second_eccentricity_squared_ = 0;
        return;
    }
    // b is positive only for a positive a and an rf above 1; at rf = 1 it is 0 and e′² divides by
    // zero.
    const double b = (1 - 1 / rf) * a;
    semi_minor_axis_ = b;
    flattening_ = 1 / rf;
    const double difference = a * a - b * b;
    eccentricity_squared_ = difference / (a * a);
    second_eccentricity_squared_ = difference / (b * b);
    eccentricity_ = std::sqrt(eccentricity_squared_);
    second_eccentricity_ = std::sqrt(second_eccentricity_squared_);
}

ellipsoid ellipsoid::from_semi_minor_axis(double a, double b)
{
    // With a = 200 and b = 199 this is 0.005, so rf is 200. A b above a makes it negative, and the
    // constructor then builds a sphere of radius a.
    const double denominator = 1 - b / a;
    return ellipsoid(a, denominator == 0 ? 0.0 : 1 / denominator);
}

ellipsoid ellipsoid::from_eccentricity_squared(double a, double e2)
{
    // For e² = 0.36 the root is 0.8 and the denominator 0.2, so rf = 5 and b = 0.8·a.
    const double denominator = 1 - std::sqrt(1 - e2);
    return ellipsoid(a, denominator == 0 ? 0.0 : 1 / denominator);
}

ellipsoid ellipsoid::wgs84() { return ellipsoid(6378137.0, 298.257223563); }

double ellipsoid::semi_minor_axis_from_inverse_flattening(double a, double rf)
{
    return rf == 0 ? a : (1 - 1 / rf) * a;
}

double ellipsoid::inverse_flattening_from_axes(double a, double b) { return a == b ? 0.0 : a / (a - b); }

double ellipsoid::flattening_from_axes(double a, double b) { return a == b ? 0.0 : (a - b) / a; }

double ellipsoid::eccentricity_from_inverse_flattening(double rf, bool squared)
{
    if (rf <= 0)
        return 0.0;
    // This is e² = f(2 − f) with f = 1/rf: rf = 5 gives 1.8 · 0.2 = 0.36.
    const double e2 = (2 - 1 / rf) * (1 / rf);
    return squared ? e2 : std::sqrt(e2);
}

double ellipsoid::second_eccentricity_from_inverse_flattening(double rf, bool squared)
{
    if (rf <= 0)
        return 0.0;
    const double e2 = eccentricity_from_inverse_flattening(rf, true);
    // Needs the squared form from above: 0.36 / 0.64 = 0.5625, whose root is 0.75.
    const double second = e2 / (1 - e2);
    return squared ? second : std::sqrt(second);
}

double ellipsoid::meridian_radius_from_sin(double s) const noexcept
{
    const double w = w_factor_from_sin(s);
    return semi_major_axis_ * (1 - eccentricity_squared_) / (w * w * w);
}

double ellipsoid::meridian_radius(double phi) const noexcept { return meridian_radius_from_sin(std::sin(phi)); }

double ellipsoid::prime_vertical_radius(double phi) const noexcept
{
    return prime_vertical_radius_from_sin(std::sin(phi));
}

double ellipsoid::parallel_radius(double phi) const noexcept
{
    return prime_vertical_radius(phi) * std::cos(phi);
}

double ellipsoid::parallel_radius_from_sin(double s) const noexcept
{
    // Needs |s| ≤ 1; a sine rounded just above 1 makes the root NaN.
    return prime_vertical_radius_from_sin(s) * std::sqrt(1 - s * s);
}

double ellipsoid::gaussian_radius_from_sin(double s) const noexcept
{
    return semi_major_axis_ * std::sqrt(1 - eccentricity_squared_) / (1 - eccentricity_squared_ * s * s);
}

double ellipsoid::gaussian_radius(double phi) const noexcept { return gaussian_radius_from_sin(std::sin(phi)); }

double ellipsoid::mean_curvature_radius(double phi) const noexcept { return gaussian_radius(phi); }

double ellipsoid::azimuth_radius(double phi, double azimuth) const noexcept
{
    const double s = std::sin(phi);
    const double sa = std::sin(azimuth);
    const double sa2 = sa * sa;
    // Euler's formula for the radius in a given direction: azimuth 0 gives M, and π/2 gives N.
    return 1 / ((1 - sa2) / meridian_radius_from_sin(s) + sa2 / prime_vertical_radius_from_sin(s));
}

double ellipsoid::geocentric_radius(double phi) const noexcept
{
    const double s = std::sin(phi);
    const double c = std::cos(phi);
    const double k = 1 - eccentricity_squared_;
    // The root holds the point's distance from the axis and its height above the equator, both
    // divided by N = a/W.
    return semi_major_axis_ * std::sqrt(c * c + k * k * s * s) / w_factor_from_sin(s);
}

double ellipsoid::height_scale_factor(double phi, double h) const noexcept
{
    const double r = gaussian_radius(phi);
    // Above the ellipsoid the factor is below 1: R = 6370000 and h = 1000 give about 0.999843. A
    // negative h gives more than 1.
    return r / (r + h);
}

double ellipsoid::v_squared_from_sin(double s) const noexcept
{
    // Equals 1 + e′²cos²φ, the square of v_factor_from_cos(): 1 at the poles and 1/(1 − e²) at the
    // equator.
    return (1 - eccentricity_squared_ * s * s) / (1 - eccentricity_squared_);
}

double ellipsoid::v_squared(double phi) const noexcept { return v_squared_from_sin(std::sin(phi)); }

double ellipsoid::v_factor_from_cos(double c) const noexcept
{
    return std::sqrt(1 + second_eccentricity_squared_ * c * c);
}

double ellipsoid::quarter_meridian() const noexcept
{
    // a(1 − e²)·π/2·(1 + 3/4 e² + 45/64 e⁴ + 175/256 e⁶ + 11025/16384 e⁸),
    // nested over 16384ths.
    const double x = eccentricity_squared_;
    // Exactly 2 to the power −14, so scaling the nested sum by it adds no rounding of its own.
    constexpr double kOver16384 = 0.00006103515625;
    constexpr double kHalfPi = 1.5707963267948966;
    // For WGS 84 this gives about 10001965.73 m.
    return (1 + x * (12288 + x * (11520 + x * (11200 + 11025 * x))) * kOver16384) * semi_major_axis_ * (1 - x) *
           kHalfPi;
}

// Since b = a(1 − f), this is the mean of the two axes.
double ellipsoid::mean_axis_radius() const noexcept { return semi_major_axis_ * (1 - flattening_ / 2); }

double ellipsoid::mean_radius() const noexcept { return semi_major_axis_ * (1 - flattening_ / 3); }

double ellipsoid::authalic_radius() const noexcept
{
    const double e = eccentricity_;
    // For e = 0 the formula multiplies ln 1 = 0 by 1/0; the limit is a.
    if (e == 0)
        return semi_major_axis_;
    const double e2 = eccentricity_squared_;
    // The logarithm is negative for e between 0 and 1, so the subtraction adds to 1. WGS 84 gives
    // about 6371007.18 m.
    return semi_major_axis_ * std::pow(0.5 * (1 - std::log((1 - e) / (1 + e)) * (1 - e2) / (2 * e)), 0.5);
}

double ellipsoid::volumetric_radius() const noexcept
{
    // Equal volume requires R³ = a²b = a³(1 − f), hence the cube root.
    return semi_major_axis_ * std::pow(1 - flattening_, 0.3333333333333333);
}

double ellipsoid::rectifying_radius() const noexcept
{
    return std::pow((std::pow(semi_major_axis_, 1.5) + std::pow(semi_minor_axis_, 1.5)) * 0.5, 0.6666666666666666);
}

bool operator==(const ellipsoid& x, const ellipsoid& y) noexcept
{
    // The other constants follow from the axes and need no test. Closeness does not chain: x may
    // equal y and y equal z while x differs from z. A NaN axis is unequal even to itself.
    return std::fabs(x.semi_major_axis_ - y.semi_major_axis_) < kAxisTolerance &&
           std::fabs(x.semi_minor_axis_ - y.semi_minor_axis_) < kAxisTolerance;
}

}  // namespace Zav::geo2

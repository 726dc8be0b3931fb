// The figure of the earth as a value: semi-major axis and inverse flattening
// fix it, every derived constant is stored once, and the radii of curvature
// that projections, datum shifts and grid loaders need are closed formulas.
#pragma once

#include <cmath>

namespace Zav::geo2 {

class ellipsoid {
public:
    /// From the semi-major axis a (metres) and the inverse flattening rf:
    /// b = (1 − 1/rf)·a, then e² = (a² − b²)/a² and e′² = (a² − b²)/b². An rf
    /// not above 0 makes a sphere (b = a, f = e = e′ = e² = e′² = 0). rf itself
    /// is not stored. A NaN axis or rf gives NaN constants; nothing throws.
    ellipsoid(double a, double rf);
    ellipsoid(const ellipsoid&) = default;
    ellipsoid& operator=(const ellipsoid&) = default;
    virtual ~ellipsoid() = default;

    /// rf = 1/(1 − b/a), 0 when 1 − b/a is exactly 0, then as (a, rf); the
    /// stored b is recomputed from rf and may differ in the last bits.
    static ellipsoid from_semi_minor_axis(double a, double b);
    /// rf = 1/(1 − √(1 − e²)), 0 when that denominator is 0, then as (a, rf).
    static ellipsoid from_eccentricity_squared(double a, double e2);
    /// WGS 84 (6378137, 298.257223563) without naming.
    static ellipsoid wgs84();

    /// (1 − 1/rf)·a, a when rf is 0.
    static double semi_minor_axis_from_inverse_flattening(double a, double rf);
    /// a/(a − b), 0 when a equals b.
    static double inverse_flattening_from_axes(double a, double b);
    /// (a − b)/a, 0 when a equals b.
    static double flattening_from_axes(double a, double b);
    /// e² = (2 − 1/rf)/rf when squared, else e; 0 for rf ≤ 0 (a sphere, as
    /// construction treats such an rf).
    static double eccentricity_from_inverse_flattening(double rf, bool squared);
    /// e′² = e²/(1 − e²) when squared, else e′; 0 for rf ≤ 0.
    static double second_eccentricity_from_inverse_flattening(double rf, bool squared);

    double semi_major_axis() const noexcept { return semi_major_axis_; }
    double semi_minor_axis() const noexcept { return semi_minor_axis_; }
    double flattening() const noexcept { return flattening_; }
    double eccentricity() const noexcept { return eccentricity_; }
    double second_eccentricity() const noexcept { return second_eccentricity_; }
    double eccentricity_squared() const noexcept { return eccentricity_squared_; }
    double second_eccentricity_squared() const noexcept { return second_eccentricity_squared_; }

    // Radii in metres; φ and azimuths in radians, s = sin φ, c = cos φ,
    // W = √(1 − e²s²). The from-sine forms spare a caller that holds sin φ a
    // second sine. An e² ≥ 1 or a NaN axis gives NaN, never a trap.

    /// M = a(1 − e²)/W³.
    double meridian_radius(double phi) const noexcept;
    double meridian_radius_from_sin(double s) const noexcept;
    /// N = a/W.
    double prime_vertical_radius(double phi) const noexcept;
    double prime_vertical_radius_from_sin(double s) const noexcept
    {
        return semi_major_axis_ / w_factor_from_sin(s);
    }
    /// N·cos φ; the sine form N·√(1 − s²).
    double parallel_radius(double phi) const noexcept;
    double parallel_radius_from_sin(double s) const noexcept;
    /// √(MN) = a√(1 − e²)/(1 − e²s²).
    double gaussian_radius(double phi) const noexcept;
    double gaussian_radius_from_sin(double s) const noexcept;
    /// The Gaussian radius.
    double mean_curvature_radius(double phi) const noexcept;
    /// 1/(cos²α/M + sin²α/N).
    double azimuth_radius(double phi, double azimuth) const noexcept;
    /// a√(c² + (1 − e²)²s²)/W: a at the equator, b at the poles.
    double geocentric_radius(double phi) const noexcept;
    /// R/(R + h) with R = √(MN), h in metres.
    double height_scale_factor(double phi, double h) const noexcept;
    /// (1 − e²s²)/(1 − e²) = N/M.
    double v_squared(double phi) const noexcept;
    double v_squared_from_sin(double s) const noexcept;
    /// W.
    double w_factor_from_sin(double s) const noexcept { return std::sqrt(1 - eccentricity_squared_ * s * s); }
    /// √(1 + e′²c²).
    double v_factor_from_cos(double c) const noexcept;

    /// Meridian length from equator to pole (series to e⁸).
    double quarter_meridian() const noexcept;
    /// (a + b)/2.
    double mean_axis_radius() const noexcept;
    /// (2a + b)/3.
    double mean_radius() const noexcept;
    /// Radius of the sphere of equal surface; a for a sphere (the limit).
    double authalic_radius() const noexcept;
    /// a(1 − f)^⅓.
    double volumetric_radius() const noexcept;
    /// ((a^1.5 + b^1.5)/2)^⅔.
    double rectifying_radius() const noexcept;

    /// |Δa| and |Δb| below 0.0001 m (strict); nothing else counts.
    friend bool operator==(const ellipsoid& x, const ellipsoid& y) noexcept;
    friend bool operator!=(const ellipsoid& x, const ellipsoid& y) noexcept { return !(x == y); }

protected:
    /// The seven constants of (a, rf) replace the current ones together.
    void assign_constants(double a, double rf) noexcept;

private:
    double semi_major_axis_ = 0;
    double semi_minor_axis_ = 0;
    double flattening_ = 0;
    double eccentricity_ = 0;
    double second_eccentricity_ = 0;
    double eccentricity_squared_ = 0;
    double second_eccentricity_squared_ = 0;
};

/// Axes closer than this are equal.
inline constexpr double kAxisTolerance = 0.0001;

}  // namespace Zav::geo2

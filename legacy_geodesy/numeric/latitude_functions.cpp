// The auxiliary latitudes and the angle text: closed forms, fixed-point and
// Newton iterations with one tolerance and one step limit, and a bounded
// formatter that never writes past the caller's buffer.
#include "legacy_geodesy/numeric/latitude_functions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "foundation/math/math_constants.h"

namespace {

constexpr double kQuarterPi = std::numbers::pi / 4;

// Shortcut shared by the conversions in both directions, so zero maps to exactly zero. NaN fails
// the comparison and runs on through the formulas.
bool ReturnedUnchanged(double x)
{
    return std::fabs(x) < kLatitudeIdentityBelow;
}

// (1/(2e))·ln((1 − e s)/(1 + e s)), the eccentricity term of q and of the
// authalic iteration; on a sphere its limit −s (the plain formula would
// divide 0 by 0).
double HalfLogRatioOverE(double e, double s)
{
    if (e == 0)
        return -s;
    return std::log((1 - e * s) / (1 + e * s)) / (2 * e);
}

// ((1 + e s)/(1 − e s))^(e/2), the factor of the conformal iterations.
double ConformalFactor(double e, double s)
{
    return std::pow((1 + e * s) / (1 - e * s), e / 2);
}

// q(π/2) with sin(π/2) computed, as the authalic functions use it.
double AuthalicQPole(double e)
{
    // AuthalicLatitude divides by this value. Computing it with the same function as the numerator
    // makes the ratio exactly 1 at kHalfPi, so asin stays in its domain.
    return AuthalicQ(kHalfPi, e);
}

} // namespace

double IsometricLatitudeSphere(double phi)
{
    if (ReturnedUnchanged(phi))
        return phi;
    // Grows without bound towards the poles, so callers must stop short of them. For φ = π/6 it is
    // ln tan(π/3) = 0.5493.
    return std::log(std::tan(kQuarterPi + phi / 2));
}

double IsometricLatitude(double phi, double e)
{
    if (ReturnedUnchanged(phi))
        return phi;
    const double s = std::sin(phi);
    // The second logarithm is the correction for the flattening; with e = 0 it vanishes and the
    // spherical value remains.
    return std::log(std::tan(kQuarterPi + phi / 2)) + (e / 2) * std::log((1 - e * s) / (1 + e * s));
}

double ConformalLatitude(double phi, double e)
{
    if (ReturnedUnchanged(phi))
        return phi;
    const double s = std::sin(phi);
    // Equals LatitudeFromIsometricSphere applied to IsometricLatitude, written without the detour
    // through logarithm and exponential.
    return 2 * std::atan(std::tan(kQuarterPi + phi / 2) * std::pow((1 - e * s) / (1 + e * s), e / 2)) - kHalfPi;
}

double AuthalicLatitude(double phi, double e, int n)
{
    if (ReturnedUnchanged(phi))
        return phi;
    // n only selects the method: below 6 the closed form, otherwise the series up to e^6.
    // LatitudeFromAuthalic splits at the same value.
    if (n < 6)
        return std::asin(AuthalicQ(phi, e) / AuthalicQPole(e));
    const double e2 = e * e;
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    return phi - (e2 / 3 + 31 * e4 / 180 + 59 * e6 / 560) * std::sin(2 * phi) +
           (17 * e4 / 360 + 61 * e6 / 1260) * std::sin(4 * phi) - (383 * e6 / 45360) * std::sin(6 * phi);
}

double LatitudeFromIsometricSphere(double psi)
{
    if (ReturnedUnchanged(psi))
        return psi;
    // A very large psi overflows exp to infinity, and the arctangent still returns the pole, π/2.
    return 2 * std::atan(std::exp(psi)) - kHalfPi;
}

double LatitudeFromIsometric(double psi, double e)
{
    if (ReturnedUnchanged(psi))
        return psi;
    const double t = std::exp(psi);
    // Starts from the spherical answer. Only the factor in the loop depends on φ, so t is computed
    // once; with e = 0 the factor is 1 and the first pass confirms the start.
    double phi = 2 * std::atan(t) - kHalfPi;
    for (int step = 0; step < kLatitudeMaxSteps; ++step) {
        const double next = 2 * std::atan(ConformalFactor(e, std::sin(phi)) * t) - kHalfPi;
        const bool done = std::fabs(phi - next) < kLatitudeTolerance;
        phi = next;
        if (done)
            break;
    }
    return phi;
}

double LatitudeFromConformal(double chi, double e)
{
    if (ReturnedUnchanged(chi))
        return chi;
    // This tangent is the exponential of the isometric latitude, so the loop below solves the same
    // equation as LatitudeFromIsometric.
    const double t = std::tan(chi / 2 + kQuarterPi);
    double phi = chi;
    for (int step = 0; step < kLatitudeMaxSteps; ++step) {
        const double next = 2 * std::atan(ConformalFactor(e, std::sin(phi)) * t) - kHalfPi;
        const bool done = std::fabs(phi - next) < kLatitudeTolerance;
        phi = next;
        if (done)
            break;
    }
    return phi;
}

double LatitudeFromAuthalic(double beta, double e, int n)
{
    if (ReturnedUnchanged(beta))
        return beta;
    const double e2 = e * e;
    if (n > 5) {
        const double e4 = e2 * e2;
        const double e6 = e4 * e2;
        return beta + (e2 / 3 + 31 * e4 / 180 + 517 * e6 / 5040) * std::sin(2 * beta) +
               (23 * e4 / 360 + 251 * e6 / 3780) * std::sin(4 * beta) + (761 * e6 / 45360) * std::sin(6 * beta);
    }
    const double q = AuthalicQPole(e) * std::sin(beta);
    // On a sphere q(π/2) is 2 and this start is already the answer. For an ellipsoid q(π/2) is
    // below 2, which keeps the argument inside the domain of asin.
    double phi = std::asin(q / 2);
    for (int step = 0; step < kLatitudeMaxSteps; ++step) {
        const double s = std::sin(phi);
        const double w = 1 - e2 * s * s;
        // Newton step for AuthalicQ(φ) = q: the bracket is the remaining difference divided by 1 −
        // e², and it vanishes at the solution. HalfLogRatioOverE keeps it finite for e = 0.
        const double delta =
            (w * w / (2 * std::cos(phi))) * (q / (1 - e2) - s / w + HalfLogRatioOverE(e, s));
        phi += delta;
        if (std::fabs(delta) < kLatitudeTolerance)
            break;
    }
    return phi;
}

double PolarT(double phi, double e)
{
    const double s = std::sin(phi);
    // Each branch uses the form that tends to 0 at its own pole, so φ and −φ give the same value
    // and the caller must keep track of the hemisphere. The equator gives 1; with e = 0, both π/6
    // and −π/6 give tan(π/6) = 0.577.
    if (phi >= 0)
        return std::pow((1 + e * s) / (1 - e * s), e / 2) * std::tan(kQuarterPi - phi / 2);
    return std::pow((1 - e * s) / (1 + e * s), e / 2) * std::tan(kQuarterPi + phi / 2);
}

double AuthalicQ(double phi, double e)
{
    const double e2 = e * e;
    const double s = std::sin(phi);
    // Odd in φ, and 2·sin φ when e = 0.
    return (1 - e2) * (s / (1 - e2 * s * s) - HalfLogRatioOverE(e, s));
}

char* FormatAngleDms(int mode, double angle, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return buffer;
    // The sign is taken before rounding, so a tiny negative angle in mode 1 prints zeros followed
    // by S. Only the magnitude is formatted below, and mode 0 shows no sign at all.
    const bool negative = angle < 0;
    const char* prefix = "";
    const char* letter = "";
    const char* degreeFormat = "%.0f";
    switch (mode) {
    case 0:
        break;
    case 1:
        letter = negative ? "S" : "N";
        // The width pads with blanks, not zeros, so that columns of latitudes line up; longitudes
        // below use three places.
        degreeFormat = "%2.0f";
        break;
    case 2:
        letter = negative ? "W" : "E";
        degreeFormat = "%3.0f";
        break;
    case 3:
        prefix = negative ? "-" : "+";
        break;
    case 4:
        prefix = negative ? "-" : " ";
        break;
    default:
        // An unknown mode still yields the angle, marked by a question mark.
        prefix = "?";
        break;
    }

    // Rounded to whole units of 0.0001 arc second and split in those units
    // (exact in a double), so 359.99999999° becomes 360 whole degrees and
    // 46.8° reads 46:48:00 rather than 46:47:60.0000.
    constexpr double kUnitsPerDegree = 36000000.0;
    constexpr double kUnitsPerMinute = 600000.0;
    const double units = std::floor(std::fabs(angle) * 180 / std::numbers::pi * kUnitsPerDegree + 0.5);
    // For 12.5125° the units are 450450000 and the rest is 18450000. That leaves 12 degrees, 30
    // minutes and 450000 units, which are 45 seconds.
    const double rest = std::fmod(units, kUnitsPerDegree);
    const double whole = (units - rest) / kUnitsPerDegree;
    const double minutes = std::floor(rest / kUnitsPerMinute);
    // Less than a full minute of whole units is left, so the largest value is 59.9999 and the
    // output cannot show 60 seconds.
    const double seconds = (rest - minutes * kUnitsPerMinute) / 10000.0;

    // Written in full first (a huge angle prints hundreds of digits), then
    // copied within the caller's size.
    char degreeText[400];
    std::snprintf(degreeText, sizeof degreeText, degreeFormat, whole);
    char text[480];
    char minuteText[32];
    char secondText[40];
    std::snprintf(minuteText, sizeof minuteText, "%02.0f", minutes);
    std::snprintf(secondText, sizeof secondText, "%07.4f", seconds);
    std::snprintf(text, sizeof text, "%s%s:%s:%s%s", prefix, degreeText, minuteText, secondText, letter);

    // The guard at the top ensures size is at least 1, so the terminator always fits. A size of 1
    // gives an empty string.
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    // A short buffer cuts the text from the right, so the hemisphere letter is lost first.
    const std::size_t length = std::min(std::strlen(text), room);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return buffer;
}

// Radii of curvature from a sine beside the same formula written inline, the
// digit-exact sexagesimal reading beside the plain truncating arithmetic, and
// an ellipsoid look-up by name (which builds the catalogue every call).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/base/items/sexagesimal.h"

namespace {
using namespace Zav::geo2;

// Sines of 1024 latitudes 0.003 rad apart, from -1.536 to 1.533 rad (about ±88°), so both signs
// and the equator occur but neither pole does. A change to the count also needs a change to the
// 1023 masks that index the result.
std::vector<double> sines()
{
    std::vector<double> values;
    for (int i = 0; i < 1024; ++i)
        values.push_back(std::sin((i - 512) * 0.003));
    return values;
}

// Packed angles from about -180.07 to 179.78, with minutes and seconds held in the decimal digits.
// The i % 97 term varies the low digits, so neighbours do not differ by one fixed step.
std::vector<double> packed_angles()
{
    std::vector<double> values;
    for (int i = 0; i < 1024; ++i)
        values.push_back((i - 512) * 0.3517 + 0.00123 * (i % 97));
    return values;
}

void meridian_radius_from_sin(benchmark::State& state)
{
    const ellipsoid e = ellipsoid::wgs84();
    const std::vector<double> s = sines();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index after 1023 without a division; it works because the vector
        // holds 1024 values, a power of two.
        benchmark::DoNotOptimize(e.meridian_radius_from_sin(s[i++ & 1023]));
    }
}
BENCHMARK(meridian_radius_from_sin);

void meridian_radius_inline(benchmark::State& state)
{
    const ellipsoid e = ellipsoid::wgs84();
    // Both constants are read before the loop, so the timing covers just the formula.
    const double a = e.semi_major_axis();
    const double e2 = e.eccentricity_squared();
    const std::vector<double> s = sines();
    std::size_t i = 0;
    for (auto _ : state) {
        const double x = s[i++ & 1023];
        const double w = std::sqrt(1 - e2 * x * x);
        // The cube of w gives (1 - e2·x²) to the power 1.5 without a call to pow. At the equator x
        // = 0, so w = 1 and the radius is a·(1 - e2).
        benchmark::DoNotOptimize(a * (1 - e2) / (w * w * w));
    }
}
BENCHMARK(meridian_radius_inline);

void prime_vertical_radius_from_sin(benchmark::State& state)
{
    const ellipsoid e = ellipsoid::wgs84();
    const std::vector<double> s = sines();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.prime_vertical_radius_from_sin(s[i++ & 1023]));
    }
}
BENCHMARK(prime_vertical_radius_from_sin);

void prime_vertical_radius_inline(benchmark::State& state)
{
    const ellipsoid e = ellipsoid::wgs84();
    const double a = e.semi_major_axis();
    const double e2 = e.eccentricity_squared();
    const std::vector<double> s = sines();
    std::size_t i = 0;
    for (auto _ : state) {
        const double x = s[i++ & 1023];
        benchmark::DoNotOptimize(a / std::sqrt(1 - e2 * x * x));
    }
}
BENCHMARK(prime_vertical_radius_inline);

void sexagesimal_dms_digit_exact(benchmark::State& state)
{
    const std::vector<double> x = packed_angles();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sexagesimal_dms_to_degrees(x[i++ & 1023]));
    }
}
BENCHMARK(sexagesimal_dms_digit_exact);

void sexagesimal_dms_truncating(benchmark::State& state)
{
    const std::vector<double> x = packed_angles();
    std::size_t i = 0;
    for (auto _ : state) {
        const double v = x[i++ & 1023];
        // For v = 12.3045: d = 12, m = trunc(30.45) = 30 and s = 3045 - 3000 = 45, which gives 12
        // + 30/60 + 45/3600 = 12.5125.
        const double d = std::trunc(v);
        const double m = std::trunc((v - d) * 100);
        const double s = (v - d) * 10000 - m * 100;
        benchmark::DoNotOptimize(s / 3600 + (m / 60 + d));
    }
}
BENCHMARK(sexagesimal_dms_truncating);

void find_datum_ellipsoid_by_name(benchmark::State& state)
{
    const std::vector<std::string> names = {"International 1924 (Hayford)", "Krassowsky 1940", "WGS 84",
                                            "Unknown figure", "ETRS89"};
    std::size_t i = 0;
    for (auto _ : state) {
        // Modulo rather than a mask, since five is not a power of two. The strings are built
        // before the loop and are not timed.
        benchmark::DoNotOptimize(find_datum_ellipsoid(names[i++ % names.size()]));
    }
}
BENCHMARK(find_datum_ellipsoid_by_name);

}  // namespace

BENCHMARK_MAIN();

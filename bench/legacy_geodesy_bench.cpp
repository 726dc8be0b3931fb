// The legacy spheroid's geographic -> geocentric and geocentric ->
// geographic conversions per point over one array of distinct WGS 84 points
// (|φ| ≤ 89°, any λ, heights -100..5000 m), beside PROJ's "+proj=cart" in
// both directions on the same points.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

#include "bench/proj_transform.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "platform/suite/unit_library.h"

namespace {

// Sizes the sample array and the two point vectors built from it, and bounds the index in
// ReportAgreement, so the three must keep the same length.
constexpr std::size_t kPoints = 100'000;
constexpr double kDeg = std::numbers::pi / 180;

struct GeographicSample {
    double latitude;   // radians
    double longitude;  // radians
    double height;     // metres
};

// Built on the first call and kept until exit. The fixed seed repeats the same points on each run,
// so figures from two runs can be compared.
const std::vector<GeographicSample>& Points()
{
    static const std::vector<GeographicSample> points = [] {
        std::vector<GeographicSample> v;
        std::mt19937_64 random(20261213);
        std::uniform_real_distribution<double> phi(-89.0, 89.0);
        std::uniform_real_distribution<double> lambda(-180.0, 180.0);
        std::uniform_real_distribution<double> height(-100.0, 5000.0);
        v.reserve(kPoints);
        // Braced initialisers are evaluated left to right, so the draws come as latitude,
        // longitude, height. Reordering them would change the whole sample.
        for (std::size_t i = 0; i < kPoints; ++i)
            v.push_back({phi(random) * kDeg, lambda(random) * kDeg, height(random)});
        return v;
    }();
    return points;
}

// The points take this object's address. It is first built while a point array is being filled, so
// it is destroyed after that array at exit.
CSpheroid& Wgs84()
{
    static CSpheroid spheroid("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    return spheroid;
}

// The same points as geocentric coordinates, converted once.
const std::vector<CCartesianPoint>& CartesianPoints()
{
    // The geocentric coordinates come from the legacy CCartesianPoint constructor, so both inverse
    // benchmarks start from the legacy forward result and not from PROJ's.
    static const std::vector<CCartesianPoint> points = [] {
        std::vector<CCartesianPoint> v;
        v.reserve(kPoints);
        for (const auto& p : Points()) {
            CGeographicPoint g(&Wgs84());
            g.SetLatitude(p.latitude);
            g.SetLongitude(p.longitude);
            g.SetHeight(p.height);
            v.emplace_back(g);
        }
        return v;
    }();
    return points;
}

// Keeps the order of Points(): index i names the same point here, in Points() and in
// CartesianPoints(), which ReportAgreement relies on.
const std::vector<CGeographicPoint>& GeographicPoints()
{
    static const std::vector<CGeographicPoint> points = [] {
        std::vector<CGeographicPoint> v;
        v.reserve(kPoints);
        for (const auto& p : Points()) {
            CGeographicPoint g(&Wgs84());
            g.SetLatitude(p.latitude);
            g.SetLongitude(p.longitude);
            g.SetHeight(p.height);
            v.push_back(g);
        }
        return v;
    }();
    return points;
}

void BM_LegacyGeographicToCartesian(benchmark::State& state)
{
    const CSpheroid& spheroid = Wgs84();
    const auto& in = GeographicPoints();
    // One output point serves the whole run, so its construction stays out of the per-point work.
    CCartesianPoint out(&Wgs84());
    proj_bench::cycle_points(state, in, [&](const CGeographicPoint& p) -> const CCartesianPoint& {
        spheroid.GeographicToCartesian(p, out);
        return out;
    });
}

void BM_LegacyCartesianToGeographic(benchmark::State& state)
{
    const CSpheroid& spheroid = Wgs84();
    const auto& in = CartesianPoints();
    CGeographicPoint out(&Wgs84());
    proj_bench::cycle_points(state, in, [&](const CCartesianPoint& p) -> const CGeographicPoint& {
        spheroid.CartesianToGeographic(p, out);
        return out;
    });
}

constexpr const char* kProjCart = "+proj=cart +ellps=WGS84";

void BM_ProjCartForward(benchmark::State& state)
{
    const proj_bench::proj_transform cart(kProjCart);
    if (!proj_bench::created_or_skip(state, cart, "PROJ cart not available"))
        return;
    // PROJ takes longitude before latitude, in radians, the reverse of the field order in
    // GeographicSample.
    proj_bench::cycle_points(state, Points(), [&](const GeographicSample& p) {
        return proj_trans(cart.get(), PJ_FWD, proj_coord(p.longitude, p.latitude, p.height, 0));
    });
}

void BM_ProjCartInverse(benchmark::State& state)
{
    const proj_bench::proj_transform cart(kProjCart);
    if (!proj_bench::created_or_skip(state, cart, "PROJ cart not available"))
        return;
    proj_bench::cycle_points(state, CartesianPoints(), [&](const CCartesianPoint& p) {
        return proj_trans(cart.get(), PJ_INV, proj_coord(p.GetX(), p.GetY(), p.GetZ(), 0));
    });
}

// The two libraries agree on the points (printed once, so a wrong set-up
// shows beside the figures).
void ReportAgreement()
{
    const proj_bench::proj_transform cart(kProjCart);
    if (!cart.valid())
        return;
    double worstLength = 0.0, worstAngle = 0.0;
    const auto& geographic = GeographicPoints();
    const auto& cartesian = CartesianPoints();
    // The stride of 97 samples the array from 0 to 99910, which makes 1031 points.
    for (std::size_t i = 0; i < kPoints; i += 97) {
        const auto& p = Points()[i];
        const PJ_COORD xyz = proj_trans(cart.get(), PJ_FWD, proj_coord(p.longitude, p.latitude, p.height, 0));
        // Takes the largest difference on a single axis, not the distance: differences of 1 m on
        // x, y and z count as 1 m.
        worstLength = std::max({worstLength, std::abs(xyz.xyz.x - cartesian[i].GetX()),
                                std::abs(xyz.xyz.y - cartesian[i].GetY()), std::abs(xyz.xyz.z - cartesian[i].GetZ())});
        // The round trip is legacy in both directions. The height error is divided by the
        // semi-major axis to stand beside the latitude error as an angle; 1 mm becomes about
        // 1.6e-10 rad.
        CGeographicPoint back(&Wgs84());
        Wgs84().CartesianToGeographic(cartesian[i], back);
        worstAngle = std::max({worstAngle, std::abs(back.GetLatitude() - geographic[i].GetLatitude()),
                               std::abs(back.GetHeight() - geographic[i].GetHeight()) / 6378137.0});
    }
    std::printf("legacy vs PROJ cart: largest geocentric difference %.3g m; round trip %.3g rad\n", worstLength,
                worstAngle);
}

}  // namespace

BENCHMARK(BM_LegacyGeographicToCartesian);
BENCHMARK(BM_ProjCartForward);
BENCHMARK(BM_LegacyCartesianToGeographic);
BENCHMARK(BM_ProjCartInverse);

int main(int argc, char** argv)
{
    // The unit is set before the first legacy spheroid or point exists, since those are built on
    // first use.
    SetUnit(kUnitMeter);
    // Also fills the shared arrays when PROJ is available, so the benchmarks find them ready.
    ReportAgreement();
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv; what is left over ends the program before a
    // benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

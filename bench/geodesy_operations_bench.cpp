// Geographic ↔ geocentric conversion (EPSG 9602) on WGS 84 over one million
// distinct random points: the bare transforms, an operation holding them
// (forward/reverse through the per-thread cached sides, no lock), and PROJ's
// "+proj=cart +ellps=WGS84" through proj_trans on the same points.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "bench/proj_transform.h"
#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/operations/geographic_geocentric.h"
#include "geo2/engine/operations/transformation_operation.h"

namespace {
using namespace Zav::geo2;

constexpr std::size_t kPoints = 1'000'000;

// The two vectors run in parallel: geocentric[i] is computed from geographic[i], and
// check_against_proj relies on that pairing.
struct point_sets {
    std::vector<vertex> geographic;  // radians, metres
    std::vector<vertex> geocentric;
};

// Builds the sets on the first call and returns the same ones afterwards. main reaches this
// through check_against_proj before a benchmark runs, so making a million points is never part of
// a timing.
const point_sets& points()
{
    static const point_sets sets = [] {
        point_sets s;
        // A fixed seed makes repeated runs of one build use the same points.
        std::mt19937_64 random(20261212);
        std::uniform_real_distribution<double> lon(-std::numbers::pi, std::numbers::pi);
        // Drawing the sine instead of the latitude keeps the poles from being crowded: the area
        // between two parallels is proportional to the difference of their sines. Half of the
        // draws fall in -0.5 to 0.5, which is latitude -30° to 30°.
        std::uniform_real_distribution<double> sin_lat(-1.0, 1.0);  // uniform on the sphere
        std::uniform_real_distribution<double> height(-100.0, 10000.0);
        const geographic_to_geocentric forward(ellipsoid::wgs84());
        s.geographic.reserve(kPoints);
        s.geocentric.reserve(kPoints);
        for (std::size_t i = 0; i < kPoints; ++i) {
            // Braced initialisers are evaluated left to right, so the three draws come in a
            // defined order; with a parenthesised call the order would be up to the compiler.
            const vertex g{lon(random), std::asin(sin_lat(random)), height(random)};
            vertex c;
            forward.apply(c, g);
            s.geographic.push_back(g);
            s.geocentric.push_back(c);
        }
        return s;
    }();
    return sets;
}

// The operation of the benchmark: one transform per direction, as the
// matrix and grid operations hold them.
class conversion_operation final : public transformation_operation {
public:
    conversion_operation()
        : transformation_operation(operation_transformation_matrix, kind_any, "geographic", "geocentric"),
          forward_(std::make_unique<geographic_to_geocentric>(ellipsoid::wgs84())),
          reverse_(std::make_unique<geocentric_to_geographic>(ellipsoid::wgs84()))
    {
    }
    // The unique_ptr members cannot be copied, so a clone is built anew with transforms of its own
    // and shares none with this object.
    std::unique_ptr<operation> clone() const override { return std::make_unique<conversion_operation>(); }
    // run_forward gets a plain pointer; ownership stays with forward_, which lives as long as the
    // operation.
    coordinate_point forward(const coordinate_point& point) override { return run_forward(point, forward_.get()); }
    coordinate_point reverse(const coordinate_point& point) override { return run_reverse(point, reverse_.get()); }

private:
    std::unique_ptr<transform> forward_;
    std::unique_ptr<transform> reverse_;
};

// Times a bare transform. The lambda writes into the one out vertex and returns it by reference,
// so no result is copied per point; the explicit return type is what keeps it a reference.
void run_transform(benchmark::State& state, const transform& t, const std::vector<vertex>& in)
{
    vertex out;
    proj_bench::cycle_points(state, in, [&](const vertex& p) -> const vertex& {
        t.apply(out, p);
        return out;
    });
}

void BM_TransformForward(benchmark::State& state)
{
    run_transform(state, geographic_to_geocentric(ellipsoid::wgs84()), points().geographic);
}

void BM_TransformReverse(benchmark::State& state)
{
    run_transform(state, geocentric_to_geographic(ellipsoid::wgs84()), points().geocentric);
}

// Times the operation, including its handling of coordinate_point, so the gap to run_transform
// shows what the wrapping costs.
void run_operation(benchmark::State& state, bool forward)
{
    conversion_operation op;
    const auto& in = forward ? points().geographic : points().geocentric;
    std::vector<coordinate_point> inputs;
    inputs.reserve(in.size());
    // The points are wrapped before the loop to keep that work out of the timing. Name and kind
    // must suit the direction: forward starts from the operation's source, geographic in radians,
    // and reverse from its target, geocentric in metres.
    for (const vertex& v : in)
        inputs.emplace_back(forward ? "geographic" : "geocentric", forward ? kind_geographic_radians
                                                                           : kind_geocentric_metres, v);
    proj_bench::cycle_points(state, inputs, [&](const coordinate_point& p) {
        return forward ? op.forward(p) : op.reverse(p);
    });
}

void BM_OperationForward(benchmark::State& state)
{
    run_operation(state, true);
}

void BM_OperationReverse(benchmark::State& state)
{
    run_operation(state, false);
}

void run_proj(benchmark::State& state, PJ_DIRECTION direction)
{
    const proj_bench::proj_transform cart("+proj=cart +ellps=WGS84");
    if (!proj_bench::created_or_skip(state, cart, "PROJ cannot create +proj=cart +ellps=WGS84"))
        return;
    // PROJ's cart step takes longitude and latitude in radians and heights in metres, as the
    // stored points have them, so neither direction needs a unit conversion. The fourth
    // coordinate, time, is left at 0.
    const auto& in = direction == PJ_FWD ? points().geographic : points().geocentric;
    proj_bench::cycle_points(state, in, [&](const vertex& p) {
        return proj_trans(cart.get(), direction, proj_coord(p.x, p.y, p.z, 0));
    });
}

void BM_ProjForward(benchmark::State& state)
{
    run_proj(state, PJ_FWD);
}

void BM_ProjReverse(benchmark::State& state)
{
    run_proj(state, PJ_INV);
}

// Both sides must compute the same conversion, or the figures mean nothing.
void check_against_proj()
{
    const proj_bench::proj_transform cart("+proj=cart +ellps=WGS84");
    const geocentric_to_geographic reverse(ellipsoid::wgs84());
    const auto& s = points();
    // A step of 997 samples 1004 points, indices 0 to 999991, spread over the whole set, which
    // keeps the start-up check short.
    for (std::size_t i = 0; i < kPoints; i += 997) {
        const vertex& g = s.geographic[i];
        const PJ_COORD c = proj_trans(cart.get(), PJ_FWD, proj_coord(g.x, g.y, g.z, 0));
        vertex back;
        reverse.apply(back, s.geocentric[i]);
        // Geocentric values may differ by a micrometre. The round trip back to geographic may be
        // off by 1e-10 rad in latitude, about 0.6 mm on the ground, and by 0.1 mm in height.
        if (std::fabs(c.xyz.x - s.geocentric[i].x) > 1e-6 || std::fabs(c.xyz.z - s.geocentric[i].z) > 1e-6 ||
            std::fabs(back.y - g.y) > 1e-10 || std::fabs(back.z - g.z) > 1e-4) {
            std::fprintf(stderr, "geodesy_operations_bench: results differ from PROJ at point %zu\n", i);
            std::exit(1);
        }
    }
}

BENCHMARK(BM_TransformForward);
BENCHMARK(BM_TransformReverse);
BENCHMARK(BM_OperationForward);
BENCHMARK(BM_OperationReverse);
BENCHMARK(BM_ProjForward);
BENCHMARK(BM_ProjReverse);

}  // namespace

int main(int argc, char** argv)
{
    // Runs before the benchmark library reads its arguments, so a mismatch ends the program with
    // status 1 before a figure is printed.
    check_against_proj();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

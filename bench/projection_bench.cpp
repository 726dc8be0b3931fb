// Transverse Mercator forward plus reverse per point (UTM 31N on WGS 84,
// |Δλ| ≤ 3.5°, |φ| ≤ 80°) over one array of distinct points: the bare
// transforms, the projection operation (per-thread cached sides, no lock;
// distinct points, so its cache never answers), and PROJ's
// "+proj=tmerc" through proj_trans both ways on the same points.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "geo2/operations/projection_operation.h"
#include "geo2/projections/transverse_mercator.h"

namespace {
using namespace Zav::geo2;

constexpr std::size_t kPoints = 100'000;
constexpr double kDeg = std::numbers::pi / 180;

transverse_mercator utm31()
{
    return transverse_mercator(datum_ellipsoid(), {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);
}

const std::vector<vertex>& points()
{
    static const std::vector<vertex> in = [] {
        std::vector<vertex> v;
        std::mt19937_64 random(20261213);
        std::uniform_real_distribution<double> dlam(-3.5, 3.5);
        std::uniform_real_distribution<double> phi(-80.0, 80.0);
        v.reserve(kPoints);
        for (std::size_t i = 0; i < kPoints; ++i)
            v.push_back({(3 + dlam(random)) * kDeg, phi(random) * kDeg, 0});
        return v;
    }();
    return in;
}

void BM_TransverseMercatorTransforms(benchmark::State& state)
{
    const transverse_mercator forward = utm31();
    const auto reverse = forward.inverse();
    const auto& in = points();
    std::size_t i = 0;
    vertex grid, back;
    for (auto _ : state) {
        forward.apply(grid, in[i]);
        reverse->apply(back, grid);
        benchmark::DoNotOptimize(back);
        if (++i == in.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TransverseMercatorOperation(benchmark::State& state)
{
    const transverse_mercator tm = utm31();
    projection_operation op(&tm);
    std::vector<coordinate_point> inputs;
    for (const vertex& v : points())
        inputs.emplace_back("", kind_geographic_radians, v);
    std::size_t i = 0;
    for (auto _ : state) {
        const coordinate_point grid = op.forward(inputs[i]);
        // A grid point a millimetre off, so the cached sides never answer.
        coordinate_point back = op.reverse(coordinate_point("", kind_projected_metres,
                                                            {grid.position().x + 1e-3, grid.position().y, 0}));
        benchmark::DoNotOptimize(back);
        if (++i == inputs.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

struct proj_tmerc {
    PJ_CONTEXT* context = proj_context_create();
    PJ* tmerc = proj_create(context, "+proj=tmerc +lat_0=0 +lon_0=3 +k=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84");
    ~proj_tmerc()
    {
        proj_destroy(tmerc);
        proj_context_destroy(context);
    }
};

void BM_ProjTmerc(benchmark::State& state)
{
    proj_tmerc proj;
    if (proj.tmerc == nullptr) {
        state.SkipWithError("PROJ cannot create +proj=tmerc");
        return;
    }
    const auto& in = points();
    std::size_t i = 0;
    for (auto _ : state) {
        const PJ_COORD grid = proj_trans(proj.tmerc, PJ_FWD, proj_coord(in[i].x, in[i].y, 0, 0));
        const PJ_COORD back = proj_trans(proj.tmerc, PJ_INV, grid);
        benchmark::DoNotOptimize(back);
        if (++i == in.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// Both sides must compute the same projection, or the figures mean nothing.
void check_against_proj()
{
    proj_tmerc proj;
    const transverse_mercator tm = utm31();
    const auto& in = points();
    for (std::size_t i = 0; i < in.size(); i += 97) {
        vertex ours;
        tm.apply(ours, in[i]);
        const PJ_COORD theirs = proj_trans(proj.tmerc, PJ_FWD, proj_coord(in[i].x, in[i].y, 0, 0));
        if (std::hypot(ours.x - theirs.xy.x, ours.y - theirs.xy.y) > 1e-3) {
            std::fprintf(stderr, "projection_bench: results differ from PROJ at point %zu\n", i);
            std::exit(1);
        }
    }
}

BENCHMARK(BM_TransverseMercatorTransforms);
BENCHMARK(BM_TransverseMercatorOperation);
BENCHMARK(BM_ProjTmerc);

}  // namespace

int main(int argc, char** argv)
{
    check_against_proj();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

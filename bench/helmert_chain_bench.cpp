// OSGB 1936 → WGS 84 by EPSG 1314 (position vector, Airy 1830) over one
// million distinct points of its area: geographic → geographic as a datum
// transformation walk (datum operation, matrix operation, datum operation),
// forward and reverse, beside PROJ's cart/helmert/cart pipeline; and the bare
// affine beside PROJ's helmert step alone, on the same points.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "bench/proj_transform.h"
#include "geo2/engine/operations/affine.h"
#include "geo2/engine/operations/geodetic_datum_operation.h"
#include "geo2/engine/operations/operation_sequence.h"
#include "geo2/engine/operations/transformation_matrix.h"

namespace {
using namespace Zav::geo2;

constexpr std::size_t kPoints = 1'000'000;
constexpr double kDegree = std::numbers::pi / 180;

// Airy geographic to geocentric, the seven-parameter shift, then geocentric to geographic on WGS
// 84. There is no unit conversion step, so angles go in and come out in radians, as in the chain.
const char* const kPipeline =
    "+proj=pipeline +step +proj=cart +ellps=airy "
    "+step +proj=helmert +x=446.448 +y=-125.157 +z=542.06 +rx=0.15 +ry=0.247 +rz=0.842 +s=-20.489 "
    "+convention=position_vector +step +inv +proj=cart +ellps=WGS84";
const char* const kHelmert =
    "+proj=helmert +x=446.448 +y=-125.157 +z=542.06 +rx=0.15 +ry=0.247 +rz=0.842 +s=-20.489 "
    "+convention=position_vector";

// Holds the same seven numbers as kPipeline and kHelmert, with rotations in arc seconds and scale
// in parts per million. Change them together: check_against_proj ends the program when the chain
// and kPipeline disagree.
transformation_matrix epsg_1314()
{
    return transformation_matrix({446.448, -125.157, 542.06}, {0.15, 0.247, 0.842}, -20.489,
                                 unit_of_measure::metre(), unit_of_measure::arcsecond(),
                                 unit_of_measure::part_per_million(), 1, 0);
}

// The three operations and the two walks over them.
struct chain {
    geodetic_datum_operation osgb{ellipsoid(6377563.396, 299.3249646), "OSGB 1936", prime_meridian(0)};
    geodetic_datum_operation wgs84{ellipsoid(6378137, 298.257223563), "WGS 84", prime_meridian(0)};
    transformation_matrix_operation shift{epsg_1314()};
    datum_transformation forward{0, 1};
    datum_transformation reverse{1, 0};

    // The indices tie everything together: 0 is OSGB 1936 and 1 is WGS 84, in the operations, in
    // the ends of the shift, in the {0, 1} and {1, 0} of the walks and in the target index given
    // to apply. The walks receive addresses of this object's own members, so a copy of a chain
    // would not have walks over its own operations.
    chain()
    {
        osgb.set_index(0);
        wgs84.set_index(1);
        shift.set_source_index(0);
        shift.set_target_index(1);
        // The casts give the list one element type; three different pointer types in braces would
        // not compile here.
        for (operation* op : {static_cast<operation*>(&osgb), static_cast<operation*>(&shift),
                              static_cast<operation*>(&wgs84)})
            forward.add(op);
        // The same three objects in the opposite order; no second, inverted matrix is set up for
        // the way back.
        for (operation* op : {static_cast<operation*>(&wgs84), static_cast<operation*>(&shift),
                              static_cast<operation*>(&osgb)})
            reverse.add(op);
    }
};

// The vectors run in parallel: index i is the same point in all three, which check_against_proj
// relies on.
struct point_sets {
    std::vector<vertex> osgb;       // λ, φ radians, h metres
    std::vector<vertex> wgs84;      // the same points on WGS 84
    std::vector<vertex> geocentric; // OSGB 1936 geocentric
};

const point_sets& points()
{
    // Built once, on the first call. main reaches it through check_against_proj, so the million
    // points are ready before any timing starts.
    static const point_sets sets = [] {
        point_sets s;
        std::mt19937_64 random(20261213);
        std::uniform_real_distribution<double> lon(-8.82 * kDegree, 1.92 * kDegree);
        std::uniform_real_distribution<double> lat(49.79 * kDegree, 60.94 * kDegree);
        std::uniform_real_distribution<double> height(0.0, 1000.0);
        chain c;
        const geographic_to_geocentric cart(ellipsoid(6377563.396, 299.3249646));
        for (std::size_t i = 0; i < kPoints; ++i) {
            // Braces evaluate from left to right, so longitude, latitude and height are drawn in a
            // fixed order and the fixed seed repeats the same points.
            const vertex g{lon(random), lat(random), height(random)};
            vertex x;
            cart.apply(x, g);
            s.osgb.push_back(g);
            s.geocentric.push_back(x);
            // The WGS 84 set comes from the chain's own forward walk, so the reverse benchmarks
            // start from its results; check_against_proj compares a sample of them with PROJ.
            s.wgs84.push_back(c.forward.apply(g, kind_geographic_radians, 1, kind_geographic_radians).position());
        }
        return s;
    }();
    return sets;
}

void BM_ChainForward(benchmark::State& state)
{
    chain c;
    proj_bench::cycle_points(state, points().osgb, [&](const vertex& p) {
        return c.forward.apply(p, kind_geographic_radians, 1, kind_geographic_radians);
    });
}

void BM_ChainReverse(benchmark::State& state)
{
    chain c;
    proj_bench::cycle_points(state, points().wgs84, [&](const vertex& p) {
        return c.reverse.apply(p, kind_geographic_radians, 0, kind_geographic_radians);
    });
}

// One definition serves both ways: PJ_INV runs the pipeline's steps backwards, from WGS 84 to OSGB
// 1936.
void run_proj(benchmark::State& state, const char* definition, PJ_DIRECTION direction, const std::vector<vertex>& in)
{
    const proj_bench::proj_transform proj(definition);
    if (!proj_bench::created_or_skip(state, proj, "PROJ cannot create the pipeline"))
        return;
    proj_bench::cycle_points(state, in, [&](const vertex& p) {
        return proj_trans(proj.get(), direction, proj_coord(p.x, p.y, p.z, 0));
    });
}

void BM_ProjPipelineForward(benchmark::State& state)
{
    run_proj(state, kPipeline, PJ_FWD, points().osgb);
}

void BM_ProjPipelineReverse(benchmark::State& state)
{
    run_proj(state, kPipeline, PJ_INV, points().wgs84);
}

void BM_Affine(benchmark::State& state)
{
    const auto t = epsg_1314().create_transform();
    vertex out;
    // The result goes into one reused vertex and is returned by reference; without the written
    // return type the lambda would return a copy, and that would be timed as well.
    proj_bench::cycle_points(state, points().geocentric, [&](const vertex& p) -> const vertex& {
        t->apply(out, p);
        return out;
    });
}

void BM_ProjHelmert(benchmark::State& state)
{
    run_proj(state, kHelmert, PJ_FWD, points().geocentric);
}

// Both sides must compute the same transformation, or the figures mean
// nothing.
void check_against_proj()
{
    const proj_bench::proj_transform proj(kPipeline);
    if (!proj.valid()) {
        std::fprintf(stderr, "helmert_chain_bench: PROJ cannot create the pipeline\n");
        std::exit(1);
    }
    const auto& s = points();
    // A step of 997 through a million points tests 1004 of them, from index 0 to 999991.
    for (std::size_t i = 0; i < kPoints; i += 997) {
        const PJ_COORD c = proj_trans(proj.get(), PJ_FWD, proj_coord(s.osgb[i].x, s.osgb[i].y, s.osgb[i].z, 0));
        // 1e-10 radians is about 0.6 mm on the ground, close to the 1 mm allowed in height. An
        // infinite PROJ error value exceeds the limits as well and stops the run.
        if (std::fabs(c.lpz.lam - s.wgs84[i].x) > 1e-10 || std::fabs(c.lpz.phi - s.wgs84[i].y) > 1e-10 ||
            std::fabs(c.lpz.z - s.wgs84[i].z) > 1e-3) {
            std::fprintf(stderr, "helmert_chain_bench: results differ from PROJ at point %zu\n", i);
            std::exit(1);
        }
    }
}

BENCHMARK(BM_ChainForward);
BENCHMARK(BM_ChainReverse);
BENCHMARK(BM_ProjPipelineForward);
BENCHMARK(BM_ProjPipelineReverse);
BENCHMARK(BM_Affine);
BENCHMARK(BM_ProjHelmert);

}  // namespace

int main(int argc, char** argv)
{
    // Runs before the arguments are read, so a disagreement with PROJ ends the program with code 1
    // before any figure is printed.
    check_against_proj();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

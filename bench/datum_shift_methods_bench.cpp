// The datum-shift methods beside PROJ on the same one million distinct
// points: the time-dependent position vector (EPSG 1053 example at 2013.9)
// bare and through its operation beside PROJ's helmert with rates; the
// standard and abridged Molodensky formulas beside PROJ's molodensky; and
// the North Sea polynomial operation and both Norway offshore operations,
// which PROJ does not run, beside the static 7-parameter matrix operation of
// the same run.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "bench/proj_transform.h"
#include "geo2/engine/datums/prime_meridian.h"
#include "geo2/engine/operations/geodetic_datum_operation.h"
#include "geo2/engine/operations/molodensky.h"
#include "geo2/engine/operations/norway_offshore_operation.h"
#include "geo2/engine/operations/transformation_matrix_epoch.h"
#include "geo2/engine/operations/transformation_poly_operation.h"
#include "geo2/engine/operations/transformation_polynomial.h"
#include "geo2/engine/operations/operation_owner.h"

namespace {
using namespace Zav::geo2;

constexpr std::size_t kPoints = 1'000'000;
constexpr double kDegree = std::numbers::pi / 180;

// The same parameters as epsg_1053_example(), in PROJ's metres, arcseconds and ppm: -84.68 mm
// becomes -0.08468 and 0.4254 mas becomes 0.0004254. Rates act over 2013.9 - 1994.0 = 19.9 years,
// so x is -84.68 + 1.42 * 19.9 = -56.42 mm at the observation epoch. Change both places together,
// or the check at start-up fails.
const char* const kProjHelmert =
    "+proj=helmert +x=-0.08468 +y=-0.01942 +z=0.03201 +rx=0.0004254 +ry=-0.0022578 +rz=-0.0024015 +s=0.00971 "
    "+dx=0.00142 +dy=0.00134 +dz=0.0009 +drx=-0.0015461 +dry=-0.001182 +drz=-0.0011551 +ds=0.000109 "
    "+t_epoch=1994.0 +t_obs=2013.9 +convention=position_vector";
// da and df are target minus source: 6378137 - 6377563.396 = 573.604 m, and 1/298.257223563 -
// 1/299.3249646 = 1.196e-05. They must follow kAiry and kWgs84.
const char* const kProjMolodensky =
    "+proj=molodensky +ellps=airy +dx=371 +dy=-112 +dz=434 +da=573.604 +df=1.1960023e-05";
const char* const kProjAbridged =
    "+proj=molodensky +ellps=airy +dx=371 +dy=-112 +dz=434 +da=573.604 +df=1.1960023e-05 +abridged";

// The arguments are the semi-major axis in metres and the inverse flattening.
const ellipsoid kAiry(6377563.396, 299.3249646);
const ellipsoid kWgs84(6378137, 298.257223563);
const ellipsoid kIntl(6378388, 297);

transformation_matrix_epoch epsg_1053_example()
{
    const unit_of_measure mm(0.001, unit_of_measure::length);
    // One milliarcsecond in radians: an arcsecond is about 4.848e-06 rad, divided by 1000.
    const unit_of_measure mas(4.84813681109536e-09, unit_of_measure::angle);
    const unit_of_measure ppm(1e-6, unit_of_measure::scale);
    return transformation_matrix_epoch(1, 1994.0, 2013.9, {-84.68, -19.42, 32.01}, {0.4254, -2.2578, -2.4015},
                                       0.00971, {1.42, 1.34, 0.90}, {-1.5461, -1.1820, -1.1551}, 0.000109, mm, mas,
                                       ppm, 1, 0);
}

struct point_sets {
    std::vector<vertex> itrf;        // geocentric, around the earth
    std::vector<vertex> airy;        // λ, φ radians, h metres
    std::vector<vertex> north_sea;   // ED50 geocentric, 51° to 62° N
    std::vector<vertex> north_sea87; // the same after the polynomial
    std::vector<vertex> norway;      // geocentric, 56° to 72° N
};

const point_sets& points()
{
    static const point_sets sets = [] {
        point_sets s;
        // A fixed seed gives the benchmarks and the PROJ check the same points on every run with
        // the same standard library; the standard fixes the engine's sequence but not the
        // distribution's.
        std::mt19937_64 random(20261213);
        std::uniform_real_distribution<double> lon(-180 * kDegree, 180 * kDegree);
        // Stopping at 80 degrees keeps the points away from the poles, where the Molodensky
        // longitude term divides by a cosine that goes to zero.
        std::uniform_real_distribution<double> lat(-80 * kDegree, 80 * kDegree);
        std::uniform_real_distribution<double> sea_lon(-5 * kDegree, 11 * kDegree);
        std::uniform_real_distribution<double> sea_lat(51 * kDegree, 62 * kDegree);
        std::uniform_real_distribution<double> nor_lat(56 * kDegree, 72 * kDegree);
        std::uniform_real_distribution<double> height(0.0, 1000.0);
        const geographic_to_geocentric wgs(kWgs84), intl(kIntl);
        for (std::size_t i = 0; i < kPoints; ++i) {
            vertex x;
            // Braces evaluate their elements left to right, so longitude, latitude and height are
            // drawn in that order. In a parenthesised call the order would be unspecified.
            // push_back stores its own copy, so x can serve as scratch for the next call.
            s.itrf.push_back(wgs.apply(x, {lon(random), lat(random), height(random)}));
            // Left in radians and metres, since the Molodensky formulas work on geographic
            // coordinates directly.
            s.airy.push_back({lon(random), lat(random), height(random)});
            s.north_sea.push_back(intl.apply(x, {sea_lon(random), sea_lat(random), height(random)}));
            // Norway reuses the North Sea longitudes, -5 to 11 degrees, with its own latitude
            // band.
            s.norway.push_back(intl.apply(x, {sea_lon(random), nor_lat(random), height(random)}));
        }
        return s;
    }();
    return sets;
}

// `t` goes into the fourth coordinate as the observation epoch: 2013.9 for the helmert step, 0 for
// Molodensky, which has no time term.
void run_proj(benchmark::State& state, const char* definition, const std::vector<vertex>& in, double t)
{
    const proj_bench::proj_transform proj(definition);
    if (!proj_bench::created_or_skip(state, proj, "PROJ cannot create the step"))
        return;
    proj_bench::cycle_points(state, in, [&](const vertex& p) {
        return proj_trans(proj.get(), PJ_FWD, proj_coord(p.x, p.y, p.z, t));
    });
}

void run_transform(benchmark::State& state, const transform& t, const std::vector<vertex>& in)
{
    // `out` lives outside the lambda, so the reference the lambda returns is still valid when
    // cycle_points uses it, and no vertex is copied on return.
    vertex out;
    proj_bench::cycle_points(state, in, [&](const vertex& p) -> const vertex& {
        t.apply(out, p);
        return out;
    });
}

// `in` must hold geocentric metres, as the points are tagged with that kind. Building the
// coordinate_point is inside the timed call, so the figures include it, unlike those of
// run_transform.
void run_operation(benchmark::State& state, operation& op, const std::vector<vertex>& in, const char* name,
                   bool forward)
{
    proj_bench::cycle_points(state, in, [&](const vertex& v) {
        const coordinate_point p(name, kind_geocentric_metres, v);
        return forward ? op.forward(p) : op.reverse(p);
    });
}

// --- time-dependent Helmert -----------------------------------------------------

void BM_TimeDependentBare(benchmark::State& state)
{
    // The temporaries live until the end of the full expression, so the transform outlasts the
    // whole run.
    run_transform(state, *epsg_1053_example().create_transform(), points().itrf);
}

void BM_TimeDependentOperation(benchmark::State& state)
{
    auto op = epsg_1053_example().create_operation();
    run_operation(state, *op, points().itrf, "", true);
}

void BM_ProjHelmertWithRates(benchmark::State& state)
{
    run_proj(state, kProjHelmert, points().itrf, 2013.9);
}

// --- Molodensky -----------------------------------------------------------------

void BM_Molodensky(benchmark::State& state)
{
    // Source ellipsoid, target ellipsoid, then the shift in metres: the same dx, dy and dz as in
    // the PROJ strings.
    run_transform(state, molodensky(kAiry, kWgs84, {371, -112, 434}), points().airy);
}

void BM_MolodenskyAbridged(benchmark::State& state)
{
    run_transform(state, molodensky_abridged(kAiry, kWgs84, {371, -112, 434}), points().airy);
}

void BM_ProjMolodensky(benchmark::State& state)
{
    run_proj(state, kProjMolodensky, points().airy, 0);
}

void BM_ProjMolodenskyAbridged(benchmark::State& state)
{
    run_proj(state, kProjAbridged, points().airy, 0);
}

// --- the EPSG methods PROJ does not run, beside the static matrix ---------------

class bench_owner final : public operation_owner {
public:
    // Plain pointers that the owner does not delete; the operations must outlive its use.
    std::vector<operation*> operations;
    error_policy result{0};
    error_policy input{0};
    // A linear search in which each operation decides for itself whether it matches. The first
    // match wins, and null means none did.
    operation* find_operation(int type, coordinate_kind kind, int index) override
    {
        for (operation* op : operations)
            if (op->match_type_kind_index(type, kind, index))
                return op;
        return nullptr;
    }
    operation* find_operation(int type, coordinate_kind kind, const std::string& name) override
    {
        for (operation* op : operations)
            if (op->match_type_kind_name(type, kind, name))
                return op;
        return nullptr;
    }
    // Only the two lookups above search the list. These return null, and convert_point leaves the
    // point as it is.
    operation* find_operation(coordinate_kind, int) override { return nullptr; }
    operation* find_operation(coordinate_kind, const std::string&) override { return nullptr; }
    operation* find_operation_by_type(int, int) override { return nullptr; }
    operation* find_operation_by_type(int, const std::string&) override { return nullptr; }
    void convert_point(coordinate_point&, int, coordinate_kind) override {}
    void convert_point(coordinate_point&, const std::string&, coordinate_kind) override {}
    void set_result_policy_mode(int mode) override { result.set_mode(mode); }
    error_policy& result_policy() override { return result; }
    void set_input_policy_mode(int mode) override { input.set_mode(mode); }
    error_policy& input_policy() override { return input; }
};

// Members are destroyed in reverse order, so op goes first, while the owner and both datum
// operations still exist. Keep op last.
struct north_sea_setup {
    geodetic_datum_operation ed50{kIntl, "ED50", prime_meridian(0)};
    geodetic_datum_operation ed87{kIntl, "ED87", prime_meridian(0)};
    bench_owner owner;
    std::unique_ptr<operation> op = make_north_sea_polynomial()->create_operation();
    north_sea_setup()
    {
        // The owner now holds addresses of this object's own members. A copied or moved setup
        // would still point into the old one, so the benchmarks build it in place as a local.
        owner.operations = {&ed50, &ed87};
        op->set_owner(&owner);
        // These names equal those given to ed50 and ed87 above, so a search by name in the owner
        // can find them.
        op->set_source_name("ED50");
        op->set_target_name("ED87");
    }
};

void BM_NorthSeaPolynomialForward(benchmark::State& state)
{
    north_sea_setup s;
    run_operation(state, *s.op, points().north_sea, "ED50", true);
}

void BM_NorthSeaPolynomialReverse(benchmark::State& state)
{
    north_sea_setup s;
    // Reverse runs from target to source, so the points carry the target's name here.
    run_operation(state, *s.op, points().north_sea, "ED87", false);
}

void BM_NorwayOffshore1991(benchmark::State& state)
{
    auto op = norway_offshore_transformation(0).create_operation();
    // The Norway runs and the static matrix use the same points, so their times differ by the
    // operation alone.
    run_operation(state, *op, points().norway, "", true);
}

void BM_NorwayOffshore2001(benchmark::State& state)
{
    auto op = norway_offshore_transformation(2).create_operation();
    run_operation(state, *op, points().norway, "", true);
}

void BM_StaticMatrixOperation(benchmark::State& state)
{
    // The baseline for the methods without a PROJ counterpart: three shifts in metres, three
    // rotations in arcseconds and a scale in ppm, with no time term.
    const transformation_matrix m({-82.981, -99.719, -110.709}, {0.1047, -0.031, -0.0804}, -0.3143,
                                  unit_of_measure::metre(), unit_of_measure::arcsecond(),
                                  unit_of_measure::part_per_million(), 1, 0);
    auto op = m.create_operation();
    run_operation(state, *op, points().norway, "", true);
}

// Both sides compute the same thing, or the figures mean nothing.
void check_against_proj()
{
    const auto& s = points();
    {
        const proj_bench::proj_transform proj(kProjHelmert);
        const auto t = epsg_1053_example().create_transform();
        // Steps of 997 test 1004 points, from index 0 to 999991, spread over the whole set at
        // little cost.
        for (std::size_t i = 0; i < kPoints; i += 997) {
            const PJ_COORD c = proj_trans(proj.get(), PJ_FWD, proj_coord(s.itrf[i].x, s.itrf[i].y, s.itrf[i].z, 2013.9));
            vertex out;
            t->apply(out, s.itrf[i]);
            // The limit is 1 mm on each axis. A PROJ step that could not be created counts as a
            // difference too.
            if (!proj.valid() || std::fabs(c.xyz.x - out.x) > 1e-3 || std::fabs(c.xyz.y - out.y) > 1e-3 ||
                std::fabs(c.xyz.z - out.z) > 1e-3) {
                std::fprintf(stderr, "datum_shift_methods_bench: helmert differs from PROJ at %zu\n", i);
                // Leaves before the benchmark library starts, so no timings are printed for
                // formulas that disagree.
                std::exit(1);
            }
        }
    }
    for (bool abridged : {false, true}) {
        const proj_bench::proj_transform proj(abridged ? kProjAbridged : kProjMolodensky);
        const molodensky full(kAiry, kWgs84, {371, -112, 434});
        const molodensky_abridged shortened(kAiry, kWgs84, {371, -112, 434});
        // The cast gives both arms the type const transform, so the reference binds to the chosen
        // object itself.
        const transform& t = abridged ? static_cast<const transform&>(shortened) : full;
        for (std::size_t i = 0; i < kPoints; i += 997) {
            const PJ_COORD c = proj_trans(proj.get(), PJ_FWD, proj_coord(s.airy[i].x, s.airy[i].y, s.airy[i].z, 0));
            vertex out;
            t.apply(out, s.airy[i]);
            // Angles are in radians: 1e-8 is about 6 cm on the ground (6378137 * 1e-8 = 0.064 m),
            // close to the 5 cm allowed in height.
            if (!proj.valid() || std::fabs(c.lpz.lam - out.x) > 1e-8 || std::fabs(c.lpz.phi - out.y) > 1e-8 ||
                std::fabs(c.lpz.z - out.z) > 0.05) {
                std::fprintf(stderr, "datum_shift_methods_bench: molodensky (%d) differs from PROJ at %zu\n",
                             abridged ? 1 : 0, i);
                std::exit(1);
            }
        }
    }
}

// Registered so that each method stands next to its PROJ counterpart; the static matrix closes the
// list as the reference for those without one.
BENCHMARK(BM_TimeDependentBare);
BENCHMARK(BM_TimeDependentOperation);
BENCHMARK(BM_ProjHelmertWithRates);
BENCHMARK(BM_Molodensky);
BENCHMARK(BM_ProjMolodensky);
BENCHMARK(BM_MolodenskyAbridged);
BENCHMARK(BM_ProjMolodenskyAbridged);
BENCHMARK(BM_NorthSeaPolynomialForward);
BENCHMARK(BM_NorthSeaPolynomialReverse);
BENCHMARK(BM_NorwayOffshore1991);
BENCHMARK(BM_NorwayOffshore2001);
BENCHMARK(BM_StaticMatrixOperation);

}  // namespace

int main(int argc, char** argv)
{
    // Runs ahead of the library's set-up, whatever the arguments. It also builds the shared point
    // sets, so no benchmark has to.
    check_against_proj();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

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
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <random>
#include <vector>

#include "bench/proj_transform.h"
#include "geo2/engine/operations/projection_operation.h"
#include "geo2/engine/projections/albers_equal_area.h"
#include "geo2/engine/projections/american_polyconic.h"
#include "geo2/engine/projections/equidistant_cylindrical.h"
#include "geo2/engine/projections/equidistant_cylindrical_spherical.h"
#include "geo2/engine/projections/hotine_oblique_mercator.h"
#include "geo2/engine/projections/cassini_soldner.h"
#include "geo2/engine/projections/lambert_azimuthal_equal_area.h"
#include "geo2/engine/projections/lambert_conic_conformal.h"
#include "geo2/engine/projections/mercator.h"
#include "geo2/engine/projections/new_zealand_map_grid.h"
#include "geo2/engine/projections/polar_stereographic.h"
#include "geo2/engine/projections/pseudo_mercator.h"
#include "geo2/engine/projections/stereographic.h"
#include "geo2/engine/projections/tangent_plane.h"
#include "geo2/engine/projections/transverse_mercator_south.h"
#include "geo2/engine/projections/transverse_mercator.h"

namespace {
using namespace Zav::geo2;

// With the stride of 97 used by the PROJ checks, 100,000 points give 1,031 compared points, the
// last at index 99,910.
constexpr std::size_t kPoints = 100'000;
// Radians per degree. The vertices passed to the projections hold radians, while the PROJ strings
// and the areas in method_case hold degrees.
constexpr double kDeg = std::numbers::pi / 180;

// Central meridian 3° E, false easting 500,000 m and scale 0.9996. These must stay equal to the
// values in kProjUtm31, or check_against_proj() ends the program.
transverse_mercator utm31()
{
    return transverse_mercator(datum_ellipsoid(), {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);
}

// Built on the first call, which main() makes through check_against_proj(), so filling the array
// falls in no benchmark's time. The fixed seed gives the transforms, the operation and PROJ the
// same points. A vertex holds longitude in x and latitude in y.
const std::vector<vertex>& points()
{
    static const std::vector<vertex> in = [] {
        std::vector<vertex> v;
        std::mt19937_64 random(20261213);
        std::uniform_real_distribution<double> dlam(-3.5, 3.5);
        std::uniform_real_distribution<double> phi(-80.0, 80.0);
        v.reserve(kPoints);
        // The braces evaluate from left to right, so each point draws its longitude offset before
        // its latitude. An offset of 2.5 gives longitude 5.5°, stored as about 0.096 rad.
        for (std::size_t i = 0; i < kPoints; ++i)
            v.push_back({(3 + dlam(random)) * kDeg, phi(random) * kDeg, 0});
        return v;
    }();
    return in;
}

// Each iteration projects one point and takes the result straight back, so an item is a round
// trip, not a single transform.
void BM_TransverseMercatorTransforms(benchmark::State& state)
{
    const transverse_mercator forward = utm31();
    // The inverse is created once before the loop, so the figure holds only the two apply() calls.
    const auto reverse = forward.inverse();
    vertex grid, back;
    // The explicit reference return type matters: a deduced one would be a value, and each
    // iteration would also pay for copying the vertex.
    proj_bench::cycle_points(state, points(), [&](const vertex& p) -> const vertex& {
        forward.apply(grid, p);
        reverse->apply(back, grid);
        return back;
    });
}

// The same round trip through projection_operation. Its figure also holds the coordinate_point
// objects that forward() returns and that the step builds for reverse().
void BM_TransverseMercatorOperation(benchmark::State& state)
{
    // Declared before the operation, which is given its address, so that it is destroyed after it.
    const transverse_mercator tm = utm31();
    projection_operation op(&tm);
    // The tagged input points are prepared ahead of the loop, so building them is not measured.
    std::vector<coordinate_point> inputs;
    for (const vertex& v : points())
        inputs.emplace_back("", kind_geographic_radians, v);
    proj_bench::cycle_points(state, inputs, [&](const coordinate_point& p) {
        const coordinate_point grid = op.forward(p);
        // A grid point a millimetre off, so the cached sides never answer.
        return op.reverse(coordinate_point("", kind_projected_metres, {grid.position().x + 1e-3, grid.position().y, 0}));
    });
}

// Shared by the check and the benchmark, so the definition that is timed is the one that was
// compared. The angles here are in degrees, yet proj_trans takes and returns radians for it.
constexpr const char* kProjUtm31 = "+proj=tmerc +lat_0=0 +lon_0=3 +k=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84";

// The PROJ side of the round trip. The context and the transformation are created before the loop,
// so only the two proj_trans calls count.
void BM_ProjTmerc(benchmark::State& state)
{
    const proj_bench::proj_transform tmerc(kProjUtm31);
    // The return has to come before the loop, because a benchmark that was marked as skipped must
    // not go on to iterate.
    if (!proj_bench::created_or_skip(state, tmerc, "PROJ cannot create +proj=tmerc"))
        return;
    proj_bench::cycle_points(state, points(), [&](const vertex& p) {
        const PJ_COORD grid = proj_trans(tmerc.get(), PJ_FWD, proj_coord(p.x, p.y, 0, 0));
        return proj_trans(tmerc.get(), PJ_INV, grid);
    });
}

// Both sides must compute the same projection, or the figures mean nothing.
void check_against_proj()
{
    const proj_bench::proj_transform tmerc(kProjUtm31);
    const transverse_mercator tm = utm31();
    const auto& in = points();
    // Every 97th point is enough to catch a wrong parameter and keeps the start of the program
    // short. Only the forward direction is compared.
    for (std::size_t i = 0; i < in.size(); i += 97) {
        vertex ours;
        tm.apply(ours, in[i]);
        const PJ_COORD theirs = proj_trans(tmerc.get(), PJ_FWD, proj_coord(in[i].x, in[i].y, 0, 0));
        // The tolerance is a plane distance of 1 mm. A false easting that differs by one metre
        // would already fail at the first point.
        if (std::hypot(ours.x - theirs.xy.x, ours.y - theirs.xy.y) > 1e-3) {
            std::fprintf(stderr, "projection_bench: results differ from PROJ at point %zu\n", i);
            std::exit(1);
        }
    }
}

// --- the other methods: each beside PROJ with the same parameters, on
//     one array of distinct points inside its domain ---

struct method_case {
    // Forms two benchmark names: "Albers" becomes BM_Albers for this library and BM_ProjAlbers for
    // PROJ.
    const char* name;
    // A factory rather than an object, so that the check and every benchmark run build a
    // projection of their own, whatever its concrete class.
    std::function<std::unique_ptr<map_projection>()> make;
    // Must state the same parameters as make, in PROJ's units: degrees for angles and metres for
    // offsets.
    const char* proj;
    // Longitudes run from lon0 - half_width to lon0 + half_width: -96 and 30 give -126° to -66°.
    // lon0 centres the points and need not be the projection's own origin.
    double lon0, half_width, south, north;  // the points' area, degrees
    // Whether PROJ computes the same mathematics: its eqc is spherical, so
    // the ellipsoidal form runs beside it only for its figures.
    bool same_as_proj = true;
};

// Adding a row is enough to have a method both checked and timed, as the check and the
// registration walk this table. The numbers that end a row are lon0, half_width, south and north;
// a final false takes the row out of the check.
const std::vector<method_case>& method_cases()
{
    static const std::vector<method_case> cases = {
        {"LambertConic2SP",
         [] {
             // The origin is longitude first, then latitude. The two standard parallels come last,
             // after the scale, which is 1 and so has no +k in the PROJ string.
             return std::make_unique<lambert_conic_conformal_2sp>(datum_ellipsoid(), vertex{-96 * kDeg, 23 * kDeg, 0},
                                                                  vertex{1000, 2000, 0}, 1.0, 29.5 * kDeg,
                                                                  45.5 * kDeg);
         },
         "+proj=lcc +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5 +x_0=1000 +y_0=2000 +ellps=WGS84", -96, 30, 10, 70},
        {"MercatorA",
         [] {
             // The points stop at 80° north and south because Mercator northings grow without
             // bound towards the poles.
             return std::make_unique<mercator>(datum_ellipsoid(), vertex{110 * kDeg, 0, 0},
                                               vertex{3900000, 900000, 0}, 0.997);
         },
         "+proj=merc +lon_0=110 +k=0.997 +x_0=3900000 +y_0=900000 +ellps=WGS84", 110, 60, -80, 80},
        {"PolarStereographicA",
         [] {
             // The origin latitude of 90° puts the projection at the north pole. The half width of
             // 180° spreads the points all the way round it, down to 60° N.
             return std::make_unique<polar_stereographic>(datum_ellipsoid(), vertex{0, 90 * kDeg, 0},
                                                          vertex{2000000, 2000000, 0}, 0.994);
         },
         "+proj=stere +lat_0=90 +lon_0=0 +k=0.994 +x_0=2000000 +y_0=2000000 +ellps=WGS84", 0, 180, 60, 90},
        {"ObliqueStereographic",
         [] {
             // The PROJ counterpart is sterea, the double stereographic by way of a conformal
             // sphere. PROJ's stere computes another oblique projection and would not agree to a
             // millimetre.
             return std::make_unique<stereographic>(datum_ellipsoid(), vertex{5.4 * kDeg, 52.2 * kDeg, 0},
                                                    vertex{155000, 463000, 0}, 0.9999079);
         },
         "+proj=sterea +lat_0=52.2 +lon_0=5.4 +k=0.9999079 +x_0=155000 +y_0=463000 +ellps=WGS84", 5.4, 10, 45, 60},
        {"Albers",
         [] {
             // Both parallels are negative because the area lies south of the equator, with points
             // from 50° S to the equator.
             return std::make_unique<albers_equal_area>(datum_ellipsoid(), vertex{132 * kDeg, 0, 0}, vertex{0, 0, 0},
                                                        1.0, -18 * kDeg, -36 * kDeg);
         },
         "+proj=aea +lat_0=0 +lon_0=132 +lat_1=-18 +lat_2=-36 +x_0=0 +y_0=0 +ellps=WGS84", 132, 30, -50, 0},
        {"LambertAzimuthal",
         [] {
             return std::make_unique<lambert_azimuthal_equal_area>(datum_ellipsoid(), vertex{10 * kDeg, 52 * kDeg, 0},
                                                                   vertex{4321000, 3210000, 0}, 1.0);
         },
         "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 +ellps=WGS84", 10, 30, 30, 75},
        {"Cassini",
         [] {
             // The points stay within 1° of the central meridian, 102.4° to 104.4° E, because the
             // usual Cassini series lose accuracy quickly away from it.
             return std::make_unique<cassini_soldner>(datum_ellipsoid(), vertex{103.4 * kDeg, 2.1 * kDeg, 0},
                                                      vertex{-14810.562, 8758.32, 0}, 1.0);
         },
         "+proj=cass +lat_0=2.1 +lon_0=103.4 +x_0=-14810.562 +y_0=8758.32 +ellps=WGS84", 103.4, 1, -10, 10},
        {"ObliqueMercatorB",
         [] {
             // Here the false easting and northing are two plain numbers, followed by the scale,
             // the azimuth (+alpha) and the rectified grid angle (+gamma). The two angles are
             // close in value, so swapping them is easy to overlook but fails the check.
             return std::make_unique<hotine_oblique_mercator>(datum_ellipsoid(), vertex{115 * kDeg, 4 * kDeg, 0},
                                                              590476.87, 442857.65, 0.99984, 53.31580995 * kDeg,
                                                              53.13010236 * kDeg);
         },
         "+proj=omerc +lat_0=4 +lonc=115 +alpha=53.31580995 +gamma=53.13010236 +k=0.99984 +x_0=590476.87 "
         "+y_0=442857.65 +ellps=WGS84",
         115, 8, -4, 12},
        {"TransverseMercatorSouth",
         [] {
             // +axis=wsu makes PROJ count westings and southings as positive. Without it the signs
             // of both coordinates would differ from this projection's.
             return std::make_unique<transverse_mercator_south>(datum_ellipsoid(), vertex{21 * kDeg, 0, 0},
                                                                vertex{0, 0, 0}, 1.0);
         },
         "+proj=tmerc +lat_0=0 +lon_0=21 +k=1 +x_0=0 +y_0=0 +axis=wsu +ellps=WGS84", 21, 3.5, -35, -15},
        {"PseudoMercator",
         [] { return std::make_unique<pseudo_mercator>(datum_ellipsoid(), vertex{}, vertex{}, 1.0); },
         "+proj=webmerc +lat_0=0 +lon_0=0 +x_0=0 +y_0=0 +ellps=WGS84", 0, 180, -85, 85},
        {"EquidistantCylindricalSpherical",
         [] {
             // Held as its concrete type while the radius is set, and converted to a
             // map_projection pointer on return.
             auto p = std::make_unique<equidistant_cylindrical_spherical>(datum_ellipsoid(), vertex{}, 30 * kDeg,
                                                                          vertex{}, 1.0);
             // PROJ's eqc uses the ellipsoid's semi-major axis as the radius of its sphere,
             // 6378137 m for WGS 84, so the same radius is set here.
             p->set_auxiliary_sphere_radius(6378137, true);
             return p;
         },
         "+proj=eqc +lat_ts=30 +lat_0=0 +lon_0=0 +x_0=0 +y_0=0 +ellps=WGS84", 0, 180, -89, 89},
        {"EquidistantCylindrical",
         [] {
             // Runs beside the same PROJ string as the spherical row above. The false that ends
             // the row keeps it out of the check, as ellipsoidal and spherical northings differ by
             // far more than a millimetre.
             return std::make_unique<equidistant_cylindrical>(datum_ellipsoid(), 0.0, 30 * kDeg, vertex{});
         },
         "+proj=eqc +lat_ts=30 +lat_0=0 +lon_0=0 +x_0=0 +y_0=0 +ellps=WGS84", 0, 180, -89, 89, false},
        {"Polyconic",
         [] {
             return std::make_unique<american_polyconic>(datum_ellipsoid(), vertex{-54 * kDeg, 0, 0},
                                                         vertex{5000000, 10000000, 0}, 1.0);
         },
         "+proj=poly +lat_0=0 +lon_0=-54 +x_0=5000000 +y_0=10000000 +ellps=WGS84", -54, 20, -35, 5},
        {"NewZealandMapGrid",
         [] {
             // The one row that names its ellipsoid: International 1924 goes with +ellps=intl. The
             // points cover 166° to 178.5° E around the origin at 173°, since the grid's
             // polynomials hold only near New Zealand.
             return std::make_unique<new_zealand_map_grid>(datum_ellipsoid("International 1924", 6378388, 297),
                                                           vertex{173 * kDeg, -41 * kDeg, 0},
                                                           vertex{2510000, 6023150, 0}, 1.0);
         },
         "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl", 172.25, 6.25, -47, -34.5},
        {"TangentPlane",
         [] {
             // PROJ needs two steps here, geocentric and then topocentric. The origin lies 100 m
             // above the ellipsoid and the points lie on it, so their up coordinate is about -100
             // m near the origin and lower further out.
             return std::make_unique<tangent_plane>(datum_ellipsoid(), vertex{10 * kDeg, 50 * kDeg, 0}, vertex{}, 1.0,
                                                    100, 0);
         },
         "+proj=pipeline +step +proj=cart +ellps=WGS84 +step +proj=topocentric +ellps=WGS84 +lon_0=10 +lat_0=50 "
         "+h_0=100",
         10, 1, 49, 51},
    };
    return cases;
}

// Every call starts from the same seed, so the check and both benchmarks of a case see identical
// points although each builds its own array.
std::vector<vertex> points_of(const method_case& c)
{
    std::vector<vertex> v;
    std::mt19937_64 random(20261213);
    std::uniform_real_distribution<double> dlam(-c.half_width, c.half_width);
    std::uniform_real_distribution<double> phi(c.south, c.north);
    v.reserve(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i)
        v.push_back({(c.lon0 + dlam(random)) * kDeg, phi(random) * kDeg, 0});
    return v;
}

// The library may call this several times with growing iteration counts. Each call repeats the
// setup, but outside the measured loop.
void bench_ours(benchmark::State& state, const method_case& c)
{
    const std::unique_ptr<map_projection> forward = c.make();
    const auto reverse = forward->inverse();
    vertex grid, back;
    // The temporary array is complete before cycle_points starts its loop and lives until that
    // call returns.
    proj_bench::cycle_points(state, points_of(c), [&](const vertex& p) -> const vertex& {
        forward->apply(grid, p);
        reverse->apply(back, grid);
        return back;
    });
}

// Counterpart of bench_ours on the same points, with both directions through one PROJ
// transformation.
void bench_proj(benchmark::State& state, const method_case& c)
{
    const proj_bench::proj_transform proj(c.proj);
    if (!proj_bench::created_or_skip(state, proj, "PROJ cannot create the projection"))
        return;
    proj_bench::cycle_points(state, points_of(c), [&](const vertex& p) {
        const PJ_COORD grid = proj_trans(proj.get(), PJ_FWD, proj_coord(p.x, p.y, 0, 0));
        return proj_trans(proj.get(), PJ_INV, grid);
    });
}

// Every method must compute what PROJ computes on its points.
void check_methods_against_proj()
{
    for (const method_case& c : method_cases()) {
        if (!c.same_as_proj)
            continue;
        // Created anew for each case, so no PROJ context or error state carries over from one
        // method to the next.
        const proj_bench::proj_transform proj(c.proj);
        const std::unique_ptr<map_projection> ours = c.make();
        const std::vector<vertex> in = points_of(c);
        // When PROJ cannot create a definition the loop does not run and the program goes on;
        // bench_proj later reports that case as skipped.
        for (std::size_t i = 0; proj.valid() && i < in.size(); i += 97) {
            vertex grid;
            ours->apply(grid, in[i]);
            const PJ_COORD theirs = proj_trans(proj.get(), PJ_FWD, proj_coord(in[i].x, in[i].y, in[i].z, 0));
            // Written as "not within 1 mm" so that a NaN fails too, since any comparison with NaN
            // is false. The third coordinate is compared as well, which matters for the tangent
            // plane.
            if (!(std::hypot(grid.x - theirs.xyz.x, grid.y - theirs.xyz.y) <= 1e-3) ||
                !(std::fabs(grid.z - theirs.xyz.z) <= 1e-3)) {
                std::fprintf(stderr, "projection_bench: %s differs from PROJ at point %zu\n", c.name, i);
                std::exit(1);
            }
        }
    }
}

// Registers at run time, because the benchmarks come from a table. It has to run before
// RunSpecifiedBenchmarks, or they would be absent from the run.
void register_methods()
{
    for (const method_case& c : method_cases()) {
        benchmark::RegisterBenchmark((std::string("BM_") + c.name).c_str(), bench_ours, c);
        benchmark::RegisterBenchmark((std::string("BM_Proj") + c.name).c_str(), bench_proj, c);
    }
}

// These three register themselves during static initialisation, ahead of the ones main() adds.
BENCHMARK(BM_TransverseMercatorTransforms);
BENCHMARK(BM_TransverseMercatorOperation);
BENCHMARK(BM_ProjTmerc);

}  // namespace

// The checks come first, so a mismatch ends the program with status 1 before any figure is
// printed. They run whatever benchmark filter the command line gives.
int main(int argc, char** argv)
{
    check_against_proj();
    check_methods_against_proj();
    register_methods();
    // Removes the flags it recognises from argv, so whatever remains is unknown and stops the
    // program on the next line.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

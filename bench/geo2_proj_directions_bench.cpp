// geo2 beside PROJ on the same 1,000,000 points, each method and direction
// timed on its own: Transverse Mercator (UTM 31N) and Lambert conic
// conformal 2SP forward and reverse through the bare transforms, NTv2
// (ntf_r93.gsb) forward and reverse through the grid position operation, and
// one whole conversion through the coordinate manager (WGS 84 geographic to
// ED50 / UTM 31N with a 7-parameter TOWGS84, read from WKT) beside PROJ's
// proj_create_crs_to_crs for the same pair. PROJ runs proj_trans_generic
// over the same arrays. One iteration is the whole array; run with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true and
// read the "min" rows for best of 5: interleaved, ours and PROJ's
// repetitions share whatever else the machine does at the time. Before the
// runs the largest difference to PROJ of every case is printed.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "bench/proj_transform.h"
#include "geo2/base/settings.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/operations/grid_position_operation.h"
#include "geo2/engine/projections/lambert_conic_conformal.h"
#include "geo2/engine/projections/transverse_mercator.h"

namespace {

namespace fs = boost::filesystem;
using namespace Zav::geo2;

// Runs the same points through geo2 and PROJ, first to print how far the results lie apart and
// then to time each side. Every case keeps its data in a function-local static, made on first use
// and shared by the printing and the benchmarks. Reverse runs start from the points that geo2's
// forward produced, so both libraries get the same input. Projections and the grid work in
// radians, the coordinate manager case in degrees. A case that cannot be set up is left out of the
// printing, and its benchmarks are skipped with an error.
constexpr std::size_t kPoints = 1'000'000;
// Radians per degree: multiply to get radians, divide to get degrees.
constexpr double kDeg = 0.017453292519943295;

// Geographic points in radians over a box of degrees.
std::vector<vertex> geographic(double west, double east, double south, double north, unsigned seed)
{
    // A fixed seed gives the same points on each run, so timings and differences can be compared
    // between runs. Longitude is drawn before latitude, because a braced list is evaluated from
    // left to right.
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> lon(west, east), lat(south, north);
    std::vector<vertex> out(kPoints);
    for (vertex& v : out)
        v = {lon(random) * kDeg, lat(random) * kDeg, 0};
    return out;
}

// --- the bare projections -----------------------------------------------------

struct projection_case {
    // A factory and not an instance, so each benchmark and each comparison builds a projection of
    // its own.
    std::function<std::unique_ptr<map_projection>()> make;
    // Must describe the same projection as make; a constant changed in one has to change in the
    // other, or the printed difference stops meaning anything.
    const char* proj;
    std::vector<vertex> points;  // geographic, radians
};

const projection_case& utm31()
{
    // The ellipsoid is left at its default here and named as WGS84 for PROJ. The box is the
    // six-degree zone, 0 to 6 east, with half a degree more on each side.
    static const projection_case c{
        [] {
            return std::make_unique<transverse_mercator>(datum_ellipsoid(), vertex{3 * kDeg, 0, 0},
                                                         vertex{500000, 0, 0}, 0.9996);
        },
        "+proj=tmerc +lat_0=0 +lon_0=3 +k=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84",
        geographic(-0.5, 6.5, -80, 84, 1)};
    return c;
}

const projection_case& lcc2sp()
{
    // Both sides take the origin at 96 west, 23 north, the parallels 29.5 and 45.5 and the offsets
    // 1000 and 2000. geo2 wants the angles in radians, the PROJ text has them in degrees.
    static const projection_case c{
        [] {
            return std::make_unique<lambert_conic_conformal_2sp>(datum_ellipsoid(), vertex{-96 * kDeg, 23 * kDeg, 0},
                                                                 vertex{1000, 2000, 0}, 1.0, 29.5 * kDeg,
                                                                 45.5 * kDeg);
        },
        "+proj=lcc +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5 +x_0=1000 +y_0=2000 +ellps=WGS84",
        geographic(-126, -66, 10, 70, 2)};
    return c;
}

// The grid points of a case, made once by geo2's forward.
const std::vector<vertex>& grid_points(const projection_case& c)
{
    // Cases are told apart by address, which works because each one is a static with a single
    // address. A case must therefore be passed by reference and never as a copy, or its points
    // would be made again.
    static std::vector<std::pair<const projection_case*, std::vector<vertex>>> made;
    for (const auto& m : made)
        if (m.first == &c)
            return m.second;
    const auto forward = c.make();
    std::vector<vertex> out(c.points.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        forward->apply(out[i], c.points[i]);
    made.emplace_back(&c, std::move(out));
    // The reference holds until another case is added, since the outer vector may then move its
    // elements. Callers use it within one benchmark, with no other case added meanwhile.
    return made.back().second;
}

void geo2_projection(benchmark::State& state, const projection_case& c, bool forward)
{
    const auto projection = c.make();
    // The inverse is made even for a forward run, outside the timed loop. Both objects must live
    // until the loop ends, because t refers to one of them.
    const auto reverse = projection->inverse();
    // The cast gives both branches the same type, so t binds to the object itself without a copy.
    const transform& t = forward ? static_cast<const transform&>(*projection) : *reverse;
    const std::vector<vertex>& in = forward ? c.points : grid_points(c);
    std::vector<vertex> out(in.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < in.size(); ++i)
            t.apply(out[i], in[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}

// proj_trans_generic over copies of the x and y arrays (it works in place).
void proj_arrays(benchmark::State& state, PJ* pj, PJ_DIRECTION direction, const std::vector<vertex>& in)
{
    std::vector<double> xs(in.size()), ys(in.size());
    for (auto _ : state) {
        // Refilled on each iteration, otherwise the second one would transform the results of the
        // first. The copying is inside the timed loop, so PROJ's figures include it.
        for (std::size_t i = 0; i < in.size(); ++i) {
            xs[i] = in[i].x;
            ys[i] = in[i].y;
        }
        // The strides are one double because x and y lie in separate arrays; z and time are
        // absent, given as null with a count of 0.
        proj_trans_generic(pj, direction, xs.data(), sizeof(double), xs.size(), ys.data(), sizeof(double), ys.size(),
                           nullptr, 0, 0, nullptr, 0, 0);
        benchmark::DoNotOptimize(xs.data());
        benchmark::DoNotOptimize(ys.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}

void proj_projection(benchmark::State& state, const projection_case& c, bool forward)
{
    const proj_bench::proj_transform pj(c.proj);
    if (!proj_bench::created_or_skip(state, pj, "PROJ cannot create the projection"))
        return;
    // The grid points are worked out while the arguments are evaluated, so making them is not
    // timed.
    proj_arrays(state, pj.get(), forward ? PJ_FWD : PJ_INV, forward ? c.points : grid_points(c));
}

// Largest difference to PROJ over every 97th point: metres forward, metres
// on the ground (radians × 6.4e6) reverse.
void print_projection_differences(const char* name, const projection_case& c)
{
    const proj_bench::proj_transform pj(c.proj);
    if (!pj.valid())
        return;
    const auto forward = c.make();
    const auto reverse = forward->inverse();
    double worst_forward = 0, worst_reverse = 0;
    // Steps of 97 over a million points give 10 310 samples, enough to show a difference without a
    // long wait before the runs.
    for (std::size_t i = 0; i < c.points.size(); i += 97) {
        vertex grid, back;
        forward->apply(grid, c.points[i]);
        PJ_COORD theirs = proj_trans(pj.get(), PJ_FWD, proj_coord(c.points[i].x, c.points[i].y, 0, 0));
        worst_forward = std::max(worst_forward, std::hypot(grid.x - theirs.xy.x, grid.y - theirs.xy.y));
        reverse->apply(back, grid);
        // Both inverses start from geo2's grid point, so a difference in the forward direction
        // does not leak into the reverse figure.
        theirs = proj_trans(pj.get(), PJ_INV, proj_coord(grid.x, grid.y, 0, 0));
        // Meridians draw together towards the poles, so the longitude difference is scaled by the
        // cosine of the latitude. At 60 degrees a difference of 1e-9 radians counts as 0.0032 m,
        // where without the cosine it would be 0.0064 m.
        worst_reverse = std::max(worst_reverse, 6.4e6 * std::hypot((back.x - theirs.lp.lam) * std::cos(back.y),
                                                                   back.y - theirs.lp.phi));
    }
    std::printf("%s: largest difference to PROJ forward %.3g m, reverse %.3g m\n", name, worst_forward,
                worst_reverse);
}

void BM_Geo2TmForward(benchmark::State& s) { geo2_projection(s, utm31(), true); }
void BM_ProjTmForward(benchmark::State& s) { proj_projection(s, utm31(), true); }
void BM_Geo2TmReverse(benchmark::State& s) { geo2_projection(s, utm31(), false); }
void BM_ProjTmReverse(benchmark::State& s) { proj_projection(s, utm31(), false); }
void BM_Geo2LccForward(benchmark::State& s) { geo2_projection(s, lcc2sp(), true); }
void BM_ProjLccForward(benchmark::State& s) { proj_projection(s, lcc2sp(), true); }
void BM_Geo2LccReverse(benchmark::State& s) { geo2_projection(s, lcc2sp(), false); }
void BM_ProjLccReverse(benchmark::State& s) { proj_projection(s, lcc2sp(), false); }

// --- NTv2 -----------------------------------------------------------------------

std::optional<std::string> grids_folder()
{
    // The environment variable wins, but only if it names a folder with grids in it; otherwise the
    // search climbs from the source folder to the root.
    if (const char* env = std::getenv("ZAV_SHARED_DATA"))
        if (fs::exists(fs::path(env) / "grids"))
            return (fs::path(env) / "grids").generic_string() + "/";
    for (fs::path p = fs::absolute(ZAV_SOURCE_DIR); !p.empty(); p = p.parent_path()) {
        if (fs::exists(p / "shared/data/grids/ntf_r93.gsb"))
            return (p / "shared/data/grids").generic_string() + "/";
        // A root may be its own parent, and without this test the climb would then not end.
        if (p == p.parent_path())
            break;
    }
    return std::nullopt;
}

struct ntv2_case {
    std::string folder;
    std::unique_ptr<grid_position_operation> op;
    // target[i] is geo2's forward of source[i]; the reverse runs take target as their input.
    std::vector<coordinate_point> source, target;  // radians
};

// The operation on ntf_r93.gsb and points inside France, both sides; null
// without the shared grids.
ntv2_case* ntv2()
{
    // The result is kept even when it is null, so a missing folder is looked for only once and
    // each caller has to test for null.
    static std::unique_ptr<ntv2_case> made = []() -> std::unique_ptr<ntv2_case> {
        const auto folder = grids_folder();
        if (!folder)
            return nullptr;
        // The folder ends in a slash, so the first parent_path only removes that slash and the
        // second removes grids: /data/grids/ becomes /data/. The directory entry below adds grids/
        // again. Both settings come before the operation, which is given just the bare file name.
        settings::set_locations({{1, fs::path(*folder).parent_path().parent_path().generic_string() + "/"}});
        settings::set_directories({{2, "grids/"}});
        auto c = std::make_unique<ntv2_case>();
        c->folder = *folder;
        c->op = std::make_unique<grid_position_operation>(0x0212, 0, -1, "ntv2", grid_shift_operation::scale_triple{1, 1, 1}, 0,
                                                          "ntf_r93.gsb", "");
        for (const vertex& v : geographic(-4.5, 9.5, 41.5, 51, 3)) {
            c->source.emplace_back("", -1, 0x0112, v);
            // The shifted points are made here, once, so that no reverse benchmark has to time a
            // forward shift.
            c->target.push_back(c->op->forward(c->source.back()));
        }
        return c;
    }();
    return made.get();
}

void geo2_ntv2(benchmark::State& state, bool forward)
{
    ntv2_case* c = ntv2();
    if (c == nullptr) {
        state.SkipWithError("shared grids folder absent");
        return;
    }
    const std::vector<coordinate_point>& in = forward ? c->source : c->target;
    std::vector<vertex> out(in.size());
    for (auto _ : state) {
        // The time covers the returned coordinate_point and the reading of its position as well as
        // the shift, and the direction is tested for each point.
        for (std::size_t i = 0; i < in.size(); ++i)
            out[i] = (forward ? c->op->forward(in[i]) : c->op->reverse(in[i])).position();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}

// Strips the points down to bare coordinates for PROJ's arrays.
std::vector<vertex> positions(const std::vector<coordinate_point>& points)
{
    std::vector<vertex> out;
    out.reserve(points.size());
    for (const coordinate_point& p : points)
        out.push_back(p.position());
    return out;
}

void proj_ntv2(benchmark::State& state, bool forward)
{
    ntv2_case* c = ntv2();
    if (c == nullptr) {
        state.SkipWithError("shared grids folder absent");
        return;
    }
    const proj_bench::proj_transform pj(c->folder, "+proj=hgridshift +grids=ntf_r93.gsb");
    if (!proj_bench::created_or_skip(state, pj, "PROJ could not open the grid"))
        return;
    // The positions are extracted before proj_arrays starts its loop, so the extraction is not
    // timed.
    proj_arrays(state, pj.get(), forward ? PJ_FWD : PJ_INV, positions(forward ? c->source : c->target));
}

void print_ntv2_differences()
{
    ntv2_case* c = ntv2();
    if (c == nullptr)
        return;
    const proj_bench::proj_transform pj(c->folder, "+proj=hgridshift +grids=ntf_r93.gsb");
    if (!pj.valid())
        return;
    double worst_forward = 0, worst_reverse = 0;
    for (std::size_t i = 0; i < c->source.size(); i += 97) {
        const vertex s = c->source[i].position(), t = c->target[i].position();
        PJ_COORD theirs = proj_trans(pj.get(), PJ_FWD, proj_coord(s.x, s.y, 0, 0));
        // The worst value is kept per axis in radians and turned into metres only when printed. No
        // cosine is applied here, so a longitude difference counts as if it lay on the equator,
        // which makes the figure an upper bound for that axis.
        worst_forward = std::max({worst_forward, std::fabs(t.x - theirs.lp.lam), std::fabs(t.y - theirs.lp.phi)});
        // Starts from the same target point that is handed to PROJ's inverse below.
        const vertex back = c->op->reverse(c->target[i]).position();
        theirs = proj_trans(pj.get(), PJ_INV, proj_coord(t.x, t.y, 0, 0));
        worst_reverse = std::max({worst_reverse, std::fabs(back.x - theirs.lp.lam), std::fabs(back.y - theirs.lp.phi)});
    }
    std::printf("NTv2: largest difference to PROJ forward %.3g m, reverse %.3g m\n", worst_forward * 6.4e6,
                worst_reverse * 6.4e6);
}

void BM_Geo2Ntv2Forward(benchmark::State& s) { geo2_ntv2(s, true); }
void BM_ProjNtv2Forward(benchmark::State& s) { proj_ntv2(s, true); }
void BM_Geo2Ntv2Reverse(benchmark::State& s) { geo2_ntv2(s, false); }
void BM_ProjNtv2Reverse(benchmark::State& s) { proj_ntv2(s, false); }

// --- one whole conversion through the coordinate manager ---------------------------

const char* const kEd50Utm31 =
    R"(PROJCS["ED50 / UTM zone 31N",GEOGCS["ED50",DATUM["European_Datum_1950",)"
    R"(SPHEROID["International 1924",6378388,297],TOWGS84[-89.5,-93.8,-123.1,0,0,0.156,1.2]],)"
    R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],)"
    R"(PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],)"
    R"(PARAMETER["false_easting",500000],PARAMETER["false_northing",0],UNIT["metre",1]])";
// Only PROJ reads this text; the manager is asked for WGS 84 by name.
const char* const kWgs84 =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],)"
    R"(UNIT["degree",0.0174532925199433]])";

struct manager_case {
    coordinate_manager m;
    conversion_request request;
    std::vector<vertex> points;  // degrees
    // Turns true only when both the WKT was read and the request was made; the geo2 benchmark and
    // the comparison check it before they convert.
    bool ok = false;
};

manager_case& manager()
{
    static manager_case c = [] {
        manager_case made;
        wkt::wkt_reader reader;
        // The steps depend on each other: the reader fills the manager from the WKT, build() then
        // prepares it, and only after that is the request made by name. If the reading fails, the
        // other two are left out.
        made.ok = reader.create_survey_crs(wkt::wkt_object(kEd50Utm31), made.m, true);
        if (made.ok) {
            made.m.build();
            made.ok = made.m.make_request_by_names(made.request, "WGS 84", 0x0212, "ED50", 0x1014);
        }
        if (!made.ok)
            std::fprintf(stderr, "coordinate manager: %s\n", reader.message().c_str());
        // Made even when the setup failed, because the PROJ benchmark takes these points without
        // looking at ok.
        made.points = geographic(-0.5, 6.5, 40, 62, 4);
        // The generator returns radians, but this case works in the degrees that both WKT texts
        // declare, so the factor is taken out again.
        for (vertex& v : made.points)
            v = {v.x / kDeg, v.y / kDeg, 0};
        return made;
    }();
    return c;
}

void BM_Geo2ManagerWgs84ToEd50Utm(benchmark::State& state)
{
    manager_case& c = manager();
    if (!c.ok) {
        state.SkipWithError("the coordinate manager did not build from the WKT");
        return;
    }
    std::vector<vertex> out(c.points.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < c.points.size(); ++i)
            c.m.convert(out[i], c.points[i], c.request);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(c.points.size()));
}

void BM_ProjCrsToCrsWgs84ToEd50Utm(benchmark::State& state)
{
    const auto pj = proj_bench::proj_transform::between(kWgs84, kEd50Utm31);
    if (!proj_bench::created_or_skip(state, pj, "PROJ cannot create the pipeline"))
        return;
    // Forward means from the first system to the second, here from WGS 84 to ED50 / UTM. The
    // points go in as longitude, latitude in degrees, without conversion.
    proj_arrays(state, pj.get(), PJ_FWD, manager().points);
}

void print_manager_difference()
{
    manager_case& c = manager();
    const auto pj = proj_bench::proj_transform::between(kWgs84, kEd50Utm31);
    if (!c.ok || !pj.valid())
        return;
    double worst = 0;
    for (std::size_t i = 0; i < c.points.size(); i += 97) {
        vertex ours{};
        c.m.convert(ours, c.points[i], c.request);
        const PJ_COORD theirs = proj_trans(pj.get(), PJ_FWD, proj_coord(c.points[i].x, c.points[i].y, 0, 0));
        // Both results are in metres on the UTM grid, so the plain distance between them needs no
        // scaling.
        worst = std::max(worst, std::hypot(ours.x - theirs.xy.x, ours.y - theirs.xy.y));
    }
    std::printf("coordinate manager: largest difference to PROJ %.3g m\n", worst);
}

// Receives one value per repetition and needs at least one, since it dereferences the smallest
// element.
double smallest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

// The min row appears only when a benchmark is repeated; a single repetition yields no statistics.
// Registration runs none of the setup, which waits for the first use of each case.
BENCHMARK(BM_Geo2TmForward)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);
BENCHMARK(BM_ProjTmForward)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);
BENCHMARK(BM_Geo2TmReverse)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);
BENCHMARK(BM_ProjTmReverse)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);
BENCHMARK(BM_Geo2LccForward)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);
BENCHMARK(BM_ProjLccForward)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);
BENCHMARK(BM_Geo2LccReverse)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);
BENCHMARK(BM_ProjLccReverse)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);
BENCHMARK(BM_Geo2Ntv2Forward)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);
BENCHMARK(BM_ProjNtv2Forward)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);
BENCHMARK(BM_Geo2Ntv2Reverse)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);
BENCHMARK(BM_ProjNtv2Reverse)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);
BENCHMARK(BM_Geo2ManagerWgs84ToEd50Utm)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);
BENCHMARK(BM_ProjCrsToCrsWgs84ToEd50Utm)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);

int main(int argc, char** argv)
{
    // The comparisons run before the arguments are read, so they are printed whatever filter is
    // given. They also build the NTv2 and manager cases, which the benchmarks then find ready; the
    // projections' grid points are still made by the first reverse benchmark.
    print_projection_differences("TM", utm31());
    print_projection_differences("LCC", lcc2sp());
    print_ntv2_differences();
    print_manager_difference();
    benchmark::Initialize(&argc, argv);
    // An unknown option ends the program with 1 before anything is timed, so a misspelt flag does
    // not pass unnoticed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

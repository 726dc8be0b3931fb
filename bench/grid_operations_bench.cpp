// Per-point cost of the grid operations and local grids: the NTv2 position
// operation forward and reverse on ntf_r93.gsb, the height operation and a
// vertical datum operation over egm96_15_downsampled.gtx, beside PROJ's
// hgridshift (and its inverse) and vgridshift on the same points and files;
// local_grid and reverse_local_grid beside a plain loop of the same formula.
// Counters give the largest difference to PROJ (arc-seconds for positions,
// metres for heights).
#include <benchmark/benchmark.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "bench/proj_transform.h"
#include "geo2/base/settings.h"
#include "geo2/engine/operations/fixed_shift_operation.h"
#include "geo2/engine/operations/grid_height_operation.h"
#include "geo2/engine/operations/grid_position_operation.h"
#include "geo2/engine/operations/local_grid.h"
#include "geo2/engine/operations/vertical_datum_operation.h"

namespace {

namespace fs = boost::filesystem;
using namespace Zav::geo2;
// Radians per degree, π/180.
constexpr double kDegree = 0.017453292519943295;
// Turns radians into arc-seconds by multiplication: a difference of 1e-6 rad becomes about 0.206.
constexpr double kArcSeconds = 3600 / kDegree;
constexpr int kPoints = 10000;

// Looks for the grids folder first under ZAV_SHARED_DATA, then under shared/data in the source
// folder and each of its parents. A variable that is set but has no grids folder falls through to
// the second search. The result ends in a slash, which use_grids depends on; nullopt means that
// neither search succeeded.
std::optional<std::string> grids_folder()
{
    if (const char* env = std::getenv("ZAV_SHARED_DATA"))
        if (fs::exists(fs::path(env) / "grids")) return (fs::path(env) / "grids").generic_string() + "/";
    for (fs::path p = fs::absolute(ZAV_SOURCE_DIR); !p.empty(); p = p.parent_path()) {
        if (fs::exists(p / "shared/data/grids")) return (p / "shared/data/grids").generic_string() + "/";
        // A root may be its own parent, depending on the library's rules; without this test the
        // loop would then never end.
        if (p == p.parent_path()) break;
    }
    return std::nullopt;
}

void use_grids(const std::string& folder)
{
    // With the trailing slash, the first parent_path strips just the slash and the second strips
    // grids: /x/data/grids/ becomes /x/data/grids, then /x/data. Without the slash the location
    // would end up one level too high.
    settings::set_locations({{1, fs::path(folder).parent_path().parent_path().generic_string() + "/"}});
    settings::set_directories({{2, "grids/"}});
}

// Takes the box as west, south, east, north in degrees and returns radians, with h as the height
// of every point. The seed is fixed and the generator local, so calls with the same box give the
// same positions, which lets separate benchmarks be compared.
std::vector<coordinate_point> random_points(double w, double s, double e, double n, double h)
{
    std::mt19937 random(59);
    std::uniform_real_distribution<double> x(w, e), y(s, n);
    std::vector<coordinate_point> points;
    for (int i = 0; i < kPoints; ++i)
        points.emplace_back("", -1, 0x0112, vertex{x(random) * kDegree, y(random) * kDegree, h});
    return points;
}

using proj_bench::proj_transform;

// One point through PROJ's step, as a vertex.
vertex run(const proj_transform& step, const vertex& v, PJ_DIRECTION direction)
{
    PJ_COORD c = proj_coord(v.x, v.y, v.z, 0);
    c = proj_trans(step.get(), direction, c);
    return {c.xyz.x, c.xyz.y, c.xyz.z};
}

// Ntf_r93 inside France; egm96 anywhere but the last column.
const double kFrance[] = {-4.5, 41.5, 9.5, 51};
const double kWorld[] = {-170, -80, 170, 80};

// --- position operation ----------------------------------------------------------

void position_case(benchmark::State& state, bool forward)
{
    const auto folder = grids_folder();
    if (!folder) {
        state.SkipWithError("shared grids folder absent");
        return;
    }
    // The operation is given a file name without a folder, so the settings must lead to the grids
    // before it is created.
    use_grids(*folder);
    grid_position_operation op(0x0212, 0, -1, "ntv2", {1, 1, 1}, 0, "ntf_r93.gsb", "");
    auto points = random_points(kFrance[0], kFrance[1], kFrance[2], kFrance[3], 0);
    // Reverse needs points in the target system. Shifting them forward first, untimed, means that
    // reverse leads back towards the original positions inside the box.
    if (!forward)
        for (auto& p : points) p = op.forward(p);
    std::vector<vertex> out(points.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i)
            out[i] = (forward ? op.forward(points[i]) : op.reverse(points[i])).position();
        benchmark::DoNotOptimize(out.data());
    }
    // Each iteration handles 10000 points; counting them makes the report show a rate per point,
    // comparable with the PROJ cases.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    // PROJ is only needed for the comparison here. If the step cannot be created, the timing
    // stands and the counter is left out.
    const proj_transform step(*folder, "+proj=hgridshift +grids=ntf_r93.gsb");
    if (step.valid()) {
        double most = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const vertex theirs = run(step, points[i].position(), forward ? PJ_FWD : PJ_INV);
            // Points that either side could not convert are left out; one HUGE_VAL would otherwise
            // become the maximum and hide the real differences.
            if (theirs.x == HUGE_VAL || std::isnan(out[i].x)) continue;
            // Longitude and latitude differences are both taken as angles. The longitude part is
            // not reduced by the cosine of the latitude, so it overstates the distance on the
            // ground.
            most = std::max({most, std::fabs(theirs.x - out[i].x) * kArcSeconds, std::fabs(theirs.y - out[i].y) * kArcSeconds});
        }
        state.counters["max_diff_to_proj_arcsec"] = most;
    }
}

void BM_PositionForward(benchmark::State& state) { position_case(state, true); }
void BM_PositionReverse(benchmark::State& state) { position_case(state, false); }
BENCHMARK(BM_PositionForward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionReverse)->Unit(benchmark::kMillisecond);

// The PROJ counterpart of position_case and height_case. Here PROJ is what is being timed, so a
// step that cannot be created skips the benchmark instead of dropping a counter.
void proj_case(benchmark::State& state, const std::string& definition, const double* box, PJ_DIRECTION direction)
{
    const auto folder = grids_folder();
    if (!folder) {
        state.SkipWithError("shared grids folder absent");
        return;
    }
    const proj_transform step(*folder, definition);
    if (!proj_bench::created_or_skip(state, step, "PROJ could not open the grid"))
        return;
    const auto points = random_points(box[0], box[1], box[2], box[3], 100);
    std::vector<vertex> out(points.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i) out[i] = run(step, points[i].position(), direction);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}

void BM_ProjHgridshift(benchmark::State& state) { proj_case(state, "+proj=hgridshift +grids=ntf_r93.gsb", kFrance, PJ_FWD); }
void BM_ProjHgridshiftInverse(benchmark::State& state)
{
    proj_case(state, "+proj=hgridshift +grids=ntf_r93.gsb", kFrance, PJ_INV);
}
void BM_ProjVgridshift(benchmark::State& state)
{
    // The multiplier is given explicitly because PROJ's default for vgridshift is -1; height_case
    // uses the same definition for its comparison.
    proj_case(state, "+proj=vgridshift +grids=egm96_15_downsampled.gtx +multiplier=1", kWorld, PJ_FWD);
}
BENCHMARK(BM_ProjHgridshift)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjHgridshiftInverse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjVgridshift)->Unit(benchmark::kMillisecond);

// --- heights ------------------------------------------------------------------------

void height_case(benchmark::State& state, bool through_vertical_datum)
{
    const auto folder = grids_folder();
    if (!folder) {
        state.SkipWithError("shared grids folder absent");
        return;
    }
    use_grids(*folder);
    grid_height_operation geoid(0x0212, 0, -1, "gtx", {1, 1, 1}, 0, "egm96_15_downsampled.gtx");
    // The datum operation receives a plain pointer to geoid. Declaring geoid first means it is
    // destroyed last, so the pointer stays valid throughout.
    vertical_datum_operation datum(std::vector<const operation*>{&geoid});
    const auto points = random_points(kWorld[0], kWorld[1], kWorld[2], kWorld[3], 100);
    std::vector<vertex> out(points.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i)
            out[i] = (through_vertical_datum ? datum.forward(points[i]) : geoid.forward(points[i])).position();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    const proj_transform step(*folder, "+proj=vgridshift +grids=egm96_15_downsampled.gtx +multiplier=1");
    if (step.valid()) {
        double most = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const vertex theirs = run(step, points[i].position(), PJ_FWD);
            if (theirs.z == HUGE_VAL || std::isnan(out[i].z)) continue;
            // Both give h − N, whichever sign convention the step uses.
            const double ours_n = points[i].position().z - out[i].z;
            const double their_n = std::fabs(theirs.z - points[i].position().z);
            // Comparing magnitudes cancels the sign: from h = 100, a result of 60 here and 140
            // from PROJ both mean 40, a difference of 0.
            most = std::max(most, std::fabs(std::fabs(ours_n) - their_n));
        }
        state.counters["max_diff_to_proj_m"] = most;
    }
}

void BM_HeightOperation(benchmark::State& state) { height_case(state, false); }
void BM_VerticalDatumOperation(benchmark::State& state) { height_case(state, true); }
BENCHMARK(BM_HeightOperation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerticalDatumOperation)->Unit(benchmark::kMillisecond);

// --- local grids -----------------------------------------------------------------------

std::vector<vertex> map_points()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> e(400000, 500000), n(5700000, 5800000);
    std::vector<vertex> points(kPoints);
    for (auto& p : points) p = {e(random), n(random), 10};
    return points;
}

// Being a template, this calls apply on the concrete grid type, so one loop serves both
// directions. The grid may be a temporary, as it lives until the call returns.
template <class Grid>
void grid_case(benchmark::State& state, const Grid& grid)
{
    const auto points = map_points();
    std::vector<vertex> out(points.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i) grid.apply(out[i], points[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}

// The origin lies north of all the map points, whose northings end at 5800000, so dn is negative
// throughout, while de takes both signs.
const vertex kOrigin{438129.87, 5827554.372, 0};

void BM_LocalGrid(benchmark::State& state) { grid_case(state, local_grid(kOrigin, vertex{0.08, 0.16, 1}, 0.35)); }
void BM_ReverseLocalGrid(benchmark::State& state)
{
    grid_case(state, reverse_local_grid(kOrigin, vertex{0.08, 0.16, 1}, 0.35));
}

// The forward formula written out, with the sine and cosine kept.
void BM_PlainLoop(benchmark::State& state)
{
    const auto points = map_points();
    std::vector<vertex> out(points.size());
    // These must equal the rotation and scales given to local_grid above, or the two benchmarks no
    // longer compute the same thing. The third scale is 1 and so does not appear in the formula.
    const double c = std::cos(0.35), s = std::sin(0.35), sx = 0.08, sy = 0.16;
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double de = points[i].x - kOrigin.x, dn = points[i].y - kOrigin.y;
            // Moves to the origin, rotates, then scales each axis. For de = 100 and dn = 0 this
            // gives x = 93.94 · 0.08 = 7.51 and y = 34.29 · 0.16 = 5.49. Since the scales differ,
            // scaling before the rotation would give another result.
            out[i] = {(c * de - s * dn) * sx, (c * dn + s * de) * sy, points[i].z - kOrigin.z};
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_LocalGrid);
BENCHMARK(BM_ReverseLocalGrid);
BENCHMARK(BM_PlainLoop);

}  // namespace

BENCHMARK_MAIN();

// Per-point prepare + apply of the grid shifts: bilinear and spline on the
// public test grids read whole (EGM96 heights, BETA2007 and ntf_r93
// positions) beside PROJ's vgridshift/hgridshift on the same points and
// files, and a synthetic height grid above the memory budget served window by
// window along a survey-line walk and at random points. Counters report the
// largest difference to PROJ, window reloads per 1000 points and the cache's
// peak bytes against (2h + 1)² values and the loader's budget.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "bench/proj_transform.h"
#include "geo2/base/settings.h"
#include "geo2/engine/loaders/grid_2d_loader.h"
#include "geo2/engine/models/grid_height_shift.h"
#include "geo2/engine/models/grid_position_shift.h"
#include "geo2/engine/loaders/gtx_loader.h"
#include "geo2/engine/loaders/loader_registry.h"

namespace {

namespace fs = boost::filesystem;
using Zav::geo2::grid_height_shift;
using Zav::geo2::grid_position_shift;
using Zav::geo2::settings;
using Zav::geo2::vertex;
// Vertices hold longitude and latitude in radians, so boxes given in degrees are multiplied by
// this; 3600 / kDegree, about 206265, goes from radians to arc seconds.
constexpr double kDegree = 0.017453292519943295;
// Each benchmark iteration runs the whole set, so a reported time covers 10000 points, not one.
constexpr int kPoints = 10000;

// The shared grids folder: $ZAV_SHARED_DATA/grids, else "shared/data/grids"
// beside the source tree or one of its parents.
std::optional<std::string> grids_folder()
{
    // The variable wins only if its folder really holds a "grids" subfolder; otherwise the search
    // below still runs.
    if (const char* env = std::getenv("ZAV_SHARED_DATA"))
        if (fs::exists(fs::path(env) / "grids")) return (fs::path(env) / "grids").generic_string() + "/";
    // Tries the source directory first, then each parent in turn, so the nearest
    // "shared/data/grids" is taken.
    for (fs::path p = fs::absolute(ZAV_SOURCE_DIR); !p.empty(); p = p.parent_path()) {
        if (fs::exists(p / "shared/data/grids")) return (p / "shared/data/grids").generic_string() + "/";
        // A root that is its own parent would keep the loop going for ever, since the path would
        // never become empty.
        if (p == p.parent_path()) break;
    }
    return std::nullopt;
}

// `folder` ends in "grids/": its parent is the model location.
void use_grids(const std::string& folder, const char* budget_mb)
{
    // The first parent_path only drops the trailing slash, the second drops "grids":
    // "/data/grids/" becomes "/data/grids", then "/data", and the slash is put back.
    settings::set_locations({{1, fs::path(folder).parent_path().parent_path().generic_string() + "/"}});
    settings::set_directories({{2, "grids/"}});
    settings::set_value("geoid_max_size_mb", budget_mb);
    settings::set_value("grid_dynamic_cell_edge", "16");
}

// The box is in degrees, the points in radians with height 0. A fixed seed yields the same points
// on each call, which lets BM_RealGrid and BM_ProjRealGrid time identical input without sharing a
// vector.
std::vector<vertex> random_points(double w, double s, double e, double n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(w, e), y(s, n);
    std::vector<vertex> points(kPoints);
    for (auto& p : points) p = {x(random) * kDegree, y(random) * kDegree, 0};
    return points;
}

using proj_bench::proj_transform;

// ours: prepare + apply per point; the answers kept for the comparison.
template <class Shift>
std::vector<vertex> run_ours(benchmark::State& state, Shift& shift, const std::vector<vertex>& points)
{
    std::vector<vertex> out(points.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            // A copy is handed to prepare and apply, so the input set stays unchanged for the next
            // iteration and for the later subtraction in largest_difference.
            vertex p = points[i];
            // The lock is held from prepare to the end of the loop body, so apply works on the
            // cache that prepare left. Taking it once per point is part of the measured time.
            auto lock = shift.cache_lock();
            // NaN marks a point without an answer, either because prepare returned false or
            // because apply threw undefined_result; largest_difference skips such points by
            // testing x.
            out[i] = {NAN, NAN, NAN};
            if (!shift.prepare(p, 0x0112)) continue;
            try {
                shift.apply(out[i], p);
            } catch (const Zav::geo2::undefined_result&) {
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    return out;
}

// The largest difference of the corrections (in metres for heights, arc
// seconds for positions); PROJ's forward direction may have either sign, so
// the magnitudes are compared.
double largest_difference(const std::vector<vertex>& points, const std::vector<vertex>& ours,
                          const std::vector<vertex>& theirs, bool heights)
{
    // The result is also 0 when no point had an answer on both sides.
    double most = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // PROJ reports a failed transformation as HUGE_VAL; letting it through would make the
        // maximum infinite.
        if (std::isnan(ours[i].x) || std::isnan(theirs[i].x) || theirs[i].x == HUGE_VAL) continue;
        if (heights) {
            // Compares the sizes of the two corrections: with input height 0, ours +45.20 and
            // theirs -45.19 give 0.01 m, not 90.39 m.
            most = std::max(most, std::fabs(std::fabs(ours[i].z - points[i].z) - std::fabs(theirs[i].z - points[i].z)));
        } else {
            // The differences are angles in radians, so 1e-9 becomes about 0.0002 arc seconds.
            // Longitude is not scaled by the cosine of the latitude.
            const double sec = 3600 / kDegree;
            most = std::max(most, std::fabs(std::fabs(ours[i].x - points[i].x) - std::fabs(theirs[i].x - points[i].x)) * sec);
            most = std::max(most, std::fabs(std::fabs(ours[i].y - points[i].y) - std::fabs(theirs[i].y - points[i].y)) * sec);
        }
    }
    return most;
}

// The PROJ counterpart of run_ours: copying into and out of PJ_COORD is timed along with
// proj_trans.
std::vector<vertex> run_proj(benchmark::State& state, const proj_transform& step, const std::vector<vertex>& points)
{
    std::vector<vertex> out(points.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            PJ_COORD c = proj_coord(points[i].x, points[i].y, points[i].z, 0);
            c = proj_trans(step.get(), PJ_FWD, c);
            out[i] = {c.xyz.x, c.xyz.y, c.xyz.z};
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    return out;
}

struct real_case {
    const char* file;
    bool heights;
    double w, s, e, n;  // degrees, inside the grid
};
// The first benchmark argument indexes this table, so a new row also needs the argument lists of
// both real-grid benchmarks extended.
const real_case kCases[] = {
    {"egm96_15_downsampled.gtx", true, -170, -80, 170, 80},
    {"BETA2007.gsb", false, 6.5, 47.5, 14.5, 54.5},
    {"ntf_r93.gsb", false, -4.5, 41.5, 9.5, 51},
};

// The first argument picks the row of kCases, the second is passed on as the interpolation mode.
// Heights and positions need different loaders and shift classes, but both go through run_ours.
void BM_RealGrid(benchmark::State& state)
{
    const auto folder = grids_folder();
    const real_case& c = kCases[state.range(0)];
    if (!folder) {
        state.SkipWithError("shared grids folder absent");
        return;
    }
    // The loaders below are given bare file names, so the folder has to be in the settings before
    // they are set up.
    use_grids(*folder, "10");
    const auto points = random_points(c.w, c.s, c.e, c.n, 59);
    std::vector<vertex> ours;
    if (c.heights) {
        auto loader = Zav::geo2::loader_registry::clone_grid_loader("gtx");
        loader->set_file(c.file);
        loader->set_value_settings(0x02F0, {1, 1, 1}, 0);
        grid_height_shift shift(*loader);
        shift.set_interpolation_mode(static_cast<int>(state.range(1)));
        shift.set_fallback_mode(0);
        ours = run_ours(state, shift, points);
    } else {
        Zav::geo2::grid_2d_loader holder;
        holder.create("ntv2", c.file);
        holder.initialize(0x021F, {1, 1, 1}, 0);
        grid_position_shift shift(holder);
        shift.set_interpolation_mode(static_cast<int>(state.range(1)));
        shift.set_fallback_mode(0);
        ours = run_ours(state, shift, points);
    }
    // Gives for example "+proj=hgridshift +grids=BETA2007.gsb"; the folder is passed separately.
    const proj_transform step(*folder, std::string(c.heights ? "+proj=vgridshift" : "+proj=hgridshift") + " +grids=" + c.file);
    // The comparison runs after the timed loop and adds nothing to the reported time. If PROJ
    // cannot build the step, the timing stays and only the counter is absent.
    if (step.valid()) {
        std::vector<vertex> theirs(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            PJ_COORD pc = proj_coord(points[i].x, points[i].y, points[i].z, 0);
            pc = proj_trans(step.get(), PJ_FWD, pc);
            theirs[i] = {pc.xyz.x, pc.xyz.y, pc.xyz.z};
        }
        state.counters["max_diff_to_proj"] = largest_difference(points, ours, theirs, c.heights);
    }
    state.SetLabel(c.file);
}
// Three files times two interpolation modes make six runs.
BENCHMARK(BM_RealGrid)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_ProjRealGrid(benchmark::State& state)
{
    const auto folder = grids_folder();
    const real_case& c = kCases[state.range(0)];
    if (!folder) {
        state.SkipWithError("shared grids folder absent");
        return;
    }
    const auto points = random_points(c.w, c.s, c.e, c.n, 59);
    const proj_transform step(*folder, std::string(c.heights ? "+proj=vgridshift" : "+proj=hgridshift") + " +grids=" + c.file);
    if (!proj_bench::created_or_skip(state, step, "PROJ could not open the grid"))
        return;
    run_proj(state, step, points);
    state.SetLabel(c.file);
}
BENCHMARK(BM_ProjRealGrid)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A 2000 × 1000 float GTX (8 MB) with a 1 MB budget: windowed.
struct synthetic_gtx {
    // Each % becomes a random hexadecimal digit, so two runs at the same time get separate
    // folders.
    fs::path root = fs::temp_directory_path() / fs::unique_path("zav-grid-shift-bench-%%%%%%%%");
    synthetic_gtx()
    {
        fs::create_directories(root / "grids");
        std::string out;
        // Appends the bytes of a value from last to first, which turns a little-endian host's
        // layout into the big-endian one of GTX: 1000 lies in memory as E8 03 00 00 and is written
        // as 00 00 03 E8.
        const auto put_be = [&out](const void* v, std::size_t n) {
            const char* b = static_cast<const char*>(v);
            for (std::size_t i = n; i-- > 0;) out.push_back(b[i]);
        };
        // With 1000 rows and 2000 columns at 0.01 degrees, the nodes span latitude 0 to 9.99 and
        // longitude 0 to 19.99. The header takes 4 * 8 + 2 * 4 = 40 bytes.
        const double header[4] = {0.0, 0.0, 0.01, 0.01};  // lat min, lon min, steps (degrees)
        for (double h : header) put_be(&h, 8);
        const std::uint32_t rows = 1000, columns = 2000;
        put_be(&rows, 4);
        put_be(&columns, 4);
        // Rows go from south to north and columns from west to east, the GTX order. The heights
        // vary smoothly between 22 and 38.
        for (std::uint32_t r = 0; r < rows; ++r)
            for (std::uint32_t c = 0; c < columns; ++c) {
                const float v = static_cast<float>(30 + 5 * std::sin(c * 0.01) + 3 * std::cos(r * 0.013));
                put_be(&v, 4);
            }
        std::FILE* f = std::fopen((root / "grids" / "synthetic.gtx").string().c_str(), "wb");
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
    }
    // The only instance is a function static, so the folder goes away at normal program exit,
    // after the last benchmark that reads it.
    ~synthetic_gtx() { fs::remove_all(root); }
};

void BM_Windowed(benchmark::State& state)
{
    // The library may call this function several times while it looks for an iteration count;
    // being static, the file is written once and serves both arguments.
    static synthetic_gtx file;
    use_grids((file.root / "grids").generic_string() + "/", "1");
    // A fresh loader reads the 1 MB budget; a registry clone would copy the
    // prototype's.
    auto loader = std::make_unique<Zav::geo2::gtx_loader>();
    loader->set_file("synthetic.gtx");
    loader->set_value_settings(0x02F0, {1, 1, 1}, 0);
    grid_height_shift shift(*loader);
    std::vector<vertex> points;
    // The walk ends near longitude 18.5 and latitude 9.0, still inside the grid. A step of 0.0018
    // degrees puts five or six points in each 0.01 degree column, so neighbouring points mostly
    // share a window.
    if (state.range(0) == 0) {
        for (int i = 0; i < kPoints; ++i)  // a survey line: small steps across the grid
            points.push_back({(0.5 + i * 0.0018) * kDegree, (2 + i * 0.0007) * kDegree, 0});
    } else {
        // The box ends 0.09 degrees short of the last nodes in the north and east.
        points = random_points(0, 0, 19.9, 9.9, 7);
    }
    std::size_t reloads = 0, peak = 0, answered = 0;
    // NaN differs from every number, so the first prepared point counts as a reload. Both values
    // live across iterations, so the jump from the last point back to the first is counted too
    // when it changes the window.
    double west = NAN, south = NAN;
    for (auto _ : state) {
        for (const auto& q : points) {
            vertex p = q;
            auto lock = shift.cache_lock();
            if (!shift.prepare(p, 0x0112)) continue;
            // A window is recognised by its south-west corner; a changed corner after prepare
            // means other values were loaded.
            if (shift.west() != west || shift.south() != south) {
                ++reloads;
                west = shift.west();
                south = shift.south();
            }
            // Capacity rather than size, because it is the memory the vector really holds.
            peak = std::max(peak, shift.cached_grid().values().capacity() * sizeof(shift.cached_grid().values()[0]));
            vertex out;
            try {
                shift.apply(out, p);
                ++answered;
            } catch (const Zav::geo2::undefined_result&) {
            }
        }
    }
    // The counts above add up over all iterations, so they are divided by all points run: 20
    // reloads in 10000 points give 2 per 1000. Points that prepare refuses stay in the total.
    const double total = static_cast<double>(state.iterations()) * points.size();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    state.counters["reloads_per_1000"] = reloads * 1000.0 / total;
    state.counters["answered_share"] = answered / total;
    // A window reaches h nodes to each side of its centre: h = 128 would give 257 * 257 values, or
    // 528392 bytes as doubles, to hold against cache_peak_bytes.
    const unsigned h = shift.loader()->window_half_edge();
    state.counters["cache_peak_bytes"] = static_cast<double>(peak);
    state.counters["window_bytes"] = static_cast<double>((2 * h + 1) * (2 * h + 1) * sizeof(double));
    state.counters["loader_budget_bytes"] = static_cast<double>(shift.loader()->memory_budget());
    state.SetLabel(state.range(0) == 0 ? "walk" : "random");
}
BENCHMARK(BM_Windowed)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

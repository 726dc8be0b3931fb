// The legacy datum shifts per point: CNadConGrid::Forward on the conus grid
// (converted from ../shared/data/grids/conus to a .las/.los pair) beside
// PROJ's hgridshift on the same file; CEastNorthGrid::Apply (eight values read
// from the files per call) beside a bilinear over the same values in memory;
// a seven-parameter GeographicToGeographic beside PROJ's pipeline of cart,
// helmert and cart inverse; and CNTv2GridFile::Forward on ntf_r93.gsb beside
// the newer library's grid shift alone and PROJ's hgridshift on the same
// file. Same points for each group.
#include <benchmark/benchmark.h>
#include <proj.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/proj_transform.h"
#include "geo2/engine/models/shift_presets.h"
#include "geo2/engine/models/grid_position_shift.h"
#include "geo2/engine/operations/grid_position_operation.h"
#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "legacy_geodesy/datum_shifts/east_north_grid.h"
#include "legacy_geodesy/datum_shifts/nadcon_grid.h"
#include "legacy_geodesy/datum_shifts/ntv2_shift.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/numeric_helpers.h"
#include "tests/legacy_geodesy/datum_shifts/grid_fixtures.h"

namespace {

namespace fs = std::filesystem;
// One benchmark iteration is a full pass over this many points, so the loops report iterations
// times kPoints as items to get a rate per point.
constexpr std::size_t kPoints = 10'000;
constexpr double kDeg = std::numbers::pi / 180;

// The environment variable wins and is taken as given. Without it the search climbs from the
// source folder: /a/b tries /a/b/shared/data, then /a/shared/data. It stops at the root, whose
// parent is itself, and an empty result makes the benchmarks that need the files skip.
std::optional<fs::path> SharedData()
{
    if (const char* env = std::getenv("ZAV_SHARED_DATA"))
        return fs::path(env);
    for (fs::path p = fs::path(ZAV_SOURCE_DIR); !p.empty() && p != p.parent_path(); p = p.parent_path())
        if (fs::is_directory(p / "shared" / "data"))
            return p / "shared" / "data";
    return std::nullopt;
}

// A scratch folder, current while the program runs (the model folder 22),
// removed at exit.
struct ScratchFolder {
    // The process id keeps two runs at the same time from sharing, and deleting, one folder.
    fs::path path = fs::temp_directory_path() / ("zav-legacy-shift-bench-" + std::to_string(::getpid()));
    ScratchFolder()
    {
        fs::create_directories(path / "Shift");
        fs::create_directories(path / "NadCon");
        // Changes the working directory of the whole process, so relative paths used after this
        // point resolve inside the scratch folder. The legacy grid classes below are given bare
        // names, with their files placed in "Shift".
        fs::current_path(path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        // Steps out of the folder before deleting it, as some systems refuse to remove the current
        // directory. The error_code overloads keep a failure from throwing out of the destructor.
        fs::current_path(fs::temp_directory_path(), ignored);
        fs::remove_all(path, ignored);
    }
};

const fs::path& Scratch()
{
    // Objects that call Scratch() while they are being built finish after this one, so at exit
    // they are destroyed first and the folder goes last.
    static const ScratchFolder folder;
    return folder.path;
}

// The bounds come as west, east, south, north, and each pair is x then y, or longitude then
// latitude. The seed is fixed per caller, so a group sees the same points on both sides.
std::vector<std::pair<double, double>> RandomPoints(double w, double e, double s, double n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(w, e), y(s, n);
    std::vector<std::pair<double, double>> points(kPoints);
    for (auto& p : points)
        p = {x(random), y(random)};
    return points;
}

// --- NADCON ------------------------------------------------------------------

struct Conus {
    CNadConGrid grid;
    // Initialised before the constructor body, so the points exist even when the grid could not be
    // loaded.
    std::vector<std::pair<double, double>> points = RandomPoints(-130.0, -64.0, 21.0, 49.0, 7);  // lon, lat degrees
    std::string folder;
    bool ok = false;
    Conus()
    {
        // Leaves ok false when the data folder is not found; NadConForward then skips.
        const auto data = SharedData();
        if (!data)
            return;
        folder = (Scratch() / "NadCon").string();
        // The conversion writes the .las and .los files that LoadFiles reads, so it must come
        // first. The && stops the load when the conversion has failed.
        ok = zav_test::grids::ConvertCTable2((*data / "grids" / "conus").string(), folder, "conus") &&
             grid.LoadFiles((folder + "/conus.las").c_str(), (folder + "/conus.los").c_str(), 2);
    }
};

Conus& GetConus()
{
    static Conus conus;
    return conus;
}

void NadConForward(benchmark::State& state)
{
    Conus& c = GetConus();
    if (!c.ok)
        return state.SkipWithError("the shared grids folder is missing");
    for (auto _ : state)
        for (const auto& [lon, lat] : c.points) {
            // Forward changes its arguments in place, so it gets fresh copies. Passing the stored
            // points would shift them again on each pass and move them away from the sample.
            double phi = lat * kDeg, lambda = lon * kDeg;
            c.grid.Forward(phi, lambda);
            // The results are not used otherwise, and without this the optimiser could drop the
            // work being timed.
            benchmark::DoNotOptimize(phi);
            benchmark::DoNotOptimize(lambda);
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}
BENCHMARK(NadConForward);

// PROJ's hgridshift on `grid` (found in the shared grids folder) over
// `points` (degrees), then the largest difference from `legacy_forward` (the
// legacy grid's Forward, radians in place) on the same points, degrees.
template <class LegacyForward>
void RunProjHgridshift(benchmark::State& state, const fs::path& data, const std::string& grid, const char* failure,
                       const std::vector<std::pair<double, double>>& points, LegacyForward legacy_forward)
{
    // The folder is given to PROJ apart from the definition, so that +grids can name the file
    // without a path.
    const proj_bench::proj_transform proj((data / "grids").string(), "+proj=hgridshift +grids=" + grid);
    if (!proj_bench::created_or_skip(state, proj, failure))
        return;
    PJ* pj = proj.get();
    for (auto _ : state)
        for (const auto& [lon, lat] : points) {
            PJ_COORD c = proj_coord(lon * kDeg, lat * kDeg, 0, 0);
            c = proj_trans(pj, PJ_FWD, c);
            benchmark::DoNotOptimize(c);
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
    // The comparison runs after the timed loop has ended, so neither the second PROJ pass nor the
    // legacy calls count in the figure.
    double largest = 0.0;
    for (const auto& [lon, lat] : points) {
        PJ_COORD c = proj_trans(pj, PJ_FWD, proj_coord(lon * kDeg, lat * kDeg, 0, 0));
        double phi = lat * kDeg, lambda = lon * kDeg;
        legacy_forward(phi, lambda);
        // PROJ marks a failed transformation with HUGE_VAL. Such points are left out, since they
        // would make the maximum infinite and hide the real differences. A difference of 1e-9 rad
        // is reported as about 5.7e-8 degrees.
        if (c.lp.lam != HUGE_VAL)
            largest = std::max({largest, std::fabs(c.lp.lam - lambda) / kDeg, std::fabs(c.lp.phi - phi) / kDeg});
    }
    state.counters["max_diff_deg"] = largest;
}

void ProjHgridshiftConus(benchmark::State& state)
{
    const auto data = SharedData();
    if (!data)
        return state.SkipWithError("the shared grids folder is missing");
    // The callback takes latitude first, as the legacy Forward does, while the stored pairs have
    // longitude first.
    RunProjHgridshift(state, *data, "conus", "PROJ cannot open conus", GetConus().points,
                      [](double& phi, double& lambda) { GetConus().grid.Forward(phi, lambda); });
}
BENCHMARK(ProjHgridshiftConus);

// --- Easting/northing grid -----------------------------------------------------

struct EastNorth {
    zav_test::grids::EastNorthSpec spec;
    std::unique_ptr<CEastNorthGrid> grid;
    std::vector<float> east, north;  // the same values in memory, record order 1/1
    int columns = 0, rows = 0;
    // Stays 10 units inside the edges, so the in-memory version can read the next column and row
    // without a bounds check: 99990 falls in cell 199, whose far node is 200.
    std::vector<std::pair<double, double>> points = RandomPoints(10.0, 99990.0, 10.0, 99990.0, 11);
    EastNorth()
    {
        // 100000 / 500 makes 200 cells along each axis.
        spec.xmin = 0, spec.xmax = 100000, spec.dx = 500;
        spec.ymin = 0, spec.ymax = 100000, spec.dy = 500;
        // The values depend on the record index alone and lie between -1 and 1. That lets the same
        // functions fill both the files and the arrays in memory.
        spec.east = [](std::int64_t i) { return static_cast<float>(std::sin(i * 0.01)); };
        spec.north = [](std::int64_t i) { return static_cast<float>(std::cos(i * 0.013)); };
        Scratch();
        // The two files must exist before the grid object is made, as it opens them from the stem
        // "BENCH", to which the E and N names belong.
        zav_test::grids::WriteEastNorthPair((Scratch() / "Shift").string(), "BENCHE.bin", "BENCHN.bin", spec);
        grid = std::make_unique<CEastNorthGrid>(CString("BENCH"), -999.0, 13);
        grid->SetStorageOrder(1, 1);
        columns = grid->GetColumns();
        rows = grid->GetRows();
        // Repeats the record order of the files, so value i sits at row * columns + column, the
        // index EastNorthInMemoryBilinear computes. The cast widens the product before the
        // multiplication.
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(columns) * rows; ++i) {
            east.push_back(spec.east(i));
            north.push_back(spec.north(i));
        }
    }
};

EastNorth& GetEastNorth()
{
    static EastNorth grid;
    return grid;
}

void EastNorthApply(benchmark::State& state)
{
    EastNorth& g = GetEastNorth();
    if (g.grid->GetKind() < 0)
        return state.SkipWithError("the grid pair did not open");
    for (auto _ : state)
        for (const auto& [x, y] : g.points) {
            // Apply works in place, so the coordinates are copied first. Both its return value and
            // the new easting are kept alive for the optimiser.
            double e = x, n = y;
            benchmark::DoNotOptimize(g.grid->Apply(e, n));
            benchmark::DoNotOptimize(e);
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}
BENCHMARK(EastNorthApply);

void EastNorthInMemoryBilinear(benchmark::State& state)
{
    EastNorth& g = GetEastNorth();
    const double dx = g.spec.dx, dy = g.spec.dy;
    for (auto _ : state)
        for (const auto& [x, y] : g.points) {
            // Finds the cell and the offset within it. With 201 columns, x = 1234.5 and y = 760
            // give column 2, row 1, i00 = 203, i01 = 404, and offsets of 234.5 and 260.
            const int c = static_cast<int>(std::floor(x / dx)), r = static_cast<int>(std::floor(y / dy));
            const std::size_t i00 = static_cast<std::size_t>(r) * g.columns + c;
            const std::size_t i01 = i00 + static_cast<std::size_t>(g.columns);
            const double ex = x - c * dx, ey = y - r * dy;
            // The four corner values go in as the lower row's pair, then the upper row's. The
            // result is a shift, so it is added to the coordinate.
            const double e = x + InterpolateBilinear(g.east[i00], g.east[i00 + 1], g.east[i01], g.east[i01 + 1], ex,
                                                     dx, ey, dy);
            const double n = y + InterpolateBilinear(g.north[i00], g.north[i00 + 1], g.north[i01], g.north[i01 + 1],
                                                     ex, dx, ey, dy);
            benchmark::DoNotOptimize(e);
            benchmark::DoNotOptimize(n);
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}
BENCHMARK(EastNorthInMemoryBilinear);

// --- Seven-parameter Helmert (EPSG 1314, OSGB36 to WGS 84) -------------------

const double kHelmert[7] = {446.448, -125.157, 542.06, 0.15, 0.247, 0.842, -20.489};

const std::vector<std::pair<double, double>>& BritishPoints()
{
    static const auto points = RandomPoints(-8.0, 2.0, 49.5, 61.0, 13);
    return points;
}

void LegacyHelmertGeographic(benchmark::State& state)
{
    // Both spheroids are declared before the shift and the points that take their addresses, so
    // they outlive them.
    CSpheroid airy("Airy 1830", 6377563.396, 0.0, 299.3249646, 1.0, 1.0);
    CSpheroid wgs("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    sDatumShiftRecord record{};
    // Writes the seven values as consecutive doubles starting at kShiftDx; the scale, k = 6, lands
    // 48 bytes further on. The rest of the record stays zero from its initialiser.
    for (int k = 0; k < 7; ++k)
        WriteRecordField<double>(record.Bytes, kShiftDx + 8 * k, kHelmert[k]);
    std::unique_ptr<CDatumShift> shift(
        CreateDatumShift(1314, 0, &record, nullptr, nullptr, nullptr, &airy, &wgs, nullptr));
    CGeographicPoint in(&airy);
    CGeographicPoint out(&wgs);
    for (auto _ : state)
        for (const auto& [lon, lat] : BritishPoints()) {
            // The input point is refilled for each sample, and the height of 50 m matches the one
            // given to PROJ, so both sides do the full three-dimensional shift.
            in.SetLatitude(lat * kDeg);
            in.SetLongitude(lon * kDeg);
            in.SetHeight(50.0);
            shift->GeographicToGeographic(in, out);
            benchmark::DoNotOptimize(out.GetLatitude());
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}
BENCHMARK(LegacyHelmertGeographic);

void ProjHelmertPipeline(benchmark::State& state)
{
    // Goes from Airy geographic to geocentric, applies the Helmert shift, then returns to
    // geographic on WGS 84. PROJ wants the convention stated when rotations are given, because the
    // two conventions differ in the rotations' sign.
    const proj_bench::proj_transform proj(
        "+proj=pipeline +step +proj=cart +ellps=airy +step +proj=helmert +x=446.448 +y=-125.157 "
        "+z=542.06 +rx=0.15 +ry=0.247 +rz=0.842 +s=-20.489 +convention=position_vector "
        "+step +inv +proj=cart +ellps=WGS84");
    if (!proj_bench::created_or_skip(state, proj, "PROJ cannot build the pipeline"))
        return;
    PJ* pj = proj.get();
    for (auto _ : state)
        for (const auto& [lon, lat] : BritishPoints()) {
            PJ_COORD c = proj_coord(lon * kDeg, lat * kDeg, 50.0, 0);
            c = proj_trans(pj, PJ_FWD, c);
            benchmark::DoNotOptimize(c);
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}
BENCHMARK(ProjHelmertPipeline);

// --- NTv2 (ntf_r93.gsb through the newer library) -----------------------------

const std::vector<std::pair<double, double>>& FrenchPoints()
{
    static const auto points = RandomPoints(-4.5, 7.5, 42.5, 50.5, 86);
    return points;
}

// The shared grid linked into the scratch "Shift" folder, or null.
const CNTv2GridFile* FrenchGrid()
{
    // Runs once and keeps its result, null included, so a missing file is not looked for again on
    // later calls.
    static const std::unique_ptr<CNTv2GridFile> grid = []() -> std::unique_ptr<CNTv2GridFile> {
        const auto data = SharedData();
        if (!data || !fs::exists(*data / "grids" / "ntf_r93.gsb"))
            return nullptr;
        std::error_code ignored;
        // The link's error is ignored because the next step settles the matter: without a readable
        // file the grid does not come out as kUsable and null is returned.
        fs::create_symlink(*data / "grids" / "ntf_r93.gsb", Scratch() / "Shift" / "ntf_r93.gsb", ignored);
        auto file = std::make_unique<CNTv2GridFile>("ntf_r93.gsb");
        return file->GetKind() == CNTv2GridFile::kUsable ? std::move(file) : nullptr;
    }();
    return grid.get();
}

void NTv2GridFileForward(benchmark::State& state)
{
    const CNTv2GridFile* grid = FrenchGrid();
    if (grid == nullptr)
        return state.SkipWithError("ntf_r93.gsb is not available");
    for (auto _ : state)
        for (const auto& [lon, lat] : FrenchPoints()) {
            double phi = lat * kDeg, lambda = lon * kDeg;
            grid->Forward(phi, lambda);
            benchmark::DoNotOptimize(phi);
            benchmark::DoNotOptimize(lambda);
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}
BENCHMARK(NTv2GridFileForward);

// The newer library's grid shift alone: sub-grid, cell and shift per point.
void Geo2GridShiftAlone(benchmark::State& state)
{
    // This call is more than a test: it also creates the link in "Shift" that the path below
    // points to.
    if (FrenchGrid() == nullptr)
        return state.SkipWithError("ntf_r93.gsb is not available");
    const Zav::geo2::shift_ntv2 definition((Scratch() / "Shift" / "ntf_r93.gsb").string());
    const std::unique_ptr<Zav::geo2::operation> operation = definition.create_operation();
    // The pointer borrows from operation, which must stay alive for as long as the loop uses it.
    auto* position = dynamic_cast<Zav::geo2::grid_position_operation*>(operation.get());
    if (position == nullptr)
        return state.SkipWithError("no grid operation");
    for (auto _ : state)
        for (const auto& [lon, lat] : FrenchPoints()) {
            Zav::geo2::vertex p{lon * kDeg, lat * kDeg, 0};
            // A null shift or a failed prepare means there is nothing to apply at this point, so
            // it is passed over. prepare must succeed before apply is called.
            Zav::geo2::grid_position_shift* shift = position->shift_at(p);
            if (shift == nullptr || !shift->prepare(p, definition.coordinate_kind()))
                continue;
            Zav::geo2::vertex out;
            shift->apply(out, p);
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}
BENCHMARK(Geo2GridShiftAlone);

void ProjHgridshiftNtv2(benchmark::State& state)
{
    const auto data = SharedData();
    if (!data || FrenchGrid() == nullptr)
        return state.SkipWithError("ntf_r93.gsb is not available");
    RunProjHgridshift(state, *data, "ntf_r93.gsb", "PROJ cannot open ntf_r93.gsb", FrenchPoints(),
                      [](double& phi, double& lambda) { FrenchGrid()->Forward(phi, lambda); });
}
BENCHMARK(ProjHgridshiftNtv2);

}  // namespace

// Fixtures are built by the first benchmark that asks for them, so a filtered run does not write
// or convert grids it has no use for.
BENCHMARK_MAIN();

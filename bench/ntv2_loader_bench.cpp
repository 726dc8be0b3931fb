// The hot path of the grid shifts: reading a synthetic 2000 × 1000 NTv2 grid
// whole (beside a plain read of the file's bytes), and bilinear lookups at the
// same 100,000 points from a plain float array, from the loader's whole-grid
// output, and from windows read on demand with the budget below the grid, for
// a walk along a line and for random points; the public test grids too when
// the shared data folder is present.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "foundation/files/read_file_bytes.h"
#include "geo2/engine/loaders/ntv2_loader.h"
#include "geo2/base/settings.h"
#include "geo2/engine/loaders/loader_registry.h"

namespace {

using Zav::geo2::grid_loader;
using Zav::geo2::settings;

constexpr int kColumns = 2000;
constexpr int kRows = 1000;
constexpr int kPoints = 100000;

// Appends one 16-byte NTv2 record: the key padded with spaces to 8 bytes, then 8 bytes of value.
// The size must not exceed 8. A 4-byte integer leaves the last four bytes zero, because the record
// starts cleared.
void put(std::string& out, const char* key, const void* value, std::size_t size) {
  char record[16] = {};
  std::memcpy(record, key, std::min<std::size_t>(8, std::strlen(key)));
  for (std::size_t i = std::strlen(key); i < 8; ++i) record[i] = ' ';
  std::memcpy(record + 8, value, size);
  out.append(record, 16);
}
void put_int(std::string& out, const char* key, std::int32_t v) { put(out, key, &v, 4); }
void put_double(std::string& out, const char* key, double v) { put(out, key, &v, 8); }
// Copies 8 bytes whatever the length of the text, so the argument must hold at least 8 characters.
// That is why the literals passed here are padded with spaces.
void put_text(std::string& out, const char* key, const char* v) { put(out, key, v, 8); }

// The synthetic grid: one sub-grid of smooth shifts, 60" steps.
struct synthetic_grid {
  boost::filesystem::path root;
  std::string name = "synthetic.gsb";
  std::vector<float> longitude;  // plain array, rows from the south, columns from the west
  std::vector<float> latitude;

  synthetic_grid() {
    // The random part of the name keeps runs at the same time out of each other's folders.
    root = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zav-ntv2-bench-%%%%%%%%");
    boost::filesystem::create_directories(root / "Shift");
    // The loader is later given a bare file name, so these two settings together must spell the
    // folder that holds the file: the root, then Shift/. Both need their closing slash.
    settings::set_locations({{1, root.generic_string() + "/"}});
    settings::set_directories({{2, "Shift/"}});
    // The node data alone takes 2000 × 1000 × 16 = 32,000,000 bytes, well above this value.
    // BM_LookupWindowed needs a grid over the budget and skips itself otherwise.
    settings::set_value("geoid_max_size_mb", "10");
    std::string out;
    // This and the next count must match the records written below: eleven in the file header,
    // NUM_OREC to MINOR_T, and eleven in the sub-grid header, SUB_NAME to GS_COUNT.
    put_int(out, "NUM_OREC", 11);
    put_int(out, "NUM_SREC", 11);
    put_int(out, "NUM_FILE", 1);
    put_text(out, "GS_TYPE", "SECONDS ");
    put_text(out, "VERSION", "NTv2.0  ");
    put_text(out, "SYSTEM_F", "A       ");
    put_text(out, "SYSTEM_T", "B       ");
    put_double(out, "MAJOR_F", 6378137.0);
    put_double(out, "MINOR_F", 6356752.314);
    put_double(out, "MAJOR_T", 6378137.0);
    put_double(out, "MINOR_T", 6356752.314);
    put_text(out, "SUB_NAME", "SYNTH   ");
    put_text(out, "PARENT", "NONE    ");
    put_text(out, "CREATED", "        ");
    put_text(out, "UPDATED", "        ");
    put_double(out, "S_LAT", 0);
    // Limits are in seconds and span one step less than the node count: 999 × 60 = 59,940 here and
    // 1999 × 60 = 119,940 for W_LONG. Changing the grid size or the step must keep limits,
    // increments and GS_COUNT in agreement.
    put_double(out, "N_LAT", (kRows - 1) * 60.0);
    put_double(out, "E_LONG", 0);
    put_double(out, "W_LONG", (kColumns - 1) * 60.0);
    put_double(out, "LAT_INC", 60);
    put_double(out, "LONG_INC", 60);
    put_int(out, "GS_COUNT", kColumns * kRows);
    longitude.assign(std::size_t{kColumns} * kRows, 0);
    latitude.assign(std::size_t{kColumns} * kRows, 0);
    for (int r = 0; r < kRows; ++r)
      for (int j = 0; j < kColumns; ++j) {
        const float lat = static_cast<float>(std::sin(r * 0.01) + j * 1e-4);
        const float lon = static_cast<float>(std::cos(j * 0.01) + r * 1e-4);
        // A node is four floats, 16 bytes: latitude shift, longitude shift and their two
        // accuracies, left at zero.
        const float node[4] = {lat, lon, 0, 0};
        out.append(reinterpret_cast<const char*>(node), 16);
        // NTv2 counts longitude positive to the west and stores each row from the east, so j = 0
        // is the easternmost node and goes to column 1999, while j = 1999 goes to column 0.
        const std::size_t c = kColumns - 1 - j;  // to increasing x, as the loader delivers
        // The file holds seconds and the plain arrays hold degrees, hence the division by 3600.
        longitude[r * std::size_t{kColumns} + c] = lon / 3600.0f;
        latitude[r * std::size_t{kColumns} + c] = -lat / 3600.0f;
      }
    put_text(out, "END", "        ");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a loader can open the file.
    std::ofstream((root / "Shift" / name).string(), std::ios::binary) << out;
  }
  ~synthetic_grid() {
    boost::system::error_code ignored;
    // The overload with an error code reports a failed removal without throwing, which matters in
    // a destructor.
    boost::filesystem::remove_all(root, ignored);
  }
  std::string path() const { return (root / "Shift" / name).string(); }
};

// Builds the grid, its file and the settings on the first call and shares them until the process
// exits. main makes that first call, so no benchmark times the construction.
synthetic_grid& grid() {
  static synthetic_grid g;
  return g;
}

// Works on a clone, so the file, the settings and the window of one benchmark do not touch the
// registered loader. Returns null when the header cannot be read.
std::unique_ptr<grid_loader> open(const std::string& name) {
  auto loader = Zav::geo2::loader_registry::find_grid_loader("ntv2")->clone();
  loader->set_file(name);
  loader->set_value_settings(0x000F, {1, 1, 1}, 0.0);
  if (!loader->read_header_and_size()) return nullptr;
  return loader;
}

// Points in grid cell units (fractional column, row) inside [1, n − 3].
std::vector<std::pair<double, double>> points(bool walk, unsigned columns, unsigned rows) {
  std::vector<std::pair<double, double>> out;
  // The fixed seed gives the same points on each call, so the plain, whole-grid and windowed
  // lookups are timed on identical input.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(0, 1);
  // With 2000 columns cw is 1996 and c + 1 runs from 1 to 1997. The cell then uses columns up to
  // 1998, which leaves a node of margin on either side. Both dimensions must be above 4.
  const double cw = columns - 4.0, rh = rows - 4.0;
  if (walk) {
    // A survey line: small steps with slow turns, reflected at the edges.
    double c = cw / 2, r = rh / 2, heading = 0.3;
    for (int i = 0; i < kPoints; ++i) {
      heading += (u(random) - 0.5) * 0.05;
      // Each step is 0.05 × 3 = 0.15 of a cell, so neighbouring points mostly share a cell and a
      // window serves many lookups in a row.
      c += 0.05 * std::cos(heading) * 3;
      r += 0.05 * std::sin(heading) * 3;
      // Replacing the heading by π minus itself reverses its cosine and keeps its sine, so the
      // line bounces off a side edge. For rows, the negated heading reverses the sine instead.
      if (c < 0 || c > cw) heading = M_PI - heading, c = std::clamp(c, 0.0, cw);
      if (r < 0 || r > rh) heading = -heading, r = std::clamp(r, 0.0, rh);
      out.emplace_back(1 + c, 1 + r);
    }
  } else {
    for (int i = 0; i < kPoints; ++i) out.emplace_back(1 + u(random) * cw, 1 + u(random) * rh);
  }
  return out;
}

template <class V>
double bilinear(const V& values, std::size_t width, double c, double r) {
  const double fc = std::floor(c), fr = std::floor(r);
  const double tc = c - fc, tr = r - fr;
  const std::size_t k = static_cast<std::size_t>(fr) * width + static_cast<std::size_t>(fc);
  return (values[k] * (1 - tc) + values[k + 1] * tc) * (1 - tr) +
         (values[k + width] * (1 - tc) + values[k + width + 1] * tc) * tr;
}

void BM_ReadFileBytes(benchmark::State& state) {
  std::vector<char> bytes;
  for (auto _ : state) {
    Zav::read_file_bytes(grid().path(), bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_WholeGridPairs(benchmark::State& state) {
  auto loader = open(grid().name);
  std::vector<double> a, b;
  for (auto _ : state) {
    if (!loader->read_data(a, b)) state.SkipWithError("whole read failed");
    benchmark::DoNotOptimize(a.data());
  }
  // Counts the file's bytes, not those of the two output vectors, so the rate compares directly
  // with BM_ReadFileBytes.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(boost::filesystem::file_size(grid().path())));
}
BENCHMARK(BM_WholeGridPairs)->Unit(benchmark::kMillisecond);

void BM_LookupPlainArray(benchmark::State& state) {
  const auto pts = points(state.range(0) == 1, kColumns, kRows);
  const auto& g = grid();
  for (auto _ : state)
    for (const auto& [c, r] : pts) {
      benchmark::DoNotOptimize(bilinear(g.longitude, kColumns, c, r));
      benchmark::DoNotOptimize(bilinear(g.latitude, kColumns, c, r));
    }
  // The rate divides lookups by time and the inversion turns that into seconds per lookup: 100,000
  // lookups in 0.5 ms give 5e-9, which the console shows as 5n. One lookup covers both shift
  // arrays.
  state.counters["ns_per_lookup"] =
      benchmark::Counter(static_cast<double>(kPoints) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LookupPlainArray)->Arg(1)->Arg(0)->ArgName("walk")->Unit(benchmark::kMillisecond);

void BM_LookupWholeGrid(benchmark::State& state) {
  auto loader = open(grid().name);
  std::vector<double> a, b;
  // Read once before the timed loop, so only the interpolation in the finished vectors is
  // measured.
  loader->read_data(a, b);
  const auto pts = points(state.range(0) == 1, kColumns, kRows);
  for (auto _ : state)
    for (const auto& [c, r] : pts) {
      benchmark::DoNotOptimize(bilinear(a, kColumns, c, r));
      benchmark::DoNotOptimize(bilinear(b, kColumns, c, r));
    }
  state.counters["ns_per_lookup"] =
      benchmark::Counter(static_cast<double>(kPoints) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LookupWholeGrid)->Arg(1)->Arg(0)->ArgName("walk")->Unit(benchmark::kMillisecond);

// Windowed lookups on a loader: reload when the window does not hold the
// cell with its margin, then bilinear inside the window.
void windowed(benchmark::State& state, grid_loader& loader, const std::vector<std::pair<double, double>>& pts) {
  // The vectors and the loader's window outlive each pass, so a new pass starts with the window
  // the last one left.
  std::vector<double> a, b;
  std::int64_t reloads = 0;
  std::size_t peak = 0;
  const double x0 = loader.x_limits().min, y0 = loader.y_limits().min;
  const double dx = loader.x_limits().step, dy = loader.y_limits().step;
  for (auto _ : state)
    for (const auto& [c, r] : pts) {
      // Truncation equals floor here because the points are never negative.
      unsigned column = static_cast<unsigned>(c), row = static_cast<unsigned>(r);
      if (!loader.window_contains(column, row)) {
        // Runs inside the timed loop on purpose of the measure: the cost of reloading is spread
        // over the lookups. The loader takes coordinates, so the cell position is scaled by the
        // step and offset from the lower limit.
        loader.read_data_around(x0 + c * dx, y0 + r * dy, a, b);
        ++reloads;
        peak = std::max(peak, loader.buffer_capacity());
      }
      // Rewrites both indices in place from grid to window positions. It must follow the reload,
      // which can move the window.
      loader.to_window_indices(column, row);
      // Puts the fraction back on the window index: if column 700 becomes 16, then c = 700.25
      // becomes 16.25.
      const double wc = column + (c - std::floor(c)), wr = row + (r - std::floor(r));
      benchmark::DoNotOptimize(bilinear(a, loader.window_width(), wc, wr));
      benchmark::DoNotOptimize(bilinear(b, loader.window_width(), wc, wr));
    }
  const double lookups = static_cast<double>(pts.size()) * state.iterations();
  const double edge = 2.0 * loader.window_half_edge() + 1;
  state.counters["ns_per_lookup"] = benchmark::Counter(lookups, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["reloads_per_1000"] = 1000.0 * reloads / lookups;
  state.counters["peak_buffer_bytes"] = static_cast<double>(peak);
  // The size of a full window as a yardstick for the peak: a half edge of 16 gives 33 × 33 nodes
  // at two doubles each, 17,424 bytes.
  state.counters["window_bytes_2h1sq16"] = edge * edge * 16;
}

void BM_LookupWindowed(benchmark::State& state) {
  auto loader = open(grid().name);
  if (!loader->exceeds_budget()) state.SkipWithError("grid fits the budget");
  loader->set_window_half_edge(16);
  windowed(state, *loader, points(state.range(0) == 1, kColumns, kRows));
}
BENCHMARK(BM_LookupWindowed)->Arg(1)->Arg(0)->ArgName("walk")->Unit(benchmark::kMillisecond);

// The public test grids: the largest sub-grid of each file, whole and windowed.
std::string shared_grids() {
  // The environment variable wins without a check that the folder exists; register_real_grids
  // skips files it cannot find there.
  if (const char* env = std::getenv("ZAV_SHARED_DATA")) return std::string(env) + "/grids";
  for (boost::filesystem::path dir = ZAV_SOURCE_DIR; !dir.empty(); dir = dir.parent_path()) {
    if (boost::filesystem::is_directory(dir / "shared/data/grids")) return (dir / "shared/data/grids").string();
    // Stops at the file system root, whose parent may be the root itself, which would otherwise
    // loop forever.
    if (dir == dir.parent_path()) break;
  }
  return {};
}

void register_real_grids() {
  const std::string folder = shared_grids();
  if (folder.empty()) return;
  for (const char* file : {"ntv2_0_downsampled.gsb", "BETA2007.gsb", "ntf_r93.gsb"}) {
    if (!boost::filesystem::exists(folder + "/" + file)) continue;
    for (const int walk : {1, 0}) {
      benchmark::RegisterBenchmark(
          (std::string("BM_RealGridWindowed/") + file + (walk ? "/walk" : "/random")).c_str(),
          [folder, file = std::string(file), walk](benchmark::State& state) {
            settings::set_locations({{1, boost::filesystem::path(folder).parent_path().generic_string() + "/"}});
            settings::set_directories({{2, "grids/"}});
            auto header = open(file);
            std::unique_ptr<grid_loader> best;
            // Tries each sub-grid on its own clone and keeps the one with the most nodes; on a tie
            // the earlier one stays. An unreadable header skips the loop and leaves best null.
            for (int i = 0; header && i < header->grid_count(); ++i) {
              auto sub = header->clone();
              sub->select_grid(i);
              if (sub->read_header_and_size() && (!best || sub->columns() * sub->rows() > best->columns() * best->rows()))
                best = std::move(sub);
            }
            if (!best) {
              state.SkipWithError("grid not read");
              return;
            }
            best->set_window_half_edge(8);
            windowed(state, *best, points(walk == 1, best->columns(), best->rows()));
            // The settings are shared by the whole process, so the synthetic grid's folder is put
            // back for benchmarks that run afterwards.
            settings::set_locations({{1, grid().root.generic_string() + "/"}});
            settings::set_directories({{2, "Shift/"}});
          })->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

// Written out because the real grids are registered at run time, which must happen before the
// benchmarks are run.
int main(int argc, char** argv) {
  grid();
  register_real_grids();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Whole-grid reads of a 2000 × 2000 grid per binary format (big-endian GTX,
// int32 NRCAN, NADCON with its row lead values), each beside a plain read of
// the same file's bytes, and window reads around random nodes through a
// two-file NADCON grid_2d_loader.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "foundation/files/read_file_bytes.h"
#include "geo2/base/settings.h"
#include "geo2/engine/loaders/grid_2d_loader.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "tests/geo2/support/grid_format_writers.h"

namespace {

using Zav::geo2::settings;

// Nodes along each side, which makes four million nodes per file.
constexpr unsigned kEdge = 2000;

// Writes the test grids into a temporary folder and points the global settings at it; the
// destructor removes the folder. The settings are not put back, so they are valid only while this
// object lives.
struct bench_files {
  boost::filesystem::path root;
  bench_files() {
    // unique_path replaces each percent sign with a random hexadecimal digit, so runs at the same
    // time do not share a folder.
    root = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zav-grid-bench-%%%%%%%%");
    boost::filesystem::create_directories(root / "Shift");
    boost::filesystem::create_directories(root / "Nadcon");
    settings::set_locations({{1, root.generic_string() + "/"}});
    settings::set_directories({{2, "Shift/"}, {3, "Nadcon/"}});
    settings::set_value("geoid_max_size_mb", "64");
    zav_test::grid_spec g;
    g.columns = g.rows = kEdge;
    // One arc-minute steps in degrees: 1999 steps span about 33.3°, so the grid reaches from -10
    // to 23.3 in x and from 40 to 73.3 in y.
    g.x_min = -10, g.y_min = 40, g.x_step = g.y_step = 1.0 / 60;
    g.value = [](unsigned c, unsigned r) { return 0.001 * c + 0.002 * r; };
    write("Shift/grid.gtx", zav_test::gtx_bytes(g, true));
    write("Nadcon/grid.los", zav_test::nadcon_bytes(g));
    write("Nadcon/grid.las", zav_test::nadcon_bytes(g));
    zav_test::grid_spec arc = g;
    // The same area in arc-seconds: -10 · 3600 = -36000, 40 · 3600 = 144000, and a step of 1/60°
    // is 60. The values become whole numbers, from 0 to 1999 + 3 · 1999 = 7996.
    arc.x_min = -36000, arc.y_min = 144000, arc.x_step = arc.y_step = 60;
    arc.value = [](unsigned c, unsigned r) { return static_cast<double>(c + 3 * r); };
    write("Shift/grid.nrcan", zav_test::nrcan_bytes(arc, 1000));
  }
  ~bench_files() {
    boost::system::error_code ignored;
    // The error_code overload does not throw on a failed removal; an exception leaving a
    // destructor would end the program.
    boost::filesystem::remove_all(root, ignored);
  }
  void write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the file is complete when write
    // returns. Binary mode prevents newline translation, which would corrupt the bytes on some
    // platforms.
    std::ofstream((root / name).string(), std::ios::binary) << bytes;
  }
};

// The files are created by the first benchmark that calls this and deleted at normal program exit.
// Code that uses the settings must call it first.
bench_files& files() {
  static bench_files f;
  return f;
}

struct format_file {
  const char* format;
  const char* file;
  const char* relative;
};
// The benchmark argument is an index into this table, so a new row also needs a wider DenseRange
// in both registrations. The bare file name goes to the loader, the relative path is for direct
// access under root.
const format_file kFormats[] = {
    {"gtx", "grid.gtx", "Shift/grid.gtx"}, {"nrcan", "grid.nrcan", "Shift/grid.nrcan"},
    {"nadcon", "grid.los", "Nadcon/grid.los"}};

void BM_ReadFileBytes(benchmark::State& state) {
  const auto path = files().root / kFormats[state.range(0)].relative;
  std::vector<char> bytes;
  for (auto _ : state) {
    Zav::read_file_bytes(path, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetLabel(kFormats[state.range(0)].format);
  // The size is taken from the last read, so this must stay after the loop.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadFileBytes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_WholeGrid(benchmark::State& state) {
  const format_file& f = kFormats[state.range(0)];
  // Called for its effect: the files and settings have to exist before the loader is given a bare
  // file name.
  files();
  auto loader = Zav::geo2::loader_registry::clone_grid_loader(f.format);
  loader->set_file(f.file);
  loader->set_value_settings(0, {1, 1, 1}, 0);
  // The header is read once, outside the timing, and before read_data, so the loop measures the
  // values alone.
  if (!loader->read_header_and_size()) state.SkipWithError("header failed");
  std::vector<double> values;
  for (auto _ : state) {
    if (!loader->read_data(values)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(values.data());
  }
  state.SetLabel(f.format);
  // Counts the file's size on disk, not the size of the decoded doubles, so the rate compares
  // directly with BM_ReadFileBytes.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(boost::filesystem::file_size(files().root / f.relative)));
}
BENCHMARK(BM_WholeGrid)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// One window (half-edge given) around a random node per iteration.
void BM_NadconPairWindow(benchmark::State& state) {
  files();
  Zav::geo2::grid_2d_loader holder;
  holder.create("nadcon", "grid.los", "grid.las");
  if (!holder.initialize(0x020F, {1.0 / 3600, -1.0 / 3600, 1}, 0)) state.SkipWithError("header failed");
  holder.set_window_edge(static_cast<unsigned>(state.range(0)));
  std::mt19937 random(7);
  // Both bounds are included, so nodes run from 0 to 1999 and some windows are centred on or near
  // the grid's border.
  std::uniform_int_distribution<std::int64_t> node(0, kEdge - 1);
  std::vector<double> a, b;
  for (auto _ : state) {
    // The order in which the two draws are evaluated is unspecified, but both use the same range,
    // so it does not matter which becomes the row. The draws are part of the measured time.
    if (!holder.read_data(node(random), node(random), a, b)) state.SkipWithError("window failed");
    benchmark::DoNotOptimize(a.data());
  }
  // kIsRate divides the count by the elapsed time, which turns iterations into windows per second.
  state.counters["windows_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NadconPairWindow)->Arg(2)->Arg(16)->ArgName("half_edge")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Reading a synthetic TIN (one triangle mesh of a square grid) from a vkd
// file: about 40 MB, parsed from memory, and about 60 MB, parsed from the
// file stream, each beside read_file_bytes of the same file as the reference.
#include <benchmark/benchmark.h>

#include <fstream>
#include <vector>

#include <boost/filesystem.hpp>

#include "foundation/files/read_file_bytes.h"
#include "geometry/cad/primitives.h"
#include "geometry/vkd/vkd_reader.h"
#include "tests/geometry/vkd_test_writer.h"

namespace {

namespace vkdw = zav_test::vkd;

// A file of one layer holding an n x n grid mesh (about 48 n^2 bytes).
class tin_file {
 public:
  explicit tin_file(std::uint32_t n)
      : path_(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zav-tin-%%%%-%%%%.vkd")) {
    std::ofstream out(path_.string(), std::ios::binary);
    out << vkdw::file({vkdw::level(vkdw::make_tag("grup"),
                                   {vkdw::level(vkdw::make_tag("grup"), {vkdw::block(vkdw::make_tag("layr"), 0, "tin"),
                                                                         vkdw::mesh_block(n)})})});
  }
  ~tin_file() {
    boost::system::error_code ignored;
    boost::filesystem::remove(path_, ignored);
  }
  const boost::filesystem::path& path() const { return path_; }
  std::int64_t size() const { return static_cast<std::int64_t>(boost::filesystem::file_size(path_)); }

 private:
  boost::filesystem::path path_;
};

const tin_file& memory_tin() {
  static const tin_file file(910);  // about 40 MB: below the in-memory limit
  return file;
}

const tin_file& stream_tin() {
  static const tin_file file(1120);  // about 60 MB: read from the stream
  return file;
}

void read_tin(benchmark::State& state, const tin_file& file) {
  for (auto _ : state) {
    Zav::cad::group root(file.path());
    benchmark::DoNotOptimize(root.size());
  }
  state.SetBytesProcessed(state.iterations() * file.size());
  state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}

void read_bytes(benchmark::State& state, const tin_file& file) {
  std::vector<char> bytes;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Zav::read_file_bytes(file.path(), bytes));
  }
  state.SetBytesProcessed(state.iterations() * file.size());
}

void BM_ReadVkdFileInMemory(benchmark::State& state) { read_tin(state, memory_tin()); }
void BM_ReadFileBytes40MB(benchmark::State& state) { read_bytes(state, memory_tin()); }
void BM_ReadVkdFileFromStream(benchmark::State& state) { read_tin(state, stream_tin()); }
void BM_ReadFileBytes60MB(benchmark::State& state) { read_bytes(state, stream_tin()); }

}  // namespace

BENCHMARK(BM_ReadVkdFileInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileBytes40MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadVkdFileFromStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileBytes60MB)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

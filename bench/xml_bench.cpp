// Throughput of the XML pull reader and of building the document tree, on a
// generated 5 MB file shaped like the model lists and settings files the
// geodesy reads: indented elements with attributes, short texts, comments;
// and of one document whose single attribute is several megabytes long.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/xml/dom.h"
#include "foundation/xml/reader.h"

namespace {

constexpr std::size_t kFileSize = 5 * 1024 * 1024;

// The generated file, written once and removed at exit.
class sample_file {
 public:
  sample_file()
      : path_(std::filesystem::temp_directory_path() / ("zav_xml_bench_" + std::to_string(getpid()) + ".xml")) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GEOIDMODELS version=\"2\">\n";
    for (int id = 2; text.size() < kFileSize; ++id) {
      const std::string n = std::to_string(id);
      text += "  <!-- model " + n + " -->\n";
      text += "  <MODEL id=\"" + n + "\" epsg=\"" + std::to_string(5000 + id % 900) + "\" status=\"active\">\n";
      text += "    <NAME>Model &amp; grid " + n + "</NAME>\n";
      text += "    <FILE>Geoid/model_" + n + ".gtx</FILE>\n";
      text += "    <DESCRIPTION>Height model " + n + ",\n      second line of the description</DESCRIPTION>\n";
      text += "    <EXTENT west=\"-12.5\" east=\"30.25\" south=\"35.0\" north=\"71.5\"/>\n";
      text += "  </MODEL>\n";
    }
    text += "</GEOIDMODELS>\n";
    size_ = text.size();
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~sample_file() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::size_t size() const { return size_; }

 private:
  std::filesystem::path path_;
  std::size_t size_ = 0;
};

const sample_file& sample() {
  static const sample_file file;
  return file;
}

void BM_ReaderThroughput(benchmark::State& state) {
  const sample_file& file = sample();
  std::size_t nodes = 0;
  for (auto _ : state) {
    std::ifstream in(file.path(), std::ios::binary);
    Zav::xml::reader reader(in);
    while (reader.read()) {
      ++nodes;
      if (reader.node_type() == Zav::xml::reader::kText) benchmark::DoNotOptimize(reader.value());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReaderThroughput)->Unit(benchmark::kMillisecond);

void BM_DomBuild(benchmark::State& state) {
  const sample_file& file = sample();
  for (auto _ : state) {
    std::ifstream in(file.path(), std::ios::binary);
    Zav::xml::reader reader(in);
    Zav::xml::dom tree(reader);
    benchmark::DoNotOptimize(boost::num_vertices(tree));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_DomBuild)->Unit(benchmark::kMillisecond);

// One element whose single attribute is `range(0)` MB long: the cost of a long
// unfinished token, which should grow in proportion to its size (compare the
// 1, 2 and 4 MB runs).
void BM_ReaderLongAttribute(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) * 1024 * 1024;
  const std::string document = "<r a=\"" + std::string(size, 'v') + "\"/>";
  for (auto _ : state) {
    std::istringstream in(document);
    Zav::xml::reader reader(in);
    while (reader.read()) {
      if (reader.node_type() == Zav::xml::reader::kElement) benchmark::DoNotOptimize(reader.get_attribute(0));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_ReaderLongAttribute)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

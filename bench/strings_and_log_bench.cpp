// Hot paths of the text utilities and the log: the cost of a disabled log
// call (the level test alone), a log line written to a file, UTF-8 to UTF-16
// decoding of mixed text, and case-blind comparison of short names.
#include "foundation/log/log.h"
#include "foundation/text/string_compare.h"
#include "foundation/text/unicode.h"

#include <benchmark/benchmark.h>

#include <string>

#include <boost/filesystem.hpp>

namespace {

void BM_LogPrintfDisabled(benchmark::State& state) {
  QLog::Close();  // level 0
  int i = 0;
  for (auto _ : state) {
    QLog::LogPrintf(QLog::Info, "sounding %d at %f m", ++i, 12.5);
  }
}
BENCHMARK(BM_LogPrintfDisabled);

void BM_LogPrintfToFile(benchmark::State& state) {
  const boost::filesystem::path folder =
      boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zav-bench-%%%%-%%%%");
  const std::string path = (folder / "bench.log").string();
  QLog::Init(2, QLog::kModeFile, 0, path.c_str(), false, 3, true, true);
  int i = 0;
  for (auto _ : state) {
    QLog::LogPrintf(QLog::Info, "sounding %d at %f m", ++i, 12.5);
  }
  QLog::Close();
  boost::system::error_code ignored;
  boost::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_LogPrintfToFile);

// About 1 MB of text mixing ASCII with two-, three- and four-byte characters,
// in the proportions of names and notes in a survey project.
std::string MixedText() {
  const std::string chunk = "Hafen Kiel, Tiefe 12.5 m; Stra\xC3\x9F" "e \xE2\x82\xAC 3 \xC3\xA9t\xC3\xA9 "
                            "\xF0\x9F\x98\x80 ETRS89/UTM 32N\n";
  std::string text;
  while (text.size() < (1u << 20)) text += chunk;
  return text;
}

void BM_Utf8ToUtf16(benchmark::State& state) {
  const std::string text = MixedText();
  for (auto _ : state) {
    std::wstring utf16 = Zav::utf8_to_utf16(text);
    benchmark::DoNotOptimize(utf16.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Utf8ToUtf16);

void BM_StrEqualsIgnoreCase(benchmark::State& state) {
  const std::string names[] = {"WGS84", "wgs84", "ETRS89", "etrs89", "NAD83(CSRS)", "nad83(csrs)", "GDA2020", "GDA94"};
  std::size_t i = 0;
  for (auto _ : state) {
    const bool equal = str_equals(names[i % 8], names[(i + 1) % 8], true);
    benchmark::DoNotOptimize(equal);
    ++i;
  }
}
BENCHMARK(BM_StrEqualsIgnoreCase);

}  // namespace

BENCHMARK_MAIN();

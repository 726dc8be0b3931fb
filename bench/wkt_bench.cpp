// WKT throughput: about 1 MB of geographic and projected definitions read
// into the read-only document and the editable tree, beside a plain copy of
// the same bytes and a tokenizer-only pass; writing the tree compact and
// pretty; number texts beside snprintf("%.12f").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "geo2/base/wkt/const_wkt_object.h"
#include "geo2/base/wkt/parser.h"
#include "geo2/base/wkt/precision.h"
#include "geo2/base/wkt/tokenizer.h"
#include "geo2/base/wkt/wkt_object.h"

namespace {
using namespace Zav::geo2::wkt;

// Builds one shared text of alternating geographic and projected definitions and feeds it to every
// reading benchmark, so their byte rates compare directly. The text and the number list are
// function-local statics, made on first use and unchanged afterwards. The reading runs construct
// their document, tree or tokenizer inside the timed loop, so its setup and destruction count; the
// writing run parses its tree once beforehand and times only the output. The two number runs
// format the same values, each result ending up in a std::string.
std::string definition(int i)
{
    const std::string zone = std::to_string(1 + i % 60);
    const std::string geogcs =
        "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563,"
        "AUTHORITY[\"EPSG\",\"7030\"]],AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0,"
        "AUTHORITY[\"EPSG\",\"8901\"]],UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],"
        "AUTHORITY[\"EPSG\",\"4326\"]]";
    if (i % 2 == 0)
        return geogcs;
    // Only odd i get here. For i = 31 the zone is 32, the central meridian is -183 + 6 * 32 = 9
    // and the closing code is 32632.
    return "PROJCS[\"WGS 84 / UTM zone " + zone + "N\"," + geogcs +
           ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],"
           "PARAMETER[\"central_meridian\"," + std::to_string(-183 + 6 * (i % 60 + 1)) +
           "],PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\",500000],"
           "PARAMETER[\"false_northing\",0],UNIT[\"metre\",1,AUTHORITY[\"EPSG\",\"9001\"]],"
           "AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH],AUTHORITY[\"EPSG\",\"326" + zone + "\"]]";
}

const std::string& megabyte()
{
    static const std::string text = [] {
        std::string out;
        // The size is tested before a definition is added, so the text ends slightly above 1048576
        // bytes and never in the middle of a definition.
        for (int i = 0; out.size() < (1u << 20); ++i) {
            if (!out.empty())
                out += ",\n";
            out += definition(i);
        }
        return out;
    }();
    return text;
}

void bytes(benchmark::State& state, std::size_t size)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

void BM_PlainCopy(benchmark::State& state)
{
    const std::string& text = megabyte();
    for (auto _ : state) {
        std::string copy(text);
        benchmark::DoNotOptimize(copy.data());
    }
    bytes(state, text.size());
}
BENCHMARK(BM_PlainCopy);

void BM_TokenizeOnly(benchmark::State& state)
{
    const std::string& text = megabyte();
    for (auto _ : state) {
        tokenizer t;
        // The tokenizer is given a pointer to the text, which is static and so outlives it.
        t.set_source(&text);
        std::size_t count = 0;
        // The first token is fetched before the loop so that at_end() is asked about a real
        // position; scan() runs only when advance() returns true.
        if (t.advance())
            t.scan();
        while (!t.at_end()) {
            ++count;
            if (t.advance())
                t.scan();
        }
        benchmark::DoNotOptimize(count);
    }
    bytes(state, text.size());
}
BENCHMARK(BM_TokenizeOnly);

void BM_ReadOnlyDocument(benchmark::State& state)
{
    const std::string& text = megabyte();
    for (auto _ : state) {
        const_wkt_object doc(text);
        benchmark::DoNotOptimize(doc.child_count());
    }
    bytes(state, text.size());
}
BENCHMARK(BM_ReadOnlyDocument);

void BM_EditableTree(benchmark::State& state)
{
    const std::string& text = megabyte();
    for (auto _ : state) {
        wkt_object tree(text);
        benchmark::DoNotOptimize(tree.child_count());
    }
    bytes(state, text.size());
}
BENCHMARK(BM_EditableTree);

void BM_WriteTree(benchmark::State& state)
{
    const wkt_object tree(megabyte());
    const bool pretty = state.range(0) != 0;
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string text = tree.to_string(pretty);
        // The rate is based on the bytes written, not on the source text, so compact and pretty
        // runs are each measured against their own output length.
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    bytes(state, size);
    state.SetLabel(pretty ? "pretty" : "compact");
}
BENCHMARK(BM_WriteTree)->Arg(0)->Arg(1);

const std::vector<double>& numbers()
{
    static const std::vector<double> values = [] {
        std::vector<double> out;
        double x = 1.2345678901234e-7;
        for (int i = 0; i < 1024; ++i) {
            // Every third value, starting with the first, is negative. The magnitudes grow by 3.71
            // % a step, from about 1.2e-7 to about 1.9e9, which covers both tiny and large
            // numbers.
            out.push_back(i % 3 == 0 ? -x : x);
            x *= 1.0371;
        }
        return out;
    }();
    return values;
}

void BM_NumberText(benchmark::State& state)
{
    const balanced_precision policy;
    for (auto _ : state)
        for (double x : numbers()) {
            std::string text = number_text(x, policy);
            benchmark::DoNotOptimize(text.data());
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers().size()));
}
BENCHMARK(BM_NumberText);

void BM_SnprintfFixed12(benchmark::State& state)
{
    // Large enough for any finite double: at most a sign, 309 digits, the point and 12 decimals,
    // 323 characters. That keeps n below the buffer size when it is used as the string length.
    char buffer[512];
    for (auto _ : state)
        for (double x : numbers()) {
            const int n = std::snprintf(buffer, sizeof buffer, "%.12f", x);
            std::string text(buffer, static_cast<std::size_t>(n));
            benchmark::DoNotOptimize(text.data());
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers().size()));
}
BENCHMARK(BM_SnprintfFixed12);

}  // namespace

BENCHMARK_MAIN();

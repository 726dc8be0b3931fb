// WKT texts written from the real dataset: crs_wkt per CRS over a sample of
// geographic 2D, projected, vertical and compound systems, and
// transformation_wkt of real Helmert transformations, each beside a plain
// prepared SQLite query of the same row (bound, stepped once, reset). Needs
// the EPSG scripts in the shared data folder ($ZAV_EPSG_SCRIPTS or
// ../shared/data/epsg).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "bench/epsg_bench_database.h"
#include "geo2/epsg/epsg_database.h"
#include "geo2/epsg/epsg_dataset.h"

namespace {

namespace bfs = boost::filesystem;
using epsg_bench::data_script;
using epsg_bench::database;
using epsg_bench::dataset;
using epsg_bench::tables_script;

const std::vector<std::int64_t> kCrsCodes = {4326, 4258, 4277, 4807, 4269, 25832, 27700, 32631, 2056, 3857,
                                             5701, 5861, 5714, 7405, 6649, 6150};
// Helmert transformations: geocentric translations, position vector and
// coordinate frame, one given in microradians.
const std::vector<std::int64_t> kTransformationCodes = {1311, 1314, 1112, 1149, 1193, 1056, 1241, 15949};

bool skip_without_data(benchmark::State& state)
{
    if (dataset() != nullptr)
        return false;
    state.SkipWithError(database().error.c_str());
    return true;
}

void BM_CrsWkt(benchmark::State& state)
{
    if (skip_without_data(state))
        return;
    std::size_t i = 0;
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(dataset()->crs_wkt(kCrsCodes[i++ % kCrsCodes.size()], false, 0, error));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CrsWkt)->Unit(benchmark::kMicrosecond);

void BM_CrsWktWithTowgs84(benchmark::State& state)
{
    if (skip_without_data(state))
        return;
    std::size_t i = 0;
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(dataset()->crs_wkt(kCrsCodes[i++ % kCrsCodes.size()], true, 0, error));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CrsWktWithTowgs84)->Unit(benchmark::kMicrosecond);

void BM_TransformationWkt(benchmark::State& state)
{
    if (skip_without_data(state))
        return;
    std::size_t i = 0;
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(
            dataset()->transformation_wkt(kTransformationCodes[i++ % kTransformationCodes.size()], 0, error, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransformationWkt)->Unit(benchmark::kMicrosecond);

// A plain statement prepared once: bind, step once, reset.
void plain_query(benchmark::State& state, const char* sql, const std::vector<std::int64_t>& codes)
{
    if (skip_without_data(state))
        return;
    sqlite3* db = nullptr;
    sqlite3_open_v2(database().file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    std::size_t i = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(statement, 1, codes[i++ % codes.size()]);
        benchmark::DoNotOptimize(sqlite3_step(statement));
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}

void BM_PlainCrsRowQuery(benchmark::State& state)
{
    plain_query(state, "SELECT * FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=?;", kCrsCodes);
}
BENCHMARK(BM_PlainCrsRowQuery)->Unit(benchmark::kMicrosecond);

void BM_PlainOperationRowQuery(benchmark::State& state)
{
    plain_query(state, "SELECT * FROM epsg_coordoperation WHERE coord_op_code=?;", kTransformationCodes);
}
BENCHMARK(BM_PlainOperationRowQuery)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

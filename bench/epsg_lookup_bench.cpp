// EPSG look-ups on the real dataset: a CRS row by code through the accessor
// (select_crs and finalize) beside the cached name and a plain prepared
// SQLite query of the same row, and a code by name through the accessor's
// name maps beside a plain prepared query by name; also the build of the
// database from the registry's scripts and the accessor's open. Needs the
// EPSG scripts in the shared data folder ($ZAV_EPSG_SCRIPTS or ../shared/data/epsg).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

// A sample of real systems of every kind: geographic 2D and 3D, geocentric,
// projected, vertical and compound.
const std::vector<std::int64_t> kCodes = {4326, 4258, 4277, 4269, 4979, 4937, 4978, 4936, 32631, 25832,
                                          27700, 2227, 3857, 28992, 5701, 5709, 3855, 7405, 7415, 5783};

std::vector<std::string> sample_names()
{
    std::vector<std::string> names;
    for (const std::int64_t code : kCodes)
        names.push_back(dataset()->crs_names().at(code));
    return names;
}

bool skip_without_data(benchmark::State& state)
{
    if (dataset() != nullptr)
        return false;
    state.SkipWithError(database().error.c_str());
    return true;
}

void BM_SelectCrsByCode(benchmark::State& state)
{
    if (skip_without_data(state))
        return;
    std::size_t i = 0;
    for (auto _ : state) {
        sqlite3_stmt* row = dataset()->select_crs(kCodes[i++ % kCodes.size()]);
        benchmark::DoNotOptimize(row);
        sqlite3_finalize(row);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SelectCrsByCode);

void BM_CachedCrsNameByCode(benchmark::State& state)
{
    if (skip_without_data(state))
        return;
    const auto& names = dataset()->crs_names();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto found = names.find(kCodes[i++ % kCodes.size()]);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedCrsNameByCode);

// A plain statement prepared once: bind, step once, reset.
void plain_query(benchmark::State& state, const char* sql, bool by_name)
{
    if (skip_without_data(state))
        return;
    sqlite3* db = nullptr;
    sqlite3_open_v2(database().file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    const std::vector<std::string> names = sample_names();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % kCodes.size();
        if (by_name)
            sqlite3_bind_text(statement, 1, names[k].c_str(), static_cast<int>(names[k].size()), SQLITE_STATIC);
        else
            sqlite3_bind_int64(statement, 1, kCodes[k]);
        benchmark::DoNotOptimize(sqlite3_step(statement));
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}

void BM_PlainQueryByCode(benchmark::State& state)
{
    plain_query(state, "SELECT * FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=?;", false);
}
BENCHMARK(BM_PlainQueryByCode);

void BM_CrsCodeByName(benchmark::State& state)
{
    if (skip_without_data(state))
        return;
    const std::vector<std::string> names = sample_names();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(dataset()->crs_code_by_name(names[i++ % names.size()]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CrsCodeByName);

void BM_PlainQueryByName(benchmark::State& state)
{
    plain_query(state, "SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_name=?;",
                true);
}
BENCHMARK(BM_PlainQueryByName);

void BM_BuildDatasetFile(benchmark::State& state)
{
    if (skip_without_data(state))
        return;
    const std::string target = (database().folder / "rebuilt.db").string();
    for (auto _ : state) {
        std::string error;
        if (!Zav::geo2::build_dataset_file(tables_script(), data_script(), target, error))
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_BuildDatasetFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenDataset(benchmark::State& state)
{
    if (skip_without_data(state))
        return;
    for (auto _ : state) {
        Zav::geo2::epsg_dataset accessor(database().file);
        benchmark::DoNotOptimize(accessor.opened());
    }
}
BENCHMARK(BM_OpenDataset)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Finding the shared data folder and building the EPSG database from its
// scripts with the library's runner. The scripts are read in place; nothing
// is copied into the repository.
#include "tests/geo2/support/test_data.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "geo2/epsg/epsg_database.h"

namespace Zav::geo2::test {
namespace fs = std::filesystem;
namespace {

struct database_closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

struct epsg_state {
    std::string file;
    std::unique_ptr<sqlite3, database_closer> db;
    std::string problem;
};

// True when the file exists and is no older than any of the others, so a
// database built by an earlier run of the same (unchanged) program and from
// unchanged scripts is used again.
bool up_to_date(const fs::path& file, const std::vector<fs::path>& sources)
{
    std::error_code ec;
    const auto built = fs::last_write_time(file, ec);
    if (ec)
        return false;
    for (const fs::path& source : sources) {
        const auto changed = fs::last_write_time(source, ec);
        if (ec || changed > built)
            return false;
    }
    return true;
}

// The database file of this test program: beside the executable, named after
// it, so each program builds it once with its own runner and every test
// process of that program reuses it. A build goes through a temporary file
// and a rename, so processes starting together never see half a database.
void build_epsg(epsg_state& state)
{
    const auto tables = shared_data_path("epsg/EPSG_v9_6_Tables_PostgreSQL.sql");
    const auto data = shared_data_path("epsg/EPSG_v9_6_Data_PostgreSQL.sql");
    if (!tables || !data) {
        state.problem = "no epsg/ scripts in the shared data folder (set ZAV_SHARED_DATA)";
        return;
    }
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        state.problem = "cannot find the test program's own path";
        return;
    }
    const fs::path file = program.parent_path() / (program.filename().string() + ".epsg.db");
    if (!up_to_date(file, {program, *tables, *data})) {
        std::string error;
        if (!build_dataset_file(tables->string(), data->string(), file.string(), error)) {
            state.problem = "the EPSG scripts do not load: " + error;
            return;
        }
    }
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        state.problem = "cannot open the built EPSG database " + file.string();
        return;
    }
    state.db.reset(raw);
    state.file = file.string();
}

}  // namespace

std::optional<fs::path> shared_data_dir()
{
    if (const char* env = std::getenv("ZAV_SHARED_DATA"); env != nullptr && *env != '\0') {
        std::error_code ec;
        if (fs::is_directory(env, ec))
            return fs::path(env);
        return std::nullopt;
    }
    std::error_code ec;
    fs::path dir = fs::weakly_canonical(fs::path(ZAV_SOURCE_DIR), ec);
    if (ec)
        dir = fs::path(ZAV_SOURCE_DIR);
    while (true) {
        const fs::path candidate = dir.parent_path() / "shared" / "data";
        if (fs::is_directory(candidate, ec))
            return candidate;
        if (!dir.has_parent_path() || dir.parent_path() == dir)
            return std::nullopt;
        dir = dir.parent_path();
    }
}

std::optional<fs::path> shared_data_path(const std::string& relative)
{
    const auto dir = shared_data_dir();
    if (!dir)
        return std::nullopt;
    fs::path path = *dir / relative;
    std::error_code ec;
    if (!fs::exists(path, ec))
        return std::nullopt;
    return path;
}

namespace {
epsg_state& epsg()
{
    static epsg_state state;
    static std::once_flag once;
    std::call_once(once, [] { build_epsg(state); });
    return state;
}
}  // namespace

std::string epsg_database_file() { return epsg().file; }

sqlite3* epsg_database() { return epsg().db.get(); }

std::string epsg_problem() { return epsg().problem; }

}  // namespace Zav::geo2::test

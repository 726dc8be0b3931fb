// Finding the shared data folder and loading the EPSG scripts into SQLite.
// The scripts are read in place and executed statement by statement by
// SQLite itself; nothing is copied into the repository.
#include "tests/geo2/support/test_data.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace Zav::geo2::test {
namespace fs = std::filesystem;
namespace {

struct database_closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

struct epsg_state {
    std::unique_ptr<sqlite3, database_closer> db;
    std::string problem;
};

bool read_file(const fs::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

bool run_script(sqlite3* db, const fs::path& path, std::string& problem)
{
    std::string script;
    if (!read_file(path, script)) {
        problem = "cannot read " + path.string();
        return false;
    }
    char* message = nullptr;
    if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        problem = path.filename().string() + ": " + (message ? message : "unknown SQLite error");
        sqlite3_free(message);
        return false;
    }
    return true;
}

epsg_state load_epsg()
{
    epsg_state state;
    const auto tables = shared_data_path("epsg/EPSG_v9_6_Tables_PostgreSQL.sql");
    const auto data = shared_data_path("epsg/EPSG_v9_6_Data_PostgreSQL.sql");
    if (!tables || !data) {
        state.problem = "no epsg/ scripts in the shared data folder (set ZAV_SHARED_DATA)";
        return state;
    }
    sqlite3* raw = nullptr;
    if (sqlite3_open(":memory:", &raw) != SQLITE_OK) {
        sqlite3_close(raw);
        state.problem = "cannot open an in-memory SQLite database";
        return state;
    }
    std::unique_ptr<sqlite3, database_closer> db(raw);
    if (!run_script(db.get(), *tables, state.problem) || !run_script(db.get(), *data, state.problem))
        return state;
    state.db = std::move(db);
    return state;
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
    static epsg_state state = load_epsg();
    return state;
}
}  // namespace

sqlite3* epsg_database() { return epsg().db.get(); }

std::string epsg_problem() { return epsg().problem; }

}  // namespace Zav::geo2::test

// Building the dataset database from the registry's scripts and finding the
// one the running program uses. A build never leaves a half-written file
// under the target's name: it works on a temporary file beside the file the
// target's links lead to and renames it over that file when it is whole.
#include "geo2/epsg/epsg_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "foundation/files/fs_path.h"
#include "geo2/epsg/epsg_dataset.h"
#include "platform/win32/file_replacement.h"

namespace Zav::geo2 {
namespace {

namespace bfs = boost::filesystem;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The file of the folder named "EPSG_<version><suffix>" that sorts last, so
// the newest version wins when several lie side by side.
std::string newest_script(const bfs::path& folder, const std::string& suffix)
{
    std::string best;
    boost::system::error_code ec;
    for (bfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 5 + suffix.size() && name.compare(0, 5, "EPSG_") == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            bfs::is_regular_file(it->path(), ec) && name > best)
            best = name;
    }
    return best.empty() ? std::string() : (folder / best).string();
}

// Scripts may hold anything; on the build connection they may write nothing
// but the new file. ATTACH (also what VACUUM INTO does) and DETACH would let
// a statement create or change other files.
int refuse_other_files(void*, int action, const char*, const char*, const char*, const char*)
{
    return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

std::string find_or_build_default()
{
    std::string target = environment("ZAV_EPSG_DATABASE");
    if (target.empty()) {
        std::string cache = environment("XDG_CACHE_HOME");
        if (cache.empty()) {
            const std::string home = environment("HOME");
            if (home.empty())
                return {};
            cache = home + "/.cache";
        }
        target = cache + "/zav-geodesy/EPSGGeodeticDataset.db";
    }
    const bfs::path target_path = files_detail::to_fs_path(target);
    boost::system::error_code ec;
    if (bfs::is_regular_file(target_path, ec))
        return target_path.string();
    const std::string scripts = environment("ZAV_EPSG_SCRIPTS");
    if (scripts.empty())
        return {};
    const bfs::path folder = files_detail::to_fs_path(scripts);
    const std::string tables = newest_script(folder, "_Tables_PostgreSQL.sql");
    const std::string data = newest_script(folder, "_Data_PostgreSQL.sql");
    if (tables.empty() || data.empty())
        return {};
    if (target_path.has_parent_path())
        bfs::create_directories(target_path.parent_path(), ec);
    std::string error;
    if (!build_dataset_file(tables, data, target_path.string(), error))
        return {};
    return target_path.string();
}

}  // namespace

bool build_dataset_file(const std::string& table_script, const std::string& data_script, const std::string& target,
                        std::string& error_text)
{
    const std::string target_file = files_detail::to_fs_path(target).string();
    Zav::platform::FileReplacement replacement(target_file);
    if (replacement.error() != 0) {
        error_text = "cannot create a temporary file for " + target_file + " (" + replacement.why() + ")";
        return false;
    }
    ::fchmod(replacement.descriptor(), 0644);
    const std::string temporary_file = replacement.temporary_path();

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temporary_file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    epsg_dataset runner{std::string()};
    if (rc != SQLITE_OK) {
        runner.set_error(rc, nullptr, {});
    } else {
        // A failed build is thrown away, so the journal only costs time;
        // the finished file is flushed to disk before it takes the name.
        sqlite3_exec(db, "PRAGMA journal_mode=MEMORY;PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
        sqlite3_set_authorizer(db, refuse_other_files, nullptr);
        rc = runner.run_sql_script(db, table_script);
        if (rc == SQLITE_OK)
            rc = runner.run_sql_script(db, data_script);
    }
    const int close_rc = sqlite3_close_v2(db);
    if (rc == SQLITE_OK && close_rc != SQLITE_OK) {
        rc = close_rc;
        runner.set_error(close_rc, nullptr, "closing " + temporary_file);
    }
    // The commit flushes the finished file to disk before it takes the name.
    if (rc == SQLITE_OK && replacement.commit() != 0) {
        rc = SQLITE_CANTOPEN;
        runner.set_error(rc, nullptr, "putting " + temporary_file + " in place: " + replacement.why());
    }
    if (rc != SQLITE_OK) {
        error_text = runner.last_error();
        if (error_text.empty())
            error_text = "no complete SQL statement in " + (rc == 1 ? table_script : data_script);
        return false;
    }
    return true;
}

std::string default_dataset_file()
{
    static std::once_flag once;
    static std::string file;
    std::call_once(once, [] { file = find_or_build_default(); });
    return file;
}

}  // namespace Zav::geo2

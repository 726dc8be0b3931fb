// The EPSG database the benchmarks share: built once per run from the
// registry's scripts ($ZAV_EPSG_SCRIPTS or ../shared/data/epsg) into a
// temporary folder removed at exit, and one accessor opened on it.
#pragma once

#include <cstdlib>
#include <string>

#include <boost/filesystem.hpp>

#include "geo2/epsg/epsg_database.h"
#include "geo2/epsg/epsg_dataset.h"

namespace epsg_bench {

namespace bfs = boost::filesystem;

inline std::string scripts_folder()
{
    if (const char* env = std::getenv("ZAV_EPSG_SCRIPTS"); env != nullptr && *env != '\0')
        return env;
    for (bfs::path dir = ZAV_SOURCE_DIR; !dir.empty(); dir = dir.parent_path()) {
        if (bfs::is_directory(dir / "shared/data/epsg"))
            return (dir / "shared/data/epsg").string();
        if (dir == dir.parent_path())
            break;
    }
    return {};
}

inline std::string tables_script() { return scripts_folder() + "/EPSG_v9_6_Tables_PostgreSQL.sql"; }
inline std::string data_script() { return scripts_folder() + "/EPSG_v9_6_Data_PostgreSQL.sql"; }

// The database built once for the whole run, removed at exit.
struct built_database {
    bfs::path folder;
    std::string file;
    std::string error;
    built_database()
    {
        if (scripts_folder().empty()) {
            error = "no EPSG scripts (set ZAV_EPSG_SCRIPTS)";
            return;
        }
        folder = bfs::temp_directory_path() / bfs::unique_path("zav-epsg-bench-%%%%%%%%");
        bfs::create_directories(folder);
        const std::string target = (folder / "EPSGGeodeticDataset.db").string();
        if (Zav::geo2::build_dataset_file(tables_script(), data_script(), target, error))
            file = target;
    }
    ~built_database()
    {
        boost::system::error_code ec;
        if (!folder.empty())
            bfs::remove_all(folder, ec);
    }
};

inline const built_database& database()
{
    static const built_database db;
    return db;
}

inline Zav::geo2::epsg_dataset* dataset()
{
    static Zav::geo2::epsg_dataset* accessor =
        database().file.empty() ? nullptr : new Zav::geo2::epsg_dataset(database().file);
    return accessor;
}

}  // namespace epsg_bench

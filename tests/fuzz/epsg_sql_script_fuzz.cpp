// Fuzz target of the EPSG SQL script runner and of name normalisation: any
// bytes are run as a script file on an in-memory database (attachments, so
// files on disk, refused; long queries interrupted), then taken as a name in
// every style and looked up.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "geo2/epsg/epsg_dataset.h"

namespace {

// One scratch file per process for the script text, removed at exit.
struct scratch_file {
    std::string path;
    scratch_file()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zav-epsg-fuzz-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            close(fd);
            path = pattern;
        }
    }
    ~scratch_file()
    {
        if (!path.empty())
            unlink(path.c_str());
    }
};

const std::string& script_file()
{
    static const scratch_file file;
    return file.path;
}

int stop_after_budget(void* steps)
{
    return ++*static_cast<int*>(steps) > 2000 ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(script_file(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) == SQLITE_OK) {
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 16);
        sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1 << 14);
        int steps = 0;
        sqlite3_progress_handler(db, 1000, stop_after_budget, &steps);
        Zav::geo2::epsg_dataset runner{std::string()};
        (void)runner.run_sql_script(db, script_file());
        (void)runner.last_error();
    }
    sqlite3_close_v2(db);

    Zav::geo2::epsg_dataset::name_code_map names{{"wgs_84", 4326}};
    for (const int style : {0, 1, 2, 4, 7}) {
        std::string name = bytes;
        (void)Zav::geo2::epsg_dataset::normalize_name("KG_", name, style);
    }
    Zav::geo2::epsg_dataset closed{std::string()};
    (void)closed.find_code_by_name(names, bytes);
    return 0;
}

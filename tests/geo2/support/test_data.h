// Test-data access for the geodesy tests: the shared data folder beside the
// project (../shared/data/ from the repository root, found from any checkout
// or worktree, or named by ZAV_SHARED_DATA) and the EPSG dataset built once
// per test program by the library's own script runner into a database file
// beside the program. Tests skip with a message when the data is absent.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

namespace Zav::geo2::test {

/// The shared data folder: $ZAV_SHARED_DATA when set, else the first
/// "shared/data" beside the source tree or one of its parents; nullopt when
/// there is none.
std::optional<std::filesystem::path> shared_data_dir();

/// A path inside the shared data folder when that file or folder exists.
std::optional<std::filesystem::path> shared_data_path(const std::string& relative);

/// The EPSG dataset database file: the epsg/ Tables script, then the Data
/// script, run by the library's script runner into "<program>.epsg.db"
/// beside the test program; built again only when the program or a script
/// is newer than the file, so the test processes of one program share it.
/// Empty when the scripts are absent or do not load (see epsg_problem()).
std::string epsg_database_file();

/// epsg_database_file() opened read-only, kept for the program's life; null
/// when there is no database.
sqlite3* epsg_database();

/// Why epsg_database() is null, for the skip message.
std::string epsg_problem();

}  // namespace Zav::geo2::test

/// Skips the running test with a message when the EPSG dataset is absent.
#define ZAV_REQUIRE_EPSG_DATABASE(db)                                                     \
    sqlite3* db = ::Zav::geo2::test::epsg_database();                                   \
    if (db == nullptr)                                                                   \
    GTEST_SKIP() << "EPSG dataset not available: " << ::Zav::geo2::test::epsg_problem()

/// The same for tests that open the database file themselves.
#define ZAV_REQUIRE_EPSG_DATABASE_FILE(file)                                            \
    const std::string file = ::Zav::geo2::test::epsg_database_file();                  \
    if (file.empty())                                                                  \
    GTEST_SKIP() << "EPSG dataset not available: " << ::Zav::geo2::test::epsg_problem()

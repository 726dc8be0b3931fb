// The database the running program uses: found or built once per process
// from the environment. Each case runs in a helper process of its own, since
// the answer is fixed at the first call.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/geo2/epsg/epsg_test_support.h"
#include "tests/support/helper_process.h"

namespace Zav::geo2 {
namespace {

using test::scratch_folder;

// Arguments: ZAV_EPSG_DATABASE, XDG_CACHE_HOME, HOME, ZAV_EPSG_SCRIPTS; "-"
// unsets one. Prints the answer of two calls.
ZAV_TEST_HELPER(default_dataset_file_helper)
{
    const char* names[] = {"ZAV_EPSG_DATABASE", "XDG_CACHE_HOME", "HOME", "ZAV_EPSG_SCRIPTS"};
    for (std::size_t i = 0; i < 4; ++i) {
        if (args.at(i) == "-")
            unsetenv(names[i]);
        else
            setenv(names[i], args.at(i).c_str(), 1);
    }
    zav_test::HelperSay("first:" + default_dataset_file());
    zav_test::HelperSay("second:" + default_dataset_file());
    return 0;
}

// The helper's answers; `limitMs` (stretched by the time scale) for each.
// The answer ends the wait, whenever it comes; the helper's end too.
std::string first_answer(const std::vector<std::string>& args, std::string* second = nullptr, int limitMs = 60000)
{
    zav_test::HelperProcess helper("default_dataset_file_helper", args);
    const auto first = helper.ReadLine(limitMs);
    const auto again = helper.ReadLine(limitMs);
    EXPECT_EQ(helper.Wait(limitMs), 0);
    if (second != nullptr)
        *second = again.value_or("none");
    return first.value_or("none");
}

// The single value of a query on a database file.
std::string query(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            out = epsg_dataset::column_text(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return out;
}

// A scripts folder of small scripts in the registry's file naming.
std::string small_scripts(const scratch_folder& folder, const std::string& version, const std::string& value)
{
    std::filesystem::create_directories(folder.path() / "scripts");
    folder.write("scripts/EPSG_" + version + "_Tables_PostgreSQL.sql", "CREATE TABLE t (v TEXT);\n");
    folder.write("scripts/EPSG_" + version + "_Data_PostgreSQL.sql", "INSERT INTO t VALUES ('" + value + "');\n");
    folder.write("scripts/EPSG_" + version + "_FKeys_PostgreSQL.sql", "ALTER TABLE t ADD CONSTRAINT c;\n");
    return folder.file("scripts");
}

TEST(EpsgDefaultFile, ExistingDatabaseIsTakenAsItIs)
{
    scratch_folder folder;
    const std::string file = folder.write("given.db", "not built again");
    const std::string scripts = small_scripts(folder, "v9_6", "x");
    std::string second;
    EXPECT_EQ(first_answer({file, "-", "-", scripts}, &second), "first:" + file);
    EXPECT_EQ(second, "second:" + file);
    std::ifstream in(file);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "not built again");
}

TEST(EpsgDefaultFile, BuiltInTheCacheFolderFromTheNewestScripts)
{
    scratch_folder folder;
    small_scripts(folder, "v9_5", "older");
    const std::string scripts = small_scripts(folder, "v9_6", "newer");
    const std::string cache = folder.file("cache");
    const std::string expected = cache + "/zav-geodesy/EPSGGeodeticDataset.db";
    std::string second;
    EXPECT_EQ(first_answer({"-", cache, "-", scripts}, &second), "first:" + expected);
    EXPECT_EQ(second, "second:" + expected);
    EXPECT_EQ(query(expected, "SELECT v FROM t;"), "newer");
}

TEST(EpsgDefaultFile, HomeCacheWhenNoXdgCache)
{
    scratch_folder folder;
    const std::string scripts = small_scripts(folder, "v9_6", "home");
    const std::string home = folder.file("home");
    const std::string expected = home + "/.cache/zav-geodesy/EPSGGeodeticDataset.db";
    EXPECT_EQ(first_answer({"", "", home, scripts}), "first:" + expected);
    EXPECT_EQ(query(expected, "SELECT v FROM t;"), "home");
}

TEST(EpsgDefaultFile, EmptyWithoutFileOrScripts)
{
    scratch_folder folder;
    EXPECT_EQ(first_answer({"-", folder.file("cache"), "-", "-"}), "first:");
    EXPECT_EQ(first_answer({"-", folder.file("cache"), "-", folder.file("no-scripts")}), "first:");
    EXPECT_EQ(first_answer({"-", "-", "-", "-"}), "first:");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "cache" / "zav-geodesy" / "EPSGGeodeticDataset.db"));
}

TEST(EpsgDefaultFile, FailedBuildLeavesNoFile)
{
    scratch_folder folder;
    const std::string scripts = small_scripts(folder, "v9_6", "x");
    folder.write("scripts/EPSG_v9_6_Data_PostgreSQL.sql", "INSERT INTO nowhere VALUES (1);\n");
    EXPECT_EQ(first_answer({"-", folder.file("cache"), "-", scripts}), "first:");
    const auto zav = folder.path() / "cache" / "zav-geodesy";
    EXPECT_TRUE(!std::filesystem::exists(zav) || std::filesystem::is_empty(zav));
}

TEST(EpsgDefaultFile, RealScriptsBuildAnAccessorDatabase)
{
    const auto scripts = test::shared_data_path("epsg");
    if (!scripts)
        GTEST_SKIP() << "EPSG dataset not available: " << test::epsg_problem();
    scratch_folder folder;
    const std::string target = folder.file("real.db");
    // Building the whole dataset under the sanitizers takes a minute or more
    // on a busy machine: the test waits for the build's own outcome (the
    // suite's CTest time-out is the bound of a build that hangs).
    EXPECT_EQ(first_answer({target, "-", "-", scripts->string()}, nullptr, 3600000), "first:" + target);
    epsg_dataset dataset(target);
    EXPECT_EQ(dataset.last_error(), "");
    EXPECT_EQ(dataset.crs_code_by_name("WGS 84"), 4326);
}

}  // namespace
}  // namespace Zav::geo2

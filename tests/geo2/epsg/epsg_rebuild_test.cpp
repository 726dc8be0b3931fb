// Rebuilding the dataset file from scripts: the real scripts replace a small
// database and the accessor stays closed; a failing or empty script, or one
// that reaches for another file, leaves the working file byte for byte and no
// temporary file behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

using test::scratch_folder;

// One unit is enough to make a working dataset file. It holds no coordinate reference systems, so
// any CRS name found after a rebuild must come from the new scripts.
constexpr const char* kSmallRows =
    "INSERT INTO epsg_unitofmeasure VALUES (9001, 'metre', 'length', 9001, 1, 1, '', '', '', '2000-01-01', '', 0);\n";

// Binary mode keeps line-end translation out of the comparison. A file that cannot be opened gives
// an empty string, which differs from the bytes of a real database, so a deleted file is noticed
// too.
std::string database_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The files of the folder other than the given ones.
std::vector<std::string> other_files(const scratch_folder& folder, std::initializer_list<std::string> known)
{
    std::vector<std::string> others;
    // Lists the direct entries only; a subfolder would be reported by its own name.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            others.push_back(name);
    }
    return others;
}

// Gives each test its own folder with a small working database and remembers its bytes. The tests
// then rebuild over that file and compare.
class EpsgRebuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests can rely on both scripts
        // being there.
        if (test::tables_script().empty() || test::data_script().empty())
            GTEST_SKIP() << "EPSG scripts not available (../shared/data/epsg)";
        path_ = test::small_database(folder_, kSmallRows);
        ASSERT_FALSE(path_.empty());
        // Taken before a test opens its accessor, so changes made by merely opening the file would
        // also be seen.
        before_ = database_bytes(path_);
    }

    // The old file is still there, byte for byte, opens, and nothing else
    // was left in the folder.
    void expect_untouched(const std::string& table_script, const std::string& data_script)
    {
        EXPECT_EQ(database_bytes(path_), before_);
        // A new accessor is needed, because the one that ran the rebuild stays closed.
        epsg_dataset again(path_);
        EXPECT_TRUE(again.is_open()) << again.last_error();
        // small.db and rows.sql are in the folder from SetUp. A test that wrote no scripts passes
        // empty names, which match no file.
        EXPECT_TRUE(other_files(folder_, {"small.db", "rows.sql", table_script, data_script}).empty());
    }

    // The first member, so it is destroyed after the others.
    scratch_folder folder_;
    std::string path_;
    // Content of the small database as SetUp left it, the reference for expect_untouched.
    std::string before_;
};

TEST_F(EpsgRebuild, RealScriptsReplaceTheFileAndTheAccessorStaysClosed)
{
    epsg_dataset dataset(path_);
    ASSERT_TRUE(dataset.is_open());
    // The counterpart of the check on the fresh accessor below: the name is missing before the
    // rebuild and "WGS 84" after it.
    EXPECT_EQ(dataset.crs_name(4326), "") << "the small database holds no CRS";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(dataset.rebuild(test::tables_script(), test::data_script())) << dataset.last_error();
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "rebuild from the v9.6 scripts took " << seconds << " s\n";
    EXPECT_FALSE(dataset.is_open());
    // The file at the path now does hold 4326, so the empty answer shows that this object no
    // longer reads it. Callers have to create a new accessor after a rebuild.
    EXPECT_EQ(dataset.crs_name(4326), "") << "answers as a closed accessor";
    dataset.open();
    EXPECT_FALSE(dataset.is_open()) << "open does not reopen it";

    epsg_dataset fresh(path_);
    EXPECT_EQ(fresh.crs_name(4326), "WGS 84");
    EXPECT_TRUE(other_files(folder_, {"small.db", "rows.sql"}).empty()) << "no temporary file left";
}

// All rows run against the same file, so each failure must leave it usable for the next row as
// well.
TEST_F(EpsgRebuild, FailuresKeepTheWorkingFile)
{
    struct row {
        std::string tables;  // empty: the real Tables script
        std::string data;
        std::string error;  // expected start of last_error
        // Label of the row in the trace of a failed check.
        const char* fault;
    } rows[] = {
        {"", "INSERT INTO epsg_area VALUES (1);\nTHIS IS NOT SQL;\n", "SQLITE_ERROR : ", "a failing data statement"},
        {"-- nothing complete\nCREATE TABLE t (x)\n", "THIS IS NOT SQL;\n", "no complete SQL statement",
         "an empty first script stops before the second"},
        {"", "ATTACH DATABASE 'attached.db' AS other;\n", "SQLITE_AUTH", "ATTACH is refused"},
        {"", "VACUUM INTO 'attached.db';\n", "SQLITE_AUTH", "VACUUM INTO is refused"},
        {"", "DETACH DATABASE main;\n", "SQLITE_AUTH", "DETACH is refused"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.fault);
        // The real Tables script is used from where it lies; only a replacement is written to the
        // folder.
        const std::string tables = r.tables.empty() ? test::tables_script() : folder_.write("tables.sql", r.tables);
        const std::string data = folder_.write("data.sql", r.data);
        epsg_dataset dataset(path_);
        ASSERT_TRUE(dataset.is_open());
        // The attached file would be created relative to the working directory.
        std::filesystem::remove("attached.db");
        // The path is relative, so a leftover from an earlier run would make the check for its
        // absence fail. That is why it was removed first.
        EXPECT_FALSE(dataset.rebuild(tables, data));
        // Only the start is compared, as the rest of the message is left open.
        EXPECT_TRUE(dataset.last_error().starts_with(r.error)) << dataset.last_error();
        // A failed rebuild closes the accessor just as a successful one does.
        EXPECT_FALSE(dataset.is_open());
        EXPECT_FALSE(std::filesystem::exists("attached.db"));
        expect_untouched("tables.sql", "data.sql");
    }
}

TEST_F(EpsgRebuild, MissingScriptsAndPaths)
{
    epsg_dataset dataset(path_);
    EXPECT_FALSE(dataset.rebuild(folder_.file("none.sql"), test::data_script()));
    EXPECT_EQ(dataset.last_error(), "FILE_ERROR");
    // This test wrote no scripts to the folder, so there are no further names to allow.
    expect_untouched("", "");

    // The braces matter: with parentheses around std::string() the line would declare a function.
    // An empty path leaves the rebuild no file to replace.
    epsg_dataset pathless{std::string()};
    EXPECT_FALSE(pathless.rebuild(test::tables_script(), test::data_script()));
    EXPECT_EQ(pathless.last_error(), "FILE_ERROR");

    epsg_dataset elsewhere(folder_.file("missing/x.db"));
    EXPECT_FALSE(elsewhere.rebuild(test::tables_script(), test::data_script()));
    // The parent folder does not exist. The test asks only for some message, not for a particular
    // one.
    EXPECT_FALSE(elsewhere.last_error().empty());
    // The rebuild must not create the missing parent folder on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "missing"));
}

}  // namespace
}  // namespace Zav::geo2

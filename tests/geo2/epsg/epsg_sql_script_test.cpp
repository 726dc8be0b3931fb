// The SQL script runner and the database build: small scripts written by the
// tests, and the registry's real scripts built once per test program.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

using test::scratch_folder;

// Lets unique_ptr own a connection. The v2 call accepts null and, if a statement is still open,
// puts off the actual closing until that statement is finalised.
struct connection_closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using connection = std::unique_ptr<sqlite3, connection_closer>;

connection memory_database()
{
    sqlite3* db = nullptr;
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void. SQLite
    // usually hands out a handle even when opening fails, and the returned owner closes that one
    // as well.
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    return connection(db);
}

// Column 0 of every row of a query, as text.
std::vector<std::string> texts(sqlite3* db, const std::string& sql)
{
    std::vector<std::string> out;
    sqlite3_stmt* statement = nullptr;
    // A query that does not compile is recorded as a test failure and gives an empty list. The
    // statement is null in that case, so there is nothing to finalise.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        return out;
    }
    while (sqlite3_step(statement) == SQLITE_ROW)
        out.push_back(epsg_dataset::column_text(statement, 0));
    // The texts were already copied into strings, so they stay valid after the statement is gone.
    sqlite3_finalize(statement);
    return out;
}

// Reads in binary mode so that line ends and zero bytes arrive unchanged; a missing file gives an
// empty string.
std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One script with everything that can be seen of its run: the return value, the runner's last
// error and the rows left in the table t.
struct script_case {
    std::string what;
    std::string script;
    // 0 on success, otherwise an SQLite code or a plain 1. SQLITE_ERROR is also 1, so a script
    // without any complete statement is told apart from a failed one by its empty error text.
    int result;
    std::string error;
    std::vector<std::string> rows;  // SELECT v FROM t ORDER BY rowid
};

class SqlScriptRunner : public testing::TestWithParam<script_case> {};

TEST_P(SqlScriptRunner, RunsStatementsAsWritten)
{
    const script_case& c = GetParam();
    scratch_folder folder;
    auto db = memory_database();
    // The runner has no dataset file of its own; the script works on the connection passed to the
    // call.
    epsg_dataset runner{std::string()};
    const int result = runner.run_sql_script(db.get(), folder.write("script.sql", c.script));
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(runner.last_error(), c.error) << c.what;
    // Cases without expected rows may never have created the table, and the query itself would
    // then count as a failure.
    if (!c.rows.empty()) {
        // Ordering by rowid gives the rows in the order in which the script inserted them.
        EXPECT_EQ(texts(db.get(), "SELECT v FROM t ORDER BY rowid;"), c.rows) << c.what;
    }
}

// The failing script keeps 'a', since statements that ran before the error are not rolled back,
// and 'b' is never reached. A semicolon inside quotes or a comment does not end a statement. Tabs
// and double blanks in quoted text stay, but a CR LF arrives as a single LF. The lambda numbers
// the cases because a test name may not contain the blanks that the descriptions have.
INSTANTIATE_TEST_SUITE_P(
    Scripts, SqlScriptRunner,
    testing::Values(
        script_case{"statement over three indented lines", "CREATE TABLE t (\n    v TEXT\n    );\nINSERT INTO t VALUES ('a');\n",
                    0, "", {"a"}},
        script_case{"two statements on one line",
                    "CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('a');\nINSERT INTO t VALUES ('b');\n", 0, "",
                    {"a", "b"}},
        script_case{"failing statement stops the script",
                    "CREATE TABLE t (v TEXT);\nINSERT INTO t VALUES ('a');\nINSERT INTO x VALUES (1);\n"
                    "INSERT INTO t VALUES ('b');\n",
                    SQLITE_ERROR, "SQLITE_ERROR : no such table: x", {"a"}},
        script_case{"empty file", "", 1, "", {}},
        script_case{"final statement without semicolon", "CREATE TABLE t (v TEXT)\n", 1, "", {}},
        script_case{"text after the last statement is not run",
                    "CREATE TABLE t (v TEXT);\nINSERT INTO t VALUES ('a');\nINSERT INTO t VALUES ('b')", 0, "",
                    {"a"}},
        script_case{"comment header before the first statement",
                    "-- header; with a semicolon\n-- second line\nCREATE TABLE t (v TEXT);\n"
                    "INSERT INTO t VALUES ('a'); -- trailing comment\n",
                    0, "", {"a"}},
        script_case{"tabs, blank runs and line breaks inside quotes stay",
                    "CREATE TABLE t (v TEXT);\r\nINSERT INTO t VALUES ('x\ty  z;\r\nnext');\r\n", 0, "",
                    {"x\ty  z;\nnext"}},
        script_case{"Colombia regions lose the dash",
                    "CREATE TABLE t (v TEXT);\nINSERT INTO t VALUES ('Colombia - region I, Colombia - region II');\n",
                    0, "", {"Colombia region I, Colombia region II"}},
        script_case{"NUL byte is refused", std::string("CREATE TABLE t (v TEXT);\nINSERT INTO t VALUES ('a\0b');\n", 53),
                    SQLITE_ERROR, "SQLITE_ERROR : NUL byte in statement", {}}),
    [](const testing::TestParamInfo<script_case>& info) { return "Case" + std::to_string(info.index); });

TEST(SqlScriptRunnerFiles, MissingFileIsFileError)
{
    auto db = memory_database();
    epsg_dataset runner{std::string()};
    // A missing file also returns 1, like a script without a complete statement, but sets an error
    // text.
    EXPECT_EQ(runner.run_sql_script(db.get(), "/nonexistent/zav/script.sql"), 1);
    EXPECT_EQ(runner.last_error(), "FILE_ERROR");
}

// A case of its own because on some platforms a folder can be opened like a file and fails only
// when it is read.
TEST(SqlScriptRunnerFiles, FolderIsFileError)
{
    scratch_folder folder;
    auto db = memory_database();
    epsg_dataset runner{std::string()};
    EXPECT_EQ(runner.run_sql_script(db.get(), folder.path().string()), 1);
    EXPECT_EQ(runner.last_error(), "FILE_ERROR");
}

TEST(SqlScriptRunnerFiles, NoConnectionIsMisuse)
{
    scratch_folder folder;
    epsg_dataset runner{std::string()};
    // The script itself is valid, so the null connection is the only reason for the refusal.
    EXPECT_EQ(runner.run_sql_script(nullptr, folder.write("s.sql", "SELECT 1;\n")), SQLITE_MISUSE);
    EXPECT_EQ(runner.last_error(), "SQLITE_MISUSE");
}

// The limit applies to each statement and not to the script: the short CREATE still runs, and only
// the INSERT behind it is refused.
TEST(SqlScriptRunnerFiles, StatementOverTheLengthLimitIsRefused)
{
    scratch_folder folder;
    auto db = memory_database();
    // Lowered for this connection alone, so that a small script is enough to pass the limit.
    sqlite3_limit(db.get(), SQLITE_LIMIT_SQL_LENGTH, 1000);
    std::string script = "CREATE TABLE t (v TEXT);\nINSERT INTO t VALUES ('";
    // 200 rounds of 11 characters make 2200, well over the limit of 1000.
    for (int i = 0; i < 200; ++i)
        script += "0123456789\n";
    script += "');\n";
    epsg_dataset runner{std::string()};
    EXPECT_EQ(runner.run_sql_script(db.get(), folder.write("long.sql", script)), SQLITE_TOOBIG);
    EXPECT_EQ(runner.last_error(), "SQLITE_TOOBIG");
    // The query succeeds only if the table exists, and the count of 0 shows that no part of the
    // long text was inserted.
    EXPECT_EQ(texts(db.get(), "SELECT count(*) FROM t;"), std::vector<std::string>{"0"});
}

// ---- the registry's scripts ------------------------------------------------

class RealScripts : public testing::Test {
protected:
    // Tests of this fixture are skipped when no database could be built, so their bodies can use
    // the connection without a check.
    void SetUp() override
    {
        file_ = test::epsg_database_file();
        if (file_.empty())
            GTEST_SKIP() << "EPSG dataset not available: " << test::epsg_problem();
        db_ = test::epsg_database();
    }
    std::string file_;
    // A plain pointer that the fixture does not close; the connection belongs to the test support.
    sqlite3* db_ = nullptr;
};

// Column order matters because rows such as those in the other tests are inserted without a column
// list, so each value lands by position. A moved column would shift data without any SQL error.
TEST_F(RealScripts, EveryTableKeepsTheRegistryColumnOrder)
{
    const std::vector<std::string> tables = texts(db_, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;");
    EXPECT_EQ(tables.size(), 21u);
    // The blank after the table name keeps a name from matching a longer one that starts with it.
    for (const std::string& table : tables)
        EXPECT_TRUE(epsg_dataset::contains(file_bytes(test::tables_script()), "CREATE TABLE " + table + " ")) << table;

    const std::vector<std::string> crs_columns = texts(db_, "SELECT name FROM pragma_table_info('epsg_coordinatereferencesystem');");
    const std::vector<std::string> crs_expected = {
        "coord_ref_sys_code", "coord_ref_sys_name", "area_of_use_code", "coord_ref_sys_kind", "coord_sys_code",
        "datum_code",         "source_geogcrs_code", "projection_conv_code", "cmpd_horizcrs_code", "cmpd_vertcrs_code"};
    // The ASSERT protects the next line, which steps ten elements forward from begin(). Further
    // columns behind these ten are allowed.
    ASSERT_GE(crs_columns.size(), crs_expected.size());
    EXPECT_EQ(std::vector<std::string>(crs_columns.begin(), crs_columns.begin() + 10), crs_expected);

    const std::vector<std::string> ellipsoid_columns = texts(db_, "SELECT name FROM pragma_table_info('epsg_ellipsoid');");
    const std::vector<std::string> ellipsoid_expected = {"ellipsoid_code",  "ellipsoid_name", "semi_major_axis",
                                                         "uom_code",        "inv_flattening", "semi_minor_axis"};
    // Here six elements are needed for the range below.
    ASSERT_GE(ellipsoid_columns.size(), ellipsoid_expected.size());
    EXPECT_EQ(std::vector<std::string>(ellipsoid_columns.begin(), ellipsoid_columns.begin() + 6), ellipsoid_expected);

    const std::vector<std::string> datum_columns = texts(db_, "SELECT name FROM pragma_table_info('epsg_datum');");
    // The highest index used below is 8, so at least nine columns must be there.
    ASSERT_GE(datum_columns.size(), 9u);
    EXPECT_EQ(datum_columns[0], "datum_code");
    EXPECT_EQ(datum_columns[1], "datum_name");
    EXPECT_EQ(datum_columns[5], "ellipsoid_code");
    EXPECT_EQ(datum_columns[6], "prime_meridian_code");
    EXPECT_EQ(datum_columns[8], "datum_scope");
}

// Checks content that a careless reader of the scripts would damage: aliases, the Colombia regions
// with their removed dash, and a formula that contains tabs and line breaks.
TEST_F(RealScripts, RowsArriveAsTheScriptsHoldThem)
{
    EXPECT_EQ(texts(db_, "SELECT object_table_name || '|' || object_code || '|' || alias FROM epsg_alias WHERE alias_code=7;"),
              std::vector<std::string>{"epsg_unitofmeasure|9001|meter"});
    EXPECT_EQ(texts(db_, "SELECT area_name FROM epsg_area WHERE area_code=3082;"),
              std::vector<std::string>{"Colombia region 1"});
    const auto description = texts(db_, "SELECT area_of_use FROM epsg_area WHERE area_code=3082;");
    ASSERT_EQ(description.size(), 1u);
    // rfind with start position 0 can match only at the very beginning, so this is a test for a
    // prefix.
    EXPECT_EQ(description[0].rfind("Colombia region I (north east)", 0), 0u) << description[0];
    // Counts over the whole table, so the dash has to be gone from every area and not just from
    // the one above.
    EXPECT_EQ(texts(db_, "SELECT count(*) FROM epsg_area WHERE area_of_use LIKE '%Colombia - region%';"),
              std::vector<std::string>{"0"});
    const auto formula = texts(db_, "SELECT formula FROM epsg_coordoperationmethod WHERE coord_op_method_code=1026;");
    ASSERT_EQ(formula.size(), 1u);
    EXPECT_NE(formula[0].find('\t'), std::string::npos);
    EXPECT_NE(formula[0].find('\n'), std::string::npos);
    // These two bytes are the UTF-8 form of the pilcrow sign, which must not stand in the text
    // where a line break belongs.
    EXPECT_EQ(formula[0].find("\xC2\xB6"), std::string::npos);
}

TEST_F(RealScripts, BrokenDataScriptLeavesTheTargetAlone)
{
    scratch_folder folder;
    // The bad statement comes after the complete real data, so the build fails at its last step,
    // when all the other work is done.
    const std::string broken = folder.write("data.sql", file_bytes(test::data_script()) + "\nINSERT INTO nowhere VALUES (1);\n");
    // The target is not even a database, which shows that an unsuccessful build leaves whatever
    // was there before.
    const std::string target = folder.write("target.db", "old target bytes");
    std::string error;
    EXPECT_FALSE(build_dataset_file(test::tables_script(), broken, target, error));
    EXPECT_EQ(error, "SQLITE_ERROR : no such table: nowhere");
    EXPECT_EQ(file_bytes(target), "old target bytes");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before the comparison. Only
    // the two files written above may remain, with no half-built database beside them.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"data.sql", "target.db"}));
}

TEST(DatasetBuild, MissingScriptGivesFileErrorAndNoFile)
{
    scratch_folder folder;
    std::string error;
    EXPECT_FALSE(build_dataset_file(folder.file("none.sql"), folder.file("none.sql"), folder.file("x.db"), error));
    EXPECT_EQ(error, "FILE_ERROR");
    // Neither the target nor a temporary file may have been created.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(DatasetBuild, SmallScriptsReplaceAnOldTarget)
{
    scratch_folder folder;
    const std::string tables = folder.write("t.sql", "CREATE TABLE t (v TEXT);\n");
    const std::string data = folder.write("d.sql", "INSERT INTO t VALUES ('new');\n");
    // The old content is no valid database, so the build can only succeed by replacing the file
    // and not by adding to it.
    const std::string target = folder.write("target.db", "old");
    std::string error;
    ASSERT_TRUE(build_dataset_file(tables, data, target, error)) << error;
    sqlite3* raw = nullptr;
    // Opened read-only, which never creates a file: a missing target would fail here instead of
    // turning up as a new empty database.
    ASSERT_EQ(sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    connection db(raw);
    EXPECT_EQ(texts(db.get(), "SELECT v FROM t;"), std::vector<std::string>{"new"});
}

}  // namespace
}  // namespace Zav::geo2

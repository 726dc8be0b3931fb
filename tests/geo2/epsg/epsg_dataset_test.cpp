// Opening the EPSG accessor on good, empty, missing, foreign and non-SQLite
// files, and the query layer on the real dataset.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

using test::scratch_folder;

// The not-found answers every query must give on a database it cannot use.
void expect_nothing_found(epsg_dataset& dataset)
{
    EXPECT_EQ(dataset.select_code("datum_code", 6326, "coord_ref_sys_code", "epsg_coordinatereferencesystem"), 0);
    EXPECT_EQ(dataset.select_text("coord_ref_sys_code", 4326, "coord_ref_sys_name", "epsg_coordinatereferencesystem"),
              "");
    EXPECT_TRUE(dataset.select_codes("datum_code", 6326, "coord_ref_sys_code", "epsg_coordinatereferencesystem").empty());
    // A null statement also means that the caller has nothing to finalize.
    EXPECT_EQ(dataset.select_crs(4326), nullptr);
    EXPECT_EQ(dataset.select_datum(6326), nullptr);
    EXPECT_EQ(dataset.crs_name(4326), "");
    EXPECT_EQ(dataset.coordinate_system_name(6499), "");
    EXPECT_EQ(dataset.find_compound_crs_code(27700, 5701), 0);
    EXPECT_EQ(dataset.crs_code_by_name("WGS 84"), 0);
    EXPECT_TRUE(dataset.units_by_code().empty());
    EXPECT_TRUE(dataset.ellipsoids().empty());
    EXPECT_TRUE(dataset.geodetic_datum_codes().empty());
    // The list starts with an element to show that a failing call still empties it.
    std::vector<std::int64_t> codes{1};
    EXPECT_FALSE(dataset.angular_unit_codes(codes));
    EXPECT_TRUE(codes.empty());
}

// An empty path is a deliberate way to have an accessor without a database: neither the
// constructor nor connect() reports an error for it. Only the queries that follow do.
TEST(EpsgOpen, EmptyPathStaysClosedWithoutError)
{
    epsg_dataset dataset{std::string()};
    EXPECT_FALSE(dataset.is_open());
    EXPECT_FALSE(dataset.opened());
    EXPECT_EQ(dataset.last_error(), "");
    EXPECT_FALSE(dataset.connect());
    EXPECT_EQ(dataset.last_error(), "");
    // The built-in tables are there all the same.
    EXPECT_EQ(dataset.datum_aliases().size(), 78u);
    expect_nothing_found(dataset);
    // A closed accessor answers for SQLite instead of handing it a null handle.
    EXPECT_EQ(dataset.last_error(), "SQLITE_MISUSE");
}

TEST(EpsgOpen, MissingFileIsCantOpen)
{
    scratch_folder folder;
    epsg_dataset dataset(folder.file("missing.db"));
    EXPECT_FALSE(dataset.is_open());
    EXPECT_FALSE(dataset.opened());
    EXPECT_EQ(dataset.last_error(), "SQLITE_CANTOPEN");
    EXPECT_EQ(dataset.handle(), nullptr);
}

// SQLite accepts a file of zero bytes as a valid database without tables. Opening therefore
// succeeds, and the error comes from the statements that look for the tables.
TEST(EpsgOpen, EmptySqliteFileOpensWithEveryFillFailing)
{
    scratch_folder folder;
    epsg_dataset dataset(folder.write("empty.db", ""));
    EXPECT_TRUE(dataset.is_open());
    EXPECT_TRUE(dataset.opened());
    EXPECT_EQ(dataset.last_error(), "SQLITE_ERROR");
    // Even after a failed fill the name cache holds one entry, the empty name under code 0.
    ASSERT_EQ(dataset.crs_names().size(), 1u);
    EXPECT_EQ(dataset.crs_names().at(0), "");
    expect_nothing_found(dataset);
}

// SQLite reads the file header only when it first needs the content, so such a file is found out
// by the first statement and not by the open call.
TEST(EpsgOpen, FileThatIsNotSqliteNamesItsCode)
{
    scratch_folder folder;
    epsg_dataset dataset(folder.write("text.db", std::string(4096, 'x')));
    EXPECT_EQ(dataset.last_error(), "UNKNOWN_ERROR");  // SQLITE_NOTADB, 26
    expect_nothing_found(dataset);
}

TEST(EpsgOpen, ForeignLayoutFailsEveryFill)
{
    // A later registry layout: the tables exist under other names and columns.
    scratch_folder folder;
    const std::string tables = folder.write(
        "t.sql", "CREATE TABLE coordinatereferencesystem (coord_ref_sys_code INTEGER, name TEXT);\n"
                 "CREATE TABLE unitofmeasure (uom_code INTEGER, name TEXT);\n");
    const std::string rows = folder.write("d.sql", "INSERT INTO unitofmeasure VALUES (9001, 'metre');\n");
    std::string error;
    // Fatal, because the checks below mean nothing unless the file was really built; a missing
    // file would also answer every query with nothing found.
    ASSERT_TRUE(build_dataset_file(tables, rows, folder.file("v10.db"), error)) << error;
    epsg_dataset dataset(folder.file("v10.db"));
    EXPECT_TRUE(dataset.opened());
    EXPECT_EQ(dataset.last_error(), "SQLITE_ERROR");
    expect_nothing_found(dataset);
}

TEST(EpsgOpen, OpensReadOnly)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    EXPECT_TRUE(dataset->opened());
    // SQLite answers 1 for read-only, 0 for writable and -1 for an unknown database name, so
    // comparing with 1 excludes both others.
    EXPECT_EQ(sqlite3_db_readonly(dataset->handle(), "main"), 1);
}

// close() is final: a later open() does not bring the connection back. crs_name() needs the
// connection and fails afterwards, while the map from crs_names() was filled at construction and
// still answers.
TEST(EpsgOpen, CloseKeepsItClosed)
{
    ZAV_REQUIRE_EPSG_DATABASE_FILE(file);
    epsg_dataset dataset(file);
    dataset.close();
    dataset.open();
    EXPECT_FALSE(dataset.is_open());
    EXPECT_EQ(dataset.crs_name(4326), "");
    EXPECT_EQ(dataset.last_error(), "SQLITE_MISUSE");
    // The caches filled before stay.
    EXPECT_EQ(dataset.crs_names().at(4326), "WGS 84");
}

// ---- query layer -----------------------------------------------------------

TEST(EpsgQuery, OneColumnSelects)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const std::string crs = "epsg_coordinatereferencesystem";
    // The condition is not free SQL: the refused cases below show that even a harmless "1=1" is
    // turned down.
    const std::string kind = "COORD_REF_SYS_KIND='geographic 2D'";
    // The arguments are key column, key value, wanted column and table, with an optional
    // condition. A code comes back only when exactly one row matches.
    EXPECT_EQ(dataset->select_code("datum_code", 6326, "coord_ref_sys_code", crs, kind), 4326);
    // Two geographic 2D systems on datum 6171: no single answer.
    EXPECT_EQ(dataset->select_code("datum_code", 6171, "coord_ref_sys_code", crs, kind), 0);
    // The plural form returns all matches, here in ascending order, where select_code gives 0 for
    // the same query.
    EXPECT_EQ(dataset->select_codes("datum_code", 6171, "coord_ref_sys_code", crs, kind),
              (std::vector<std::int64_t>{4171, 7084}));
    EXPECT_EQ(dataset->select_text("coord_ref_sys_code", 4326, "coord_ref_sys_name", crs), "WGS 84");
    // Text follows the same rule: two matching rows give empty text, not the first name.
    EXPECT_EQ(dataset->select_text("datum_code", 6171, "coord_ref_sys_name", crs, kind), "");
}

TEST(EpsgQuery, CodeZeroAnswersWithoutTheDatabase)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // Plants a recognisable error, so that the last check can tell an untouched error from one
    // that was reset.
    dataset->set_error(5, nullptr, "before");
    // These names would be refused for any other code, so the zero test must come before the check
    // of names.
    EXPECT_EQ(dataset->select_code("datum_code", 0, "no such column", "no such table"), 0);
    EXPECT_EQ(dataset->select_text("datum_code", 0, "coord_ref_sys_name", "epsg_coordinatereferencesystem"), "");
    EXPECT_EQ(dataset->last_error(), "SQLITE_BUSY : before");
}

// One set of arguments for the select calls, in which one string is not acceptable.
struct refused_case {
    std::string key;
    std::string column;
    std::string table;
    std::string condition;
};

class EpsgQueryRefused : public testing::TestWithParam<refused_case> {};

// Runs each refused set through all four entry points that build SQL from names. The code 4326 is
// not zero, since zero would be answered before the names are looked at.
TEST_P(EpsgQueryRefused, NamesOutsideTheSchemaNeverReachSql)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const refused_case& c = GetParam();
    // The error is cleared before every call, so each one has to report the misuse itself and
    // cannot pass on what the previous call left.
    dataset->set_error(0, nullptr, {});
    EXPECT_EQ(dataset->select_code(c.key, 4326, c.column, c.table, c.condition), 0);
    EXPECT_EQ(dataset->last_error(), "SQLITE_MISUSE");
    dataset->set_error(0, nullptr, {});
    EXPECT_EQ(dataset->select_text(c.key, 4326, c.column, c.table, c.condition), "");
    EXPECT_EQ(dataset->last_error(), "SQLITE_MISUSE");
    dataset->set_error(0, nullptr, {});
    EXPECT_TRUE(dataset->select_codes(c.key, 4326, c.column, c.table, c.condition).empty());
    EXPECT_EQ(dataset->last_error(), "SQLITE_MISUSE");
    epsg_dataset::name_code_map map;
    dataset->set_error(0, nullptr, {});
    // A refused load returns false and adds nothing to the map.
    EXPECT_FALSE(dataset->load_name_map(map, c.key, c.column, c.table, c.condition));
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(dataset->last_error(), "SQLITE_MISUSE");
}

// The sets cover a condition with a second statement, a plain true condition, a table outside the
// dataset, and SQL smuggled into the wanted column and into the key. The last one differs only in
// case: SQLite would accept the upper-case column, but the name check is case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Inputs, EpsgQueryRefused,
    testing::Values(
        refused_case{"coord_ref_sys_code", "coord_ref_sys_name", "epsg_coordinatereferencesystem",
                     "1=1; DROP TABLE epsg_area"},
        refused_case{"coord_ref_sys_code", "coord_ref_sys_name", "epsg_coordinatereferencesystem", "1=1"},
        refused_case{"coord_ref_sys_code", "coord_ref_sys_name", "sqlite_master", ""},
        refused_case{"coord_ref_sys_code", "coord_ref_sys_name FROM epsg_area --", "epsg_coordinatereferencesystem", ""},
        refused_case{"coord_ref_sys_code=1 OR coord_ref_sys_code", "coord_ref_sys_name",
                     "epsg_coordinatereferencesystem", ""},
        refused_case{"COORD_REF_SYS_CODE", "coord_ref_sys_name", "epsg_coordinatereferencesystem", ""}));

// The returned statement already stands on its row, so columns are read without a further step.
// The caller owns it and must finalize it. Column numbers count from zero.
TEST(EpsgQuery, RowLookupsStopOnTheirRow)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    sqlite3_stmt* crs = dataset->select_crs(27700);
    ASSERT_NE(crs, nullptr);
    EXPECT_EQ(epsg_dataset::column_text(crs, 1), "OSGB 1936 / British National Grid");
    EXPECT_EQ(epsg_dataset::column_text(crs, 3), "projected");
    // Column 6 is the base system and column 7 the conversion; both are codes that lead on to
    // further rows.
    EXPECT_EQ(sqlite3_column_int64(crs, 6), 4277);
    EXPECT_EQ(sqlite3_column_int64(crs, 7), 19916);
    EXPECT_EQ(epsg_dataset::column_text(crs, 8), "");  // NULL reads as empty text
    sqlite3_finalize(crs);
    sqlite3_stmt* datum = dataset->select_datum(6277);
    ASSERT_NE(datum, nullptr);
    EXPECT_EQ(epsg_dataset::column_text(datum, 1), "OSGB 1936");
    EXPECT_EQ(sqlite3_column_int64(datum, 5), 7001);
    EXPECT_EQ(sqlite3_column_int64(datum, 6), 8901);
    sqlite3_finalize(datum);
    // An unknown code gives null instead of a statement without a row.
    EXPECT_EQ(dataset->select_crs(1), nullptr);
}

TEST(EpsgQuery, FixedLookups)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The horizontal code comes first and the vertical second.
    EXPECT_EQ(dataset->find_compound_crs_code(27700, 5701), 7405);
    // A pair that no compound system joins gives 0.
    EXPECT_EQ(dataset->find_compound_crs_code(27700, 1), 0);
    EXPECT_EQ(dataset->crs_name(32631), "WGS 84 / UTM zone 31N");
    EXPECT_EQ(dataset->crs_name(-1), "");
    EXPECT_EQ(dataset->coordinate_system_name(6499), "Vertical CS. Axis: height (H). Orientation: up. UoM: m.");
}

// The flag message decides whether an SQLite message is passed along; text is the complete error
// expected.
struct error_case {
    int code;
    bool message;
    std::string context;
    std::string text;
};

class EpsgErrorText : public testing::TestWithParam<error_case> {};

TEST_P(EpsgErrorText, ReplacesTheLastError)
{
    const error_case& c = GetParam();
    epsg_dataset dataset{std::string()};
    // An earlier error is set first, to show that the new one replaces it and is not appended.
    dataset.set_error(1, nullptr, "earlier");
    // The message is allocated by SQLite and must go back through sqlite3_free. The test keeps no
    // pointer to it, so its release is left to set_error.
    dataset.set_error(c.code, c.message ? sqlite3_mprintf("%s", "disk is gone") : nullptr, c.context);
    EXPECT_EQ(dataset.last_error(), c.text);
}

// The parts are joined with " : " in the order name, message, context. A part that is absent
// leaves no separator behind, as the code 42 case shows.
INSTANTIATE_TEST_SUITE_P(Codes, EpsgErrorText,
                         testing::Values(error_case{5, false, "ctx", "SQLITE_BUSY : ctx"},
                                         error_case{42, false, "", "UNKNOWN_ERROR"},
                                         error_case{10, true, "", "SQLITE_IOERR : disk is gone"},
                                         error_case{1000, true, "x", "FILE_ERROR : disk is gone : x"}));

TEST(EpsgErrorText, CodeNames)
{
    // Codes match whole: 266 is an extended SQLite code whose low byte is 10 (266 - 256), yet it
    // is not reduced to SQLITE_IOERR. Code 26 has no name here, which is why a file that is not
    // SQLite reports UNKNOWN_ERROR.
    const std::vector<std::pair<int, std::string>> names = {
        {0, "SQLITE_OK"},        {1, "SQLITE_ERROR"},      {14, "SQLITE_CANTOPEN"}, {21, "SQLITE_MISUSE"},
        {24, "SQLITE_FORMAT"},   {25, "SQLITE_RANGE"},     {26, "UNKNOWN_ERROR"},   {99, "UNKNOWN_ERROR"},
        {100, "SQLITE_ROW"},     {101, "SQLITE_DONE"},     {1000, "FILE_ERROR"},    {-1, "UNKNOWN_ERROR"},
        {266, "UNKNOWN_ERROR"}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(epsg_dataset::sqlite_code_name(code), name) << code;
}

TEST(EpsgText, QuotesAndAuthority)
{
    EXPECT_EQ(epsg_dataset::quote("WGS 84"), "\"WGS 84\"");
    // A percent sign has to pass through as plain text and must not be taken as a format.
    EXPECT_EQ(epsg_dataset::quoted_text("%d"), "\"%d\"");
    EXPECT_EQ(epsg_dataset::authority_wkt(7030), "AUTHORITY[\"EPSG\",\"7030\"]");
    EXPECT_EQ(epsg_dataset::authority_wkt(-5), "AUTHORITY[\"EPSG\",\"-5\"]");
    // This code does not fit in 32 bits, so it guards against narrowing on the way to text.
    EXPECT_EQ(epsg_dataset::authority_wkt(5000000000), "AUTHORITY[\"EPSG\",\"5000000000\"]");
    EXPECT_EQ(epsg_dataset::format_number(0.5), "0.5");
    std::string text = "a__b___c_";
    // Works in place and shortens each run of the given character to one; a single one at the end
    // stays.
    epsg_dataset::collapse_repeats(text, '_');
    EXPECT_EQ(text, "a_b_c_");
    EXPECT_TRUE(epsg_dataset::contains("abc", ""));
    // Blank-free keys join only where no such key exists; among keys that
    // collapse alike the last in key order wins.
    epsg_dataset::name_code_map map{{"a b", 1}, {"ab", 2}, {"c d", 3}, {"c  d", 4}, {"e", 5}};
    // "a b" would become "ab", which exists and keeps 2. "c  d" with two blanks sorts before "c
    // d", because a blank is lower than 'd'; both collapse to "cd", and the later one sets it to
    // 3.
    epsg_dataset::add_blank_free_names(map);
    EXPECT_EQ(map, (epsg_dataset::name_code_map{{"a b", 1}, {"ab", 2}, {"c d", 3}, {"c  d", 4}, {"cd", 3}, {"e", 5}}));
    EXPECT_FALSE(epsg_dataset::contains("abc", "abcd"));
}

}  // namespace
}  // namespace Zav::geo2

// The catalogues and the sexagesimal reading against real data: the EPSG
// dataset's ellipsoid, prime-meridian and parameter-value tables, and the
// GIGS 3200 series. Each test skips with a message when its data is absent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/meridian_catalogue.h"
#include "geo2/engine/datums/sphere_catalogue.h"
#include "geo2/base/items/sexagesimal.h"
#include "tests/geo2/support/test_data.h"

namespace {
using namespace Zav::geo2;

/// A prepared statement finalised on every path.
class statement {
public:
    // A length of -1 makes SQLite read the SQL up to its terminator. When preparing fails, the
    // handle stays null and ok() turns false, which is why each test asserts ok() before it binds
    // or steps.
    statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &handle_, nullptr) == SQLITE_OK; }
    // Finalising a null handle does nothing, so a failed prepare needs no check here.
    ~statement() { sqlite3_finalize(handle_); }
    // Two copies would hold the same handle and finalise it twice, so copying is ruled out.
    statement(const statement&) = delete;
    statement& operator=(const statement&) = delete;
    bool ok() const { return ok_; }
    sqlite3_stmt* get() const { return handle_; }

private:
    sqlite3_stmt* handle_ = nullptr;
    bool ok_ = false;
};

/// D.MMSSsss read from its decimal text as written: whole degrees, two
/// minute digits, then seconds with their decimals; the sign applies to all.
/// Independent of the library's own reading (plain text slicing).
double degrees_from_dms_text(const std::string& text)
{
    std::string body = text;
    double sign = 1;
    // The sign is taken off the text first and put back on the finished sum. A sign left in the
    // degrees alone would vanish for "-0.30", whose whole part reads as zero, and would give
    // minutes and seconds the wrong direction elsewhere.
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
        sign = body[0] == '-' ? -1 : 1;
        body.erase(0, 1);
    }
    const auto point = body.find('.');
    // Without a point, find returns npos and substr takes the entire text, so "17" reads as 17
    // whole degrees.
    const std::string whole = body.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : body.substr(point + 1);
    // Trailing zeros may be missing in the text, and the digits count by position. "17.4" means 40
    // minutes, not 4: the fraction "4" becomes "4000" and the result is 17 + 40/60 = 17.666667.
    while (fraction.size() < 4)
        fraction += '0';
    const double degrees = std::strtod(whole.c_str(), nullptr);
    const double minutes = std::strtod(fraction.substr(0, 2).c_str(), nullptr);
    // The third and fourth digits are whole seconds and the rest are their decimals. For
    // "9.0754862" the fraction splits into "07" and "54.862", giving 9 + 7/60 + 54.862/3600 =
    // 9.1319061. With just four digits the text ends in a point, which strtod still accepts.
    const double seconds = std::strtod((fraction.substr(2, 2) + "." + fraction.substr(4)).c_str(), nullptr);
    return sign * (degrees + minutes / 60 + seconds / 3600);
}

// One prepared statement serves the whole catalogue: each entry binds its own code and reads one
// row. Unlike the sphere and meridian tests, this one has no filter on the authority, so an
// ellipsoid without a row in the dataset fails it.
TEST(EpsgDatums, CatalogueEllipsoidsMatchTheDataset)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    statement query(db,
                    "SELECT semi_major_axis, inv_flattening, semi_minor_axis, uom_code FROM epsg_ellipsoid "
                    "WHERE ellipsoid_code = ?");
    ASSERT_TRUE(query.ok());
    for (const datum_ellipsoid& entry : predefined_ellipsoids()) {
        SCOPED_TRACE(entry.name());
        // A statement that has been stepped must be reset before it can take a new binding. On the
        // first pass the reset has no effect.
        sqlite3_reset(query.get());
        sqlite3_bind_int(query.get(), 1, entry.authority_code());
        // The assertion ends the test here, because column values may only be read while the
        // statement stands on a row.
        ASSERT_EQ(sqlite3_step(query.get()), SQLITE_ROW);
        EXPECT_EQ(entry.semi_major_axis(), sqlite3_column_double(query.get(), 0));
        // A NULL column would read as 0.0 through sqlite3_column_double, so its type is asked
        // first. The inverse flattening is compared where the dataset gives one, otherwise the
        // semi-minor axis in its place.
        if (sqlite3_column_type(query.get(), 1) != SQLITE_NULL) {
            EXPECT_NEAR(1 / entry.flattening(), sqlite3_column_double(query.get(), 1), 1e-9);
        } else {
            EXPECT_NEAR(entry.semi_minor_axis(), sqlite3_column_double(query.get(), 2), 1e-6);
        }
        EXPECT_EQ(entry.unit().authority_code(), sqlite3_column_int(query.get(), 3));
    }
}

TEST(EpsgDatums, CatalogueSpheresMatchTheDataset)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    statement query(db, "SELECT semi_major_axis, semi_minor_axis, inv_flattening FROM epsg_ellipsoid "
                        "WHERE ellipsoid_code = ?");
    ASSERT_TRUE(query.ok());
    int checked = 0;
    for (const datum_sphere& entry : predefined_spheres()) {
        // Spheres under another authority have no row to compare with and would fail the step
        // below.
        if (entry.authority_name() != "EPSG")
            continue;
        SCOPED_TRACE(entry.name());
        sqlite3_reset(query.get());
        sqlite3_bind_int(query.get(), 1, entry.authority_code());
        ASSERT_EQ(sqlite3_step(query.get()), SQLITE_ROW);
        EXPECT_EQ(entry.radius(), sqlite3_column_double(query.get(), 0));
        // A sphere's semi-minor axis must equal its radius, and an inverse flattening, where
        // given, must be 0. Either column may be NULL, and a NULL read as 0.0 would fail the first
        // check and pass the second without testing anything.
        if (sqlite3_column_type(query.get(), 1) != SQLITE_NULL) {
            EXPECT_NEAR(entry.radius(), sqlite3_column_double(query.get(), 1), 1e-6);
        }
        if (sqlite3_column_type(query.get(), 2) != SQLITE_NULL) {
            EXPECT_EQ(sqlite3_column_double(query.get(), 2), 0.0);
        }
        ++checked;
    }
    // The fixed count keeps the test from passing with entries silently skipped: of the four
    // catalogue spheres, one is not under EPSG.
    EXPECT_EQ(checked, 3);
}

TEST(EpsgDatums, CatalogueMeridiansMatchTheDataset)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    statement query(db, "SELECT greenwich_longitude, uom_code FROM epsg_primemeridian WHERE prime_meridian_code = ?");
    ASSERT_TRUE(query.ok());
    int checked = 0;
    for (const datum_meridian& entry : predefined_meridians()) {
        if (entry.authority_name() != "EPSG")
            continue;
        SCOPED_TRACE(entry.name());
        sqlite3_reset(query.get());
        sqlite3_bind_int(query.get(), 1, entry.authority_code());
        ASSERT_EQ(sqlite3_step(query.get()), SQLITE_ROW);
        const int unit = sqlite3_column_int(query.get(), 1);
        // The digits are needed as text for the sexagesimal slicing. SQLite's pointer lasts only
        // until the statement is next stepped, reset or finalised, so the text is copied into a
        // string.
        const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
        double radians = 0;
        // The row's unit code decides how its number is read: 9110 as packed degrees, minutes and
        // seconds, 9105 as grads with 200 to the half turn, 9102 as plain degrees. Paris at
        // 2.5969213 grads is 2.33722917 degrees, or about 0.0407923 radians.
        switch (unit) {
        case 9110: radians = degrees_from_dms_text(text) * std::numbers::pi / 180; break;
        case 9105: radians = std::strtod(text.c_str(), nullptr) * std::numbers::pi / 200; break;
        case 9102: radians = std::strtod(text.c_str(), nullptr) * std::numbers::pi / 180; break;
        // FAIL returns from the test, so a unit without a rule is never compared using the initial
        // 0 radians.
        default: FAIL() << "unit " << unit;
        }
        EXPECT_NEAR(entry.longitude(), radians, 1e-12);
        EXPECT_EQ(entry.unit().authority_code(), unit);
        ++checked;
    }
    // Fifteen meridians are in the catalogue, and Amsterdam, under ZAV, is skipped above.
    EXPECT_EQ(checked, 14);
}

// Every packed value of the parameter table converts as its digits say,
// whatever its binary form (values like -17.4 fall short when multiplied).
TEST(EpsgDatums, SexagesimalParameterValuesConvertAsWritten)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    statement query(db, "SELECT parameter_value FROM epsg_coordoperationparamvalue "
                        "WHERE uom_code = 9110 AND parameter_value IS NOT NULL");
    ASSERT_TRUE(query.ok());
    int checked = 0;
    // The loop also ends on an SQLite error, not just after the last row, so the count below is
    // what shows that values were really read.
    while (sqlite3_step(query.get()) == SQLITE_ROW) {
        const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
        if (text.find_first_of("eE") != std::string::npos)
            continue;  // exponent texts are not sexagesimal tables' form
        const double value = sqlite3_column_double(query.get(), 0);
        // The library gets the binary double, the slicing gets the text. For 17.4 the product
        // (17.4 - 17) * 100 is 39.99999999999986, and plain truncation would read 39 minutes in
        // place of 40.
        EXPECT_NEAR(sexagesimal_dms_to_degrees(value), degrees_from_dms_text(text), 1e-12) << text;
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

// Reads a tab-separated file into rows of text fields, leaving out blank lines and lines starting
// with '#'. A missing file and one without data rows both give an empty result, which the callers
// turn into a skip.
std::vector<std::vector<std::string>> gigs_rows(const std::string& relative)
{
    std::vector<std::vector<std::string>> rows;
    const auto path = Zav::geo2::test::shared_data_path(relative);
    if (!path)
        return rows;
    std::ifstream in(*path);
    std::string line;
    while (std::getline(in, line)) {
        // getline removes only the line feed, so a file with CRLF endings would leave '\r' on the
        // last field and break exact text comparisons.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream stream(line);
        std::string field;
        // Empty fields between tabs are kept, so column numbers stay right. An empty field after a
        // final tab is not produced, and such a row comes out shorter, so callers check the size
        // before indexing.
        while (std::getline(stream, field, '\t'))
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

TEST(GigsDatums, SexagesimalPrimeMeridians)
{
    const auto rows = gigs_rows("gigs/3200/GIGS_user_3203_PrimeMeridian.txt");
    if (rows.empty())
        GTEST_SKIP() << "GIGS 3203 prime meridians not available";
    int checked = 0;
    for (const auto& row : rows) {
        ASSERT_GE(row.size(), 6u);
        if (row[3] != "sexagesimal DMS")
            continue;
        SCOPED_TRACE(row[1]);
        const double degrees = std::strtod(row[4].c_str(), nullptr);
        // Column 2 holds the packed value and column 4 the same longitude in degrees, so the file
        // itself supplies the expected conversion.
        EXPECT_NEAR(sexagesimal_dms_to_degrees(std::strtod(row[2].c_str(), nullptr)), degrees, 5e-12);
        // The same longitude is checked by a second route, the catalogue entry for the code in
        // column 5. A code the catalogue lacks gives a longitude of a full turn, 360 degrees here,
        // and fails the comparison.
        const datum_meridian entry = find_datum_meridian(std::atoi(row[5].c_str()));
        EXPECT_NEAR(entry.longitude() * 180 / std::numbers::pi, degrees, 5e-12);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(GigsDatums, Clarke1880IgnGivenByItsAxes)
{
    const auto rows = gigs_rows("gigs/3200/GIGS_user_3202_Ellipsoid.txt");
    if (rows.empty())
        GTEST_SKIP() << "GIGS 3202 ellipsoids not available";
    bool found = false;
    for (const auto& row : rows) {
        // The size test comes first, so a short row is passed over without reading column 10.
        if (row.size() < 11 || row[10] != "Clarke 1880 (IGN)")
            continue;
        const double a = std::strtod(row[2].c_str(), nullptr);
        const double b = std::strtod(row[5].c_str(), nullptr);
        // Only the two axes go in, and the flattening has to be derived as (a - b) / a, which
        // makes the inverse a / (a - b).
        const ellipsoid e = ellipsoid::from_semi_minor_axis(a, b);
        // The remark states the computed value: 293.4660213.
        EXPECT_NEAR(1 / e.flattening(), 293.4660213, 1e-7);
        EXPECT_EQ(e, predefined_ellipsoid_clarke1880_ign());
        found = true;
    }
    // Without this check a file lacking the named row would pass with nothing compared.
    EXPECT_TRUE(found);
}

}  // namespace

// CRS and transformation texts over a small database of broken and partial
// rows: missing datums, ellipsoids, meridians, units, bases, conversions,
// methods and parameter names give the fixed messages and never an empty
// list element.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

// Builds an SQL script of EPSG rows with gaps in them, loads it as a small database and checks the
// WKT and messages that come out. The three row builders each return one INSERT statement ending
// in a line feed, and rows() joins them into the script that both tests load. Systems 10 to 19
// refer to one another, so a gap in system 10 shows up again wherever it serves as a base. The
// tests look at text and messages together, since either can be empty while the other is not.
std::string crs_row(int code, const char* name, const char* kind, const char* cs, const char* datum,
                    const char* base, const char* conversion, const char* horizontal, const char* vertical)
{
    // Name and kind are wrapped in SQL quotes here, while cs through vertical are pasted as they
    // come, so the caller writes "NULL" for a null column or "20" for a code.
    return "INSERT INTO epsg_coordinatereferencesystem VALUES (" + std::to_string(code) + ", '" + name + "', 1, '" +
           kind + "', " + cs + ", " + datum + ", " + base + ", " + conversion + ", " + horizontal + ", " + vertical +
           ", '', '', '', '', '2000-01-01', '', 1, 0);\n";
}

std::string datum_row(int code, const char* name, const char* ellipsoid, const char* meridian)
{
    return "INSERT INTO epsg_datum VALUES (" + std::to_string(code) + ", '" + name + "', 'geodetic', '', NULL, " +
           ellipsoid + ", " + meridian + ", 1, 'Hydro', '', '', '', '2000-01-01', '', 0);\n";
}

std::string operation_row(int code, const char* type, int method)
{
    // Operations run from system 10 to system 11 and take their name from their code: 51 gives 'op
    // 51', which the transformation text writes as op_51.
    return "INSERT INTO epsg_coordoperation VALUES (" + std::to_string(code) + ", 'op " + std::to_string(code) +
           "', '" + type + "', 10, 11, '', 1, 1, '', 1, " + std::to_string(method) +
           ", NULL, NULL, '', '', '', '2000-01-01', '', 1, 0);\n";
}

std::string rows()
{
    // The script has no row for datums 21 and 22, conversion 40, systems 98 and 99, ellipsoid 999,
    // meridian 998 or method 9999. Adding one of them would change what the tests expect.
    return datum_row(20, "Broken datum", "999", "998") +                                    // nothing cached
           crs_row(10, "Geo A", "geographic 2D", "30", "20", "NULL", "NULL", "NULL", "NULL") +  //
           crs_row(11, "Geo B", "geographic 2D", "30", "21", "NULL", "NULL", "NULL", "NULL") +  // datum row absent
           crs_row(12, "Vert A", "vertical", "31", "22", "NULL", "NULL", "NULL", "NULL") +      // datum row absent
           crs_row(13, "Vert B", "vertical", "31", "NULL", "NULL", "NULL", "NULL", "NULL") +    // no datum at all
           crs_row(14, "Proj A", "projected", "NULL", "NULL", "10", "40", "NULL", "NULL") +     // no conversion row
           crs_row(15, "Proj B", "projected", "NULL", "NULL", "99", "41", "NULL", "NULL") +     // no base
           crs_row(16, "Proj C", "projected", "NULL", "NULL", "10", "41", "NULL", "NULL") +     // unnamed method
           crs_row(17, "Comp A", "compound", "NULL", "NULL", "NULL", "NULL", "15", "12") +
           crs_row(18, "Comp B", "compound", "NULL", "NULL", "NULL", "NULL", "99", "12") +
           crs_row(19, "Comp C", "compound", "NULL", "NULL", "NULL", "NULL", "11", "98") +
           operation_row(41, "conversion", 9999) + operation_row(50, "transformation", 9999) +
           operation_row(51, "transformation", 9613) +
           "INSERT INTO epsg_coordoperationmethod VALUES (9613, 'NADCON', 1, '', '', '', '', '', '2000-01-01', '', "
           "0);\n"
           "INSERT INTO epsg_coordoperationparamvalue VALUES (51, 9613, 8999, NULL, 'grid.xyz', NULL);\n"
           "INSERT INTO epsg_coordoperationparamvalue VALUES (51, 9613, 8998, NULL, 'grid.las', NULL);\n"
           "INSERT INTO epsg_coordoperationparamvalue VALUES (51, 9613, 8605, 1.5, NULL, 9001);\n";
}

TEST(EpsgWktSmallRows, MessagesAndEmptyTexts)
{
    if (test::tables_script().empty())
        GTEST_SKIP() << "EPSG dataset not available: " << test::epsg_problem();
    test::scratch_folder folder;
    const std::string file = test::small_database(folder, rows());
    ASSERT_FALSE(file.empty());
    // Declared after folder and therefore destroyed before it, so the dataset object is gone by
    // the time the folder object ends.
    epsg_dataset dataset(file);
    // What the base system 10 says each time it is written.
    const std::string base = "No spheroid found. No prime m found. Could not find units code. ";
    // Both strings are compared whole, so a trailing space counts: "No spheroid found. " has one,
    // "Vertical system not found." has none. Systems 14 and 16 also fix the order, with the base's
    // messages ahead of the conversion's.
    const struct {
        std::int64_t code;
        std::string text;
        std::string messages;
    } cases[] = {
        {10, R"(GEOGCS["Geo A",DATUM["Broken_datum",AUTHORITY["EPSG","20"]],AUTHORITY["EPSG","10"]])",
         base},
        {11, R"(GEOGCS["Geo B",AUTHORITY["EPSG","11"]])", ""},
        {12, "", "Vertical system not found."},
        {13, "", ""},
        {14, "", base + "projection conversion has no matching method. "},
        {15, "", "Geographic system not found."},
        {16, "", base + "projection not supported. "},
        // The horizontal part's message stays; no compound without it.
        {17, "", "Geographic system not found."},
        {18, "", "Horizontal system not found."},
        {19, R"(COMPD_CS["Comp_C",GEOGCS["Geo B",AUTHORITY["EPSG","11"]],AUTHORITY["EPSG","19"]])",
         "Vertical system not found."},
    };
    for (const auto& c : cases) {
        // A fresh string per case keeps one system's messages out of the next comparison.
        std::string error;
        EXPECT_EQ(dataset.crs_wkt(c.code, false, 0, error), c.text) << c.code;
        EXPECT_EQ(error, c.messages) << c.code;
    }
}

TEST(EpsgWktSmallRows, Transformations)
{
    if (test::tables_script().empty())
        GTEST_SKIP() << "EPSG dataset not available: " << test::epsg_problem();
    test::scratch_folder folder;
    const std::string file = test::small_database(folder, rows());
    ASSERT_FALSE(file.empty());
    epsg_dataset dataset(file);

    std::string error;
    // Method 9999 has no row, so operation 50 yields no text although both of its systems exist.
    EXPECT_EQ(dataset.transformation_wkt(50, 0, error, 0), "");
    EXPECT_EQ(error, "No transform found. ");

    // A file of unknown kind without a dataset name is left out; a
    // numeric parameter without a name is skipped quietly.
    error.clear();
    // The three calls share error, and C++ does not fix which EXPECT_EQ argument is evaluated
    // first, so the checks below search for single messages instead of comparing the whole string.
    // Of the three parameter rows only 8998 leaves an element, the one with grid.las.
    EXPECT_EQ(dataset.transformation_wkt(51, 0, error, 0),
              R"(TRANSFORM["op_51",)" + dataset.crs_wkt(10, false, 0, error) + "," +
                  dataset.crs_wkt(11, false, 0, error) +
                  R"(,PARAM_MT["NADCON",PARAMETER["latitude_difference_file","grid.las"],)"
                  R"(PARAMETER["transformation_accuracy",1],AUTHORITY["EPSG","9613"]],AUTHORITY["EPSG","51"]])");
    EXPECT_NE(error.find("Parameter not found. "), std::string::npos) << error;
    EXPECT_NE(error.find("No parameters. "), std::string::npos) << error;
}

}  // namespace
}  // namespace Zav::geo2

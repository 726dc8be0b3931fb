// Catalogue entries from CRS statements prepared as the catalogue writer
// prepares them: keywords, name styles, names made unique across kinds and
// areas, excluded projections, and the geographic 3D authority.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "geo2/epsg/epsg_statement.h"
#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

// The entries of one kind and area; the statement is the writer's query.
std::vector<std::string> entries_of(epsg_dataset& dataset, const std::string& kind, std::int64_t area,
                                    std::multiset<std::string>& used)
{
    sqlite3_stmt* statement = nullptr;
    const std::string sql =
        "SELECT * FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_kind=? AND area_of_use_code=? "
        "AND coord_ref_sys_code<32767 AND deprecated=0;";
    EXPECT_EQ(sqlite3_prepare_v2(dataset.handle(), sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
    const statement_finalizer guard(statement);
    sqlite3_bind_text(statement, 1, kind.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 2, area);
    std::vector<std::string> entries;
    dataset.catalogue_entries(entries, statement, kind, used);
    return entries;
}

bool holds(const std::vector<std::string>& entries, const std::string& entry)
{
    for (const std::string& e : entries)
        if (e == entry)
            return true;
    return false;
}

TEST(EpsgCatalogueEntries, RealAreas)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::multiset<std::string> used;
    EXPECT_EQ(entries_of(*dataset, "geographic 2D", 1298, used),
              (std::vector<std::string>{R"(GEOGCS["ETRS89",AUTHORITY["EPSG","4258"]])"}));
    // The 3D system shares the 2D name and is listed under the 2D code; the
    // other 3D systems of the area have no 2D system derived from them.
    EXPECT_EQ(entries_of(*dataset, "geographic 3D", 1298, used),
              (std::vector<std::string>{R"(GEOGCS["ETRS89_3D",AUTHORITY["EPSG","4258"]])"}));
    EXPECT_EQ(used.count("ETRS89"), 1u);
    EXPECT_EQ(used.count("ETRS89_3D"), 1u);

    const std::vector<std::string> czech = entries_of(*dataset, "projected", 1306, used);
    for (const std::string& entry : czech)
        EXPECT_EQ(entry.find("5514"), std::string::npos) << "Krovak is excluded: " << entry;
    EXPECT_EQ(used.count("S-JTSK / Krovak East North"), 0u) << "an excluded row records no name";

    const std::vector<std::string> dutch = entries_of(*dataset, "projected", 1275, used);
    EXPECT_TRUE(holds(dutch, R"(PROJCS["Amersfoort_RD_New",AUTHORITY["EPSG","28992"]])"));

    EXPECT_TRUE(entries_of(*dataset, "geocentric", 1298, used).empty()) << "not a catalogue kind";
}

TEST(EpsgCatalogueEntries, NameStylePrefixesAndCase)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const epsg_dataset::scoped_thread_name_style style(*dataset, 2);
    std::multiset<std::string> used;
    const std::vector<std::string> world = entries_of(*dataset, "geographic 2D", 1262, used);
    EXPECT_TRUE(holds(world, R"(GEOGCS["GCS_WGS_84",AUTHORITY["EPSG","4326"]])"));
}

// Rows of a small database: projected systems sharing names, one of code 0,
// and a geographic 3D system whose base column already names a 2D system.
std::string catalogue_rows()
{
    const auto crs = [](int code, const char* name, const char* kind, int base, int conversion) {
        return "INSERT INTO epsg_coordinatereferencesystem VALUES (" + std::to_string(code) + ", '" + name +
               "', 1, '" + kind + "', NULL, NULL, " + std::to_string(base) + ", " + std::to_string(conversion) +
               ", NULL, NULL, '', '', '', '', '2000-01-01', '', 1, 0);\n";
    };
    return crs(100, "Grid A", "projected", 0, 7000) + crs(101, "Grid A", "projected", 0, 7001) +
           crs(102, "Grid A", "projected", 0, 7002) + crs(0, "Zero grid", "projected", 0, 0) +
           crs(103, "Zero grid", "projected", 0, 0) + crs(200, "Geo", "geographic 2D", 0, 0) +
           crs(201, "Geo", "geographic 3D", 200, 0) + crs(202, "Lone 3D", "geographic 3D", 0, 0);
}

TEST(EpsgCatalogueEntries, UniqueNamesOnSmallRows)
{
    if (test::tables_script().empty())
        GTEST_SKIP() << "EPSG dataset not available: " << test::epsg_problem();
    test::scratch_folder folder;
    const std::string file = test::small_database(folder, catalogue_rows());
    ASSERT_FALSE(file.empty());
    epsg_dataset dataset(file);
    ASSERT_TRUE(dataset.is_open());
    const std::size_t conversions = dataset.conversion_methods().size();

    std::multiset<std::string> used;
    std::vector<std::string> entries;
    for (const char* kind : {"projected", "geographic 2D", "geographic 3D"}) {
        std::vector<std::string> more = entries_of(dataset, kind, 1, used);
        entries.insert(entries.end(), more.begin(), more.end());
    }
    EXPECT_EQ(entries, (std::vector<std::string>{
                           R"(PROJCS["Grid_A",AUTHORITY["EPSG","100"]])",
                           R"(PROJCS["Grid_A_101",AUTHORITY["EPSG","101"]])",
                           // The renamed name is recorded, so "Grid A" still counts once.
                           R"(PROJCS["Grid_A_102",AUTHORITY["EPSG","102"]])",
                           // The name of code 0 counts although it gives no entry.
                           R"(PROJCS["Zero_grid_103",AUTHORITY["EPSG","103"]])",
                           R"(GEOGCS["Geo",AUTHORITY["EPSG","200"]])",
                           R"(GEOGCS["Geo_3D",AUTHORITY["EPSG","200"]])",
                       }));
    EXPECT_EQ(dataset.conversion_methods().size(), conversions) << "unknown conversions are not inserted";

    epsg_dataset closed("");
    std::vector<std::string> none;
    closed.catalogue_entries(none, nullptr, "projected", used);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace Zav::geo2

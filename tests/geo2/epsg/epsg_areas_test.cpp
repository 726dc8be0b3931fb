// Areas of use on the real dataset: by code and by name before and after
// the cache fills, names bound as values, the position test across the
// antimeridian, overlap ratios, centres and the user-defined area. Tests
// that depend on the cache state open an accessor of their own.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

// An accessor of the test's own, so the area cache starts unfilled.
#define ZAV_FRESH_EPSG_DATASET(name)                                                        \
    if (::Zav::geo2::test::real_dataset() == nullptr)                                      \
        GTEST_SKIP() << "EPSG dataset not available: " << ::Zav::geo2::test::epsg_problem(); \
    ::Zav::geo2::epsg_dataset name(::Zav::geo2::test::epsg_database_file())

area_of_use<double> box(double west, double east, double south, double north)
{
    return area_of_use<double>(west, east, south, north);
}

TEST(EpsgAreas, BoxesOverlapStrictly)
{
    const struct {
        area_of_use<double> a, b;
        bool overlap;
    } cases[] = {
        {box(0, 10, 0, 10), box(5, 15, 5, 15), true},
        {box(0, 10, 0, 10), box(10, 20, 0, 10), false},  // shared edge
        {box(0, 10, 0, 10), box(0, 10, 10, 20), false},
        {box(0, 10, 0, 10), box(2, 3, 2, 3), true},  // inside
        {box(0, 10, 0, 10), box(-20, -10, 0, 10), false},
        {box(170, 190, 0, 10), box(-175, -170, 0, 10), false},  // only after a move west
    };
    for (const auto& c : cases) {
        EXPECT_EQ(boxes_overlap(c.a, c.b), c.overlap) << c.a.west() << " " << c.b.west();
        EXPECT_EQ(boxes_overlap(c.b, c.a), c.overlap);
    }
}

TEST(EpsgAreas, ByCodeHoldsAntimeridianAreasBeyond180)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    area_of_use<double> fiji;
    ASSERT_TRUE(dataset->area_by_code(1094, fiji));
    EXPECT_EQ(fiji.name(), "Fiji - onshore");
    EXPECT_EQ(fiji.authority_name(), "EPSG");
    EXPECT_EQ(fiji.authority_code(), 1094);
    EXPECT_DOUBLE_EQ(fiji.west(), 176.81);
    EXPECT_DOUBLE_EQ(fiji.east(), -178.15 + 360.0);
    EXPECT_DOUBLE_EQ(fiji.south(), -20.81);
    EXPECT_DOUBLE_EQ(fiji.north(), -12.42);

    // Rows without bounds are unknown areas, also once the cache is filled.
    area_of_use<double> untouched("keep", 1, 2, 3, 4);
    EXPECT_FALSE(dataset->area_by_code(1353, untouched));
    EXPECT_FALSE(dataset->area_by_code(0, untouched));
    EXPECT_FALSE(dataset->area_by_code(-5, untouched));
    dataset->load_areas();
    EXPECT_FALSE(dataset->area_by_code(1353, untouched));
    EXPECT_EQ(untouched.name(), "keep");
    EXPECT_DOUBLE_EQ(untouched.west(), 1);
    EXPECT_EQ(dataset->area_overlap_ratio(1353, 1262), 0.0);
    double lon = 7;
    double lat = 8;
    EXPECT_FALSE(dataset->area_centre(1353, lon, lat));
    EXPECT_EQ(lon, 7);
    EXPECT_EQ(lat, 8);
}

TEST(EpsgAreas, PositionTestRetriesAcrossTheAntimeridian)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const struct {
        const char* name;
        double lon, lat;
        bool inside;
    } cases[] = {
        {"Fiji - onshore", -179, -17, true},  // 181 after the retry
        {"Fiji - onshore", -177, -17, false},
        {"Fiji - onshore", 178, -17, true},
        {"Fiji - onshore", 176.81, -12.42, true},  // on the west and north bounds
        {"Fiji - onshore", 176.80, -17, false},
        {"Great Britain", 1.8, 49.93, true},  // on the east and south bounds
        {"Great Britain", 361.0, 52, true},   // above 180: retried 360 west
        {"Great Britain", 1.81, 52, false},
        {"Great Britain", -7.06, 58.72, false},
        {"No such area", 0, 0, false},
    };
    for (const auto& c : cases) {
        area_of_use<double> area;
        EXPECT_EQ(dataset->area_contains(c.name, area, c.lon, c.lat), c.inside) << c.name << " " << c.lon;
    }
}

TEST(EpsgAreas, NamesBeforeTheCacheFills)
{
    ZAV_FRESH_EPSG_DATASET(dataset);
    const std::string error_before = dataset.last_error();
    const struct {
        std::string name;
        std::int64_t code;  // 0: not found
    } cases[] = {
        {"CONUS", 2374},
        {"USA", 2374},
        {"Great Britain", 2792},
        {"Cote d'Ivoire (Ivory Coast)", 1075},    // bound: the quote is just a letter
        {"'Cote d''Ivoire (Ivory Coast)'", 1075},  // written as an SQL literal
        {"x' OR '1'='1", 0},
        {"'x' OR '1'='1'", 0},
        {"Alaska", 0},  // prefixes are only left out by the cache
        {"USA - Alaska", 1330},
        {"conus", 0},  // fixed names are exact
        {"", 0},
    };
    for (const auto& c : cases) {
        area_of_use<double> area;
        EXPECT_EQ(dataset.area_by_name(c.name, area), c.code != 0) << c.name;
        if (c.code != 0) {
            EXPECT_EQ(area.authority_code(), c.code) << c.name;
        }
    }
    EXPECT_EQ(dataset.last_error(), error_before);
}

TEST(EpsgAreas, NamesAfterTheCacheFills)
{
    ZAV_FRESH_EPSG_DATASET(dataset);
    dataset.load_areas();
    const std::string error_before = dataset.last_error();
    const struct {
        std::string name;
        std::int64_t code;
    } cases[] = {
        {"Alaska", 1330},                 // "USA - " left out
        {"Great Britain", 2792},          // fixed name before any stored name
        {"Netherlands - onshore", 1275},  // 1275 and 3284 share it: the lower code
        {"CONUS", 2374},
        {"Earth", 1262},
        {"Cote d'Ivoire (Ivory Coast)", 1075},
        {"'Cote d''Ivoire (Ivory Coast)'", 1075},
        {"x' OR '1'='1", 0},
        {"France - onshore", 0},  // no bounds stored
    };
    for (const auto& c : cases) {
        area_of_use<double> area;
        EXPECT_EQ(dataset.area_by_name(c.name, area), c.code != 0) << c.name;
        if (c.code != 0) {
            EXPECT_EQ(area.authority_code(), c.code) << c.name;
        }
    }
    EXPECT_EQ(dataset.last_error(), error_before);
}

TEST(EpsgAreas, ClosedAccessorFindsNothing)
{
    ZAV_FRESH_EPSG_DATASET(dataset);
    dataset.close();
    dataset.load_areas();
    area_of_use<double> area;
    EXPECT_FALSE(dataset.area_by_code(1094, area));
    EXPECT_FALSE(dataset.area_by_name("CONUS", area));
    EXPECT_FALSE(dataset.area_contains("Earth", area, 0, 0));
    EXPECT_EQ(dataset.crs_area_code(4326), 0);
    EXPECT_EQ(dataset.area_overlap_ratio(1264, 2792), 0.0);
    EXPECT_EQ(dataset.area_overlap_ratio(0, 2792), 1.0);
}

TEST(EpsgAreas, CrsAreaCode)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    EXPECT_EQ(dataset->crs_area_code(4326), 1262);
    EXPECT_EQ(dataset->crs_area_code(32631), 2060);
    EXPECT_EQ(dataset->crs_area_code(0), 0);
    EXPECT_EQ(dataset->crs_area_code(-1), 0);
    EXPECT_EQ(dataset->crs_area_code(INT64_MAX), 0);
}

TEST(EpsgAreas, OverlapRatios)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const struct {
        std::int64_t a, b;
        double ratio;
    } cases[] = {
        {1264, 2792, 0.6496},  // Great Britain mainland covers most of GB and Man
        {2792, 1264, 1.0},
        {2948, 2949, 0.0},  // they touch at 89°W
        {0, 2792, 1.0},
        {2792, 0, 1.0},
        {2792, 999999, 0.0},  // not an area
        {1330, 1094, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(dataset->area_overlap_ratio(c.a, c.b), c.ratio, 1e-4) << c.a << " " << c.b;
}

TEST(EpsgAreas, Centres)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const struct {
        std::int64_t code;
        double lon, lat;
    } cases[] = {
        {1330, -158.785, 61.35},
        {1094, 179.33, -16.615},
        {1275, 5.21, 52.225},
    };
    for (const auto& c : cases) {
        double lon = 0;
        double lat = 0;
        ASSERT_TRUE(dataset->area_centre(c.code, lon, lat)) << c.code;
        EXPECT_NEAR(lon, c.lon, 1e-9) << c.code;
        EXPECT_NEAR(lat, c.lat, 1e-9) << c.code;
    }
}

TEST(EpsgAreas, UserDefinedAreaAcrossTheAntimeridian)
{
    ZAV_FRESH_EPSG_DATASET(dataset);
    dataset.set_user_defined_area(170, -170, -20, -10);
    dataset.load_areas();  // the load keeps the user's area
    area_of_use<double> user;
    ASSERT_TRUE(dataset.area_by_code(epsg_dataset::user_defined_area_code, user));
    EXPECT_EQ(user.name(), "USER-DEFINED");
    EXPECT_EQ(user.authority_name(), "EPSG");
    EXPECT_EQ(user.authority_code(), 100000);
    EXPECT_DOUBLE_EQ(user.east(), 190.0);
    EXPECT_NEAR(dataset.area_overlap_ratio(100000, 1094), 0.1910, 1e-4);
    double lon = 0;
    double lat = 0;
    ASSERT_TRUE(dataset.area_centre(100000, lon, lat));
    EXPECT_DOUBLE_EQ(lon, 180.0);
    EXPECT_DOUBLE_EQ(lat, -15.0);

    // Replacing it. Fiji (176.81..181.85) meets -179..-178 only once its
    // box moves a turn west.
    dataset.set_user_defined_area(-179, -178, -20.81, -12.42);
    ASSERT_TRUE(dataset.area_by_code(100000, user));
    EXPECT_DOUBLE_EQ(user.west(), -179.0);
    EXPECT_DOUBLE_EQ(user.east(), -178.0);
    EXPECT_NEAR(dataset.area_overlap_ratio(100000, 1094), 0.85, 1e-9);
    EXPECT_NEAR(dataset.area_overlap_ratio(1094, 100000), 0.85 / 5.04, 1e-9);

    // A box of no size covers nothing, even inside another.
    dataset.set_user_defined_area(178, 178, -20, -10);
    EXPECT_EQ(dataset.area_overlap_ratio(100000, 1094), 0.0);
    EXPECT_EQ(dataset.area_overlap_ratio(1094, 100000), 0.0);
}

TEST(EpsgAreas, CacheFillsOnceUnderConcurrentLookUps)
{
    ZAV_FRESH_EPSG_DATASET(dataset);
    std::vector<int> found(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < found.size(); ++i) {
        threads.emplace_back([&dataset, &found, i] {
            area_of_use<double> area;
            // Either the database row or the filled cache; never a half-filled one.
            const bool alaska = dataset.area_by_name("USA - Alaska", area) && area.authority_code() == 1330;
            const bool ratio = dataset.area_overlap_ratio(2792, 1264) == 1.0;
            if (i % 2 == 0)
                dataset.set_user_defined_area(170, -170, -20, -10);
            found[i] = alaska && ratio ? 1 : 0;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i], 1) << i;
    area_of_use<double> area;
    ASSERT_TRUE(dataset.area_by_name("Alaska", area));
    EXPECT_EQ(area.authority_code(), 1330);
    EXPECT_NEAR(dataset.area_overlap_ratio(100000, 1094), 0.1910, 1e-4);
}

TEST(EpsgAreas, FailedLoadLeavesTheCacheEmptyForGood)
{
    test::scratch_folder folder;
    const std::string file = folder.file("no_areas.db");
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "CREATE TABLE other (x INTEGER);", nullptr, nullptr, nullptr), SQLITE_OK);

    epsg_dataset dataset(file);
    ASSERT_TRUE(dataset.is_open());
    dataset.load_areas();
    EXPECT_EQ(dataset.last_error().rfind("SQLITE_ERROR", 0), 0u) << dataset.last_error();

    // The table appears later; the cache stays empty, look-ups by code and
    // name still reach the database.
    ASSERT_EQ(sqlite3_exec(writer,
                           "CREATE TABLE epsg_area (area_code INTEGER, area_name TEXT, area_south_bound_lat REAL, "
                           "area_north_bound_lat REAL, area_west_bound_lon REAL, area_east_bound_lon REAL);"
                           "INSERT INTO epsg_area VALUES (7, 'Box', 0, 10, 0, 10);"
                           "INSERT INTO epsg_area VALUES (8, 'Edgeless', NULL, NULL, NULL, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(writer);
    dataset.load_areas();
    double lon = 0;
    double lat = 0;
    EXPECT_FALSE(dataset.area_centre(7, lon, lat));
    EXPECT_EQ(dataset.area_overlap_ratio(7, 7), 0.0);
    area_of_use<double> area;
    EXPECT_TRUE(dataset.area_by_code(7, area));
    EXPECT_TRUE(dataset.area_by_name("Box", area));
    EXPECT_TRUE(dataset.area_contains("Box", area, 10, 0));
    EXPECT_FALSE(dataset.area_by_code(8, area));
    EXPECT_FALSE(dataset.area_contains("Edgeless", area, 0, 0));
}

}  // namespace
}  // namespace Zav::geo2

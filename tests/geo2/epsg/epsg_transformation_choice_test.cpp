// The choice of one transformation between two CRSs on the real dataset:
// method sets, the area bonus, rotation partners, ties, withdrawn
// transformations, both directions, and vertical offsets.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

TEST(EpsgTransformationChoice, BestOfTheTable)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const struct {
        std::int64_t source, target, area;
        int selector;
        std::int64_t expected;
        const char* why;
    } cases[] = {
        {4277, 4326, 0, 2, 1314, "OSGB36: the Helmert with the best accuracy"},
        {4230, 4326, 2342, 0, 1311, "ED50: the requested area's own transformation"},
        {4230, 4326, 1096, 0, 1275, "ED50 in France"},
        {4314, 4326, 3339, 1, 15949, "DHDN: NTv2 once grid methods are allowed"},
        {4807, 4326, 0, 2, 1193, "NTF (Paris) through its rotation partner 4275"},
        {4289, 4326, 0, 2, 1112, "Amersfoort: the lowest code of four at accuracy 1"},
        {4230, 4326, 1630, 2, 3904, "ED50: the current one beats the withdrawn 1999"},
        {4807, 0, 0, 2, 0, "a rotation partner always requires the target"},
        {0, 0, 0, 1, 0, "no CRS at all"},
        {999999, 4326, 0, 1, 0, "no such CRS"},
        {4326, 4326, 0, 1, 0, "nothing to itself"},
    };
    for (const auto& c : cases) {
        std::string version = "untouched";
        EXPECT_EQ(dataset->best_transformation(c.source, c.target, c.area, c.selector, version), c.expected)
            << c.why;
        if (c.expected == 0) {
            EXPECT_EQ(version, "untouched") << c.why;
        }
    }
}

TEST(EpsgTransformationChoice, VersionTextOfTheWinner)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string version;
    ASSERT_EQ(dataset->best_transformation(4277, 4326, 0, 2, version), 1314);
    EXPECT_EQ(version, dataset->select_text("coord_op_code", 1314, "coord_tfm_version", "epsg_coordoperation"));
    EXPECT_FALSE(version.empty());
}

TEST(EpsgTransformationChoice, CoverageThresholdIsStrict)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string version;
    // Area 0 covers everything (1.0), which is not more than 1.0.
    EXPECT_EQ(dataset->best_transformation_in_area(4277, 4326, 0, 2, version, 1.0), 0);
    EXPECT_EQ(dataset->best_transformation_in_area(4277, 4326, 0, 2, version, 0.75), 1314);
    // An unknown area covers nothing; only the last pass accepts that.
    EXPECT_EQ(dataset->best_transformation_in_area(4277, 4326, 999999, 2, version, 0.25), 0);
    EXPECT_NE(dataset->best_transformation_in_area(4277, 4326, 999999, 2, version, -1.0), 0);
    EXPECT_NE(dataset->best_transformation(4277, 4326, 999999, 2, version), 0);
}

TEST(EpsgTransformationChoice, EitherWay)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string version;
    EXPECT_EQ(dataset->best_transformation_either_way(4326, 4277, 0, 2, version), 1314);  // not negated
    EXPECT_EQ(dataset->best_transformation_either_way(4277, 4326, 0, 2, version), 1314);
    EXPECT_EQ(dataset->best_transformation_either_way(4326, 4326, 0, 2, version), 0);
}

TEST(EpsgTransformationChoice, GridMethods)
{
    for (const std::int64_t grid : {9613, 9614, 9615})
        EXPECT_FALSE(epsg_dataset::is_not_grid_method(grid));
    for (const std::int64_t other : {0, 9603, 9606, 1031, -9613})
        EXPECT_TRUE(epsg_dataset::is_not_grid_method(other));
}

TEST(EpsgTransformationChoice, VerticalOffsets)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const struct {
        std::int64_t source, target, operation;
        double offset;
    } cases[] = {
        {4440, 5767, 4441, 0.06},
        {5767, 4440, -4441, -0.06},      // the reverse operation, negated
        {5790, 5614, 5453, 15.55 * 0.3048},  // stored in feet
    };
    for (const auto& c : cases) {
        std::int64_t operation = 7;
        double offset = 0;
        ASSERT_TRUE(dataset->vertical_offset(c.source, c.target, operation, offset)) << c.source;
        EXPECT_EQ(operation, c.operation) << c.source;
        EXPECT_NEAR(offset, c.offset, 1e-5) << c.source;
    }
    std::int64_t operation = 7;
    double offset = 3;
    EXPECT_FALSE(dataset->vertical_offset(4326, 5767, operation, offset));
    EXPECT_EQ(operation, 0);
    EXPECT_EQ(offset, 3);
}

TEST(EpsgTransformationChoice, ClosedAccessorChoosesNothing)
{
    if (test::real_dataset() == nullptr)
        GTEST_SKIP() << "EPSG dataset not available: " << test::epsg_problem();
    epsg_dataset dataset(test::epsg_database_file());
    dataset.close();
    std::string version;
    EXPECT_EQ(dataset.best_transformation(4277, 4326, 0, 2, version), 0);
    EXPECT_EQ(dataset.last_error(), "SQLITE_MISUSE");
    std::int64_t operation = 7;
    double offset = 3;
    EXPECT_FALSE(dataset.vertical_offset(4440, 5767, operation, offset));
    EXPECT_EQ(operation, 7);
}

}  // namespace
}  // namespace Zav::geo2

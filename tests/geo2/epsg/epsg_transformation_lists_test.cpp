// Transformation lists on the real dataset: the split into horizontal and
// vertical codes, and the candidates between two CRSs in both directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

// Checks two list results of the accessor: the split of transformation codes into horizontal and
// vertical ones, and the candidates between two CRSs. The split is sampled code by code through a
// linear search, while candidate lists are compared whole, order included. The test of the closed
// accessor runs without the dataset.
bool holds(const std::vector<std::int64_t>& list, std::int64_t code)
{
    return std::find(list.begin(), list.end(), code) != list.end();
}

TEST(EpsgTransformationLists, SplitsByVerticalSourceOrTarget)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::vector<std::int64_t> horizontal{42};
    std::vector<std::int64_t> vertical{42};
    ASSERT_TRUE(dataset->split_transformation_codes(horizontal, vertical));
    EXPECT_FALSE(holds(horizontal, 42)) << "the lists are emptied first";
    EXPECT_FALSE(holds(vertical, 42));
    const struct {
        std::int64_t code;
        bool vertical;
        const char* why;
    } cases[] = {
        {1149, false, "ETRS89 to WGS 84"},
        {1311, false, "ED50 to WGS 84 (18)"},
        {10084, true, "WGS 84 to EGM96 height: the target is vertical"},
        {7001, true, "ETRS89 to NAP height"},
        {5453, true, "a vertical offset between two vertical CRSs"},
    };
    // Both lists are searched for each code, so one that lands in both or in neither fails: 10084
    // must be in vertical and missing from horizontal.
    for (const auto& c : cases) {
        EXPECT_EQ(holds(vertical, c.code), c.vertical) << c.why;
        EXPECT_EQ(holds(horizontal, c.code), !c.vertical) << c.why;
    }
    EXPECT_FALSE(holds(horizontal, 0));
    EXPECT_FALSE(holds(vertical, 0));
}

TEST(EpsgTransformationLists, ClosedAccessorLeavesTheListsAlone)
{
    epsg_dataset closed("");
    std::vector<std::int64_t> horizontal{1};
    // The lists start out different, so a swap would show as well as a clearing.
    std::vector<std::int64_t> vertical{2, 3};
    EXPECT_FALSE(closed.split_transformation_codes(horizontal, vertical));
    EXPECT_EQ(horizontal, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(vertical, (std::vector<std::int64_t>{2, 3}));
    EXPECT_TRUE(closed.transformation_candidates(4277, 4326).empty());
}

TEST(EpsgTransformationLists, CandidatesInBothDirections)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // Order matters in these lists: forward codes ascend, and reversed ones follow the same order
    // by magnitude, -1195 before -1196. The nine codes from 4277 to 4326 shrink to seven the other
    // way, since 5339 and 7710 drop out.
    const struct {
        std::int64_t source, target;
        std::vector<std::int64_t> expected;
        const char* why;
    } cases[] = {
        {4277, 4326, {1195, 1196, 1197, 1198, 1199, 1314, 5339, 5622, 7710}, "Helmert and NTv2 forward"},
        {4326, 4258, {-1149, -1571}, "the reversible rows of 4258 to 4326, negated"},
        {4326, 4277, {-1195, -1196, -1197, -1198, -1199, -1314, -5622},
         "the NTv2 rows 5339 and 7710 are not reversed"},
        {4326, 4326, {}, "nothing to itself"},
        {999999, 4326, {}, "unknown source"},
    };
    for (const auto& c : cases) {
        std::vector<std::int64_t> codes = dataset->transformation_candidates(c.source, c.target);
        EXPECT_EQ(codes, c.expected) << c.why;
    }
}

}  // namespace
}  // namespace Zav::geo2

// The choice of one transformation between two CRSs on the real dataset:
// method sets, the area bonus, rotation partners, ties, withdrawn
// transformations, both directions, and vertical offsets.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

// Pins down which transformation the accessor picks for a source, target, area and selector, first
// on the real dataset and then on a small database whose rows isolate single rules. A result of 0
// means that nothing was chosen. Vertical offsets are checked on both databases too; there a
// negative operation code marks a stored operation used backwards. Tests that need the dataset or
// its Tables script skip when it is absent.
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
        // Reset for each case, so the check below can show that a call that chooses nothing leaves
        // the caller's version text alone.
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
    // The expected text is read from the winner's own row instead of being written here; the
    // non-empty check below keeps two empty texts from passing as a match.
    EXPECT_EQ(version, dataset->select_text("coord_op_code", 1314, "coord_tfm_version", "epsg_coordoperation"));
    EXPECT_FALSE(version.empty());
}

TEST(EpsgTransformationChoice, CoverageThresholdIsStrict)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string version;
    // Area 0 covers everything (1.0), which is not more than 1.0.
    EXPECT_EQ(dataset->best_transformation_in_area(4277, 4326, 0, 2, version, 1.0), 0);
    // The same coverage of 1.0 does exceed 0.75, so the usual winner comes back.
    EXPECT_EQ(dataset->best_transformation_in_area(4277, 4326, 0, 2, version, 0.75), 1314);
    // An unknown area covers nothing; only the last pass accepts that.
    EXPECT_EQ(dataset->best_transformation_in_area(4277, 4326, 999999, 2, version, 0.25), 0);
    // With a coverage of 0, the test 0 > 0.25 fails while 0 > -1.0 holds. The call without a
    // threshold also finds something, so an unknown area does not prevent a choice.
    EXPECT_NE(dataset->best_transformation_in_area(4277, 4326, 999999, 2, version, -1.0), 0);
    EXPECT_NE(dataset->best_transformation(4277, 4326, 999999, 2, version), 0);
}

TEST(EpsgTransformationChoice, EitherWay)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string version;
    // 1314 is stored from 4277 to 4326 and is found here for the opposite request. The code stays
    // positive, so a caller can't read the direction from its sign, unlike with
    // transformation_candidates.
    EXPECT_EQ(dataset->best_transformation_either_way(4326, 4277, 0, 2, version), 1314);  // not negated
    EXPECT_EQ(dataset->best_transformation_either_way(4277, 4326, 0, 2, version), 1314);
    EXPECT_EQ(dataset->best_transformation_either_way(4326, 4326, 0, 2, version), 0);
}

TEST(EpsgTransformationChoice, GridMethods)
{
    // The sign counts: 9613 is a grid method, but -9613 in the second list is not taken for one.
    for (const std::int64_t grid : {9613, 9614, 9615})
        EXPECT_FALSE(epsg_dataset::is_not_grid_method(grid));
    for (const std::int64_t other : {0, 9603, 9606, 1031, -9613})
        EXPECT_TRUE(epsg_dataset::is_not_grid_method(other));
}

TEST(EpsgTransformationChoice, VerticalOffsets)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The offset comes back in metres whatever the stored unit: 15.55 feet times 0.3048 gives
    // 4.73964 for operation 5453.
    const struct {
        std::int64_t source, target, operation;
        double offset;
    } cases[] = {
        {4440, 5767, 4441, 0.06},
        {5767, 4440, -4441, -0.06},      // the reverse operation, negated
        {5790, 5614, 5453, 15.55 * 0.3048},  // stored in feet
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a call that returns true without setting the
        // operation would be noticed.
        std::int64_t operation = 7;
        double offset = 0;
        ASSERT_TRUE(dataset->vertical_offset(c.source, c.target, operation, offset)) << c.source;
        EXPECT_EQ(operation, c.operation) << c.source;
        EXPECT_NEAR(offset, c.offset, 1e-5) << c.source;
    }
    // On an open database a failed look-up sets the operation to 0 but leaves the offset as it
    // was, so only the return value tells whether the offset is valid.
    std::int64_t operation = 7;
    double offset = 3;
    EXPECT_FALSE(dataset->vertical_offset(4326, 5767, operation, offset));
    EXPECT_EQ(operation, 0);
    EXPECT_EQ(offset, 3);
}

// Rows of a small database: two nested areas, transformations that test the
// area bonus, ties and missing accuracies, and vertical offsets.
std::string choice_rows()
{
    // The bounds go south, north, west, east. Inner spans 0 to 10 both ways and lies wholly within
    // Outer, which spans 0 to 20.
    const auto area = [](int code, const char* name, double south, double north, double west, double east) {
        return "INSERT INTO epsg_area VALUES (" + std::to_string(code) + ", '" + name + "', '', " +
               std::to_string(south) + ", " + std::to_string(north) + ", " + std::to_string(west) + ", " +
               std::to_string(east) + ", '', '', '', NULL, '', '', '', '2000-01-01', '', 0);\n";
    };
    // The accuracy is passed as SQL text so that a row can hold NULL. The version is the letter v
    // plus the code, which lets the test check that version and code come from the same row.
    const auto operation = [](int code, int source, int target, int area_code, const char* accuracy, int method,
                              int deprecated) {
        return "INSERT INTO epsg_coordoperation VALUES (" + std::to_string(code) + ", 'op', 'transformation', " +
               std::to_string(source) + ", " + std::to_string(target) + ", 'v" + std::to_string(code) + "', 1, " +
               std::to_string(area_code) + ", '', " + accuracy + ", " + std::to_string(method) +
               ", NULL, NULL, '', '', '', '2000-01-01', '', 1, " + std::to_string(deprecated) + ");\n";
    };
    // The operation code ties a value to its operation; std::to_string writes six decimals, which
    // is exact for the offsets used here.
    const auto value = [](int code, double offset, int unit) {
        return "INSERT INTO epsg_coordoperationparamvalue VALUES (" + std::to_string(code) + ", 9616, 8603, " +
               std::to_string(offset) + ", '', " + std::to_string(unit) + ");\n";
    };
    // Each source code forms a group of its own: 100 for the area bonus, 101 for ties and missing
    // accuracies, 102 for a withdrawn row, 103 for a grid method, and 300 to 303 for vertical
    // offsets. A new row under an existing source can change the winner of that group's cases.
    return area(1, "Inner", 0, 10, 0, 10) + area(2, "Outer", 0, 20, 0, 20) +
           operation(10, 100, 200, 2, "0.1", 9603, 0) +  // precise, elsewhere
           operation(11, 100, 200, 1, "5", 9603, 0) +    // coarse, in the inner area
           operation(12, 101, 200, 2, "NULL", 9603, 0) + operation(13, 101, 200, 2, "NULL", 9603, 0) +
           operation(14, 101, 201, 2, "0", 9603, 0) +       // 0 counts as none
           operation(15, 101, 202, 2, "3", 9603, 0) +
           operation(16, 102, 200, 2, "1", 9603, 1) +       // only a withdrawn one
           operation(17, 103, 200, 2, "1", 9615, 0) +       // a grid method
           operation(20, 300, 301, 2, "1", 9616, 0) + operation(21, 301, 300, 2, "1", 9616, 0) +
           operation(22, 302, 303, 2, "NULL", 9616, 0) + value(20, 1.5, 9001) + value(21, 9.0, 9001) +
           value(22, 2.0, 9002);  // a unit the units table lacks stays as stored
}

TEST(EpsgTransformationChoice, RulesOnSmallRows)
{
    if (test::tables_script().empty())
        GTEST_SKIP() << "EPSG dataset not available: " << test::epsg_problem();
    // Locals are destroyed in reverse order, so the accessor goes first and the folder holding its
    // file is removed afterwards.
    test::scratch_folder folder;
    const std::string file = test::small_database(folder, choice_rows());
    // An empty path means the build has already reported its failure; stopping here avoids opening
    // an accessor on it.
    ASSERT_FALSE(file.empty());
    epsg_dataset dataset(file);
    // For source 100 and area 1, accuracy alone would pick 10 (0.1 against 5), so 11 wins only
    // through the area. For source 101 without a target, rows 12 and 13 (NULL) and 14 (0) count as
    // 999, which leaves 15 with accuracy 3 as the best.
    const struct {
        std::int64_t source, target, area;
        int selector;
        std::int64_t expected;
        const char* why;
    } cases[] = {
        {100, 200, 1, 0, 11, "accuracy 5 in the requested area beats 0.1 elsewhere"},
        {100, 200, 2, 0, 10, "the precise one in its own area"},
        {100, 200, 0, 0, 10, "no area: accuracy alone"},
        {101, 200, 0, 0, 12, "equal scores: the first row"},
        {101, 0, 0, 0, 15, "no target: every transformation of the source, missing accuracies count 999"},
        {102, 200, 0, 0, 16, "a withdrawn one when nothing else qualifies"},
        {103, 200, 0, 0, 0, "grid methods need selector 1"},
        {103, 200, 0, 1, 17, "grid methods with selector 1"},
        {103, 200, 0, 2, 0, "and not among the Helmert methods"},
    };
    for (const auto& c : cases) {
        std::string version;
        EXPECT_EQ(dataset.best_transformation(c.source, c.target, c.area, c.selector, version), c.expected) << c.why;
        if (c.expected != 0) {
            EXPECT_EQ(version, "v" + std::to_string(c.expected)) << c.why;
        }
    }

    // From 301 to 300, row 21 fits forward with 9.0 and row 20 would fit backwards with -1.5; the
    // forward one wins. From 303 to 302 only row 22 exists, stored the other way, so both its code
    // and its offset change sign.
    const struct {
        std::int64_t source, target, operation;
        double offset;
    } offsets[] = {
        {300, 301, 20, 1.5},   // both directions equally good: the forward one
        {301, 300, 21, 9.0},
        {303, 302, -22, -2.0},  // reverse only
    };
    for (const auto& c : offsets) {
        std::int64_t operation = 0;
        double offset = 0;
        ASSERT_TRUE(dataset.vertical_offset(c.source, c.target, operation, offset)) << c.source;
        EXPECT_EQ(operation, c.operation) << c.source;
        EXPECT_DOUBLE_EQ(offset, c.offset) << c.source;
    }
}

TEST(EpsgTransformationChoice, ClosedAccessorChoosesNothing)
{
    if (test::real_dataset() == nullptr)
        GTEST_SKIP() << "EPSG dataset not available: " << test::epsg_problem();
    // The test opens an accessor of its own, because closing the shared one would leave it closed
    // for the tests that run later in the same program.
    epsg_dataset dataset(test::epsg_database_file());
    dataset.close();
    std::string version;
    EXPECT_EQ(dataset.best_transformation(4277, 4326, 0, 2, version), 0);
    EXPECT_EQ(dataset.last_error(), "SQLITE_MISUSE");
    std::int64_t operation = 7;
    double offset = 3;
    EXPECT_FALSE(dataset.vertical_offset(4440, 5767, operation, offset));
    // With the database closed the operation keeps its 7, whereas a failed look-up on an open one
    // resets it to 0.
    EXPECT_EQ(operation, 7);
}

}  // namespace
}  // namespace Zav::geo2

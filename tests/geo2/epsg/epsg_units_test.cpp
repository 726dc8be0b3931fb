// Units of the EPSG dataset: by code, the angular and linear lists, and the
// code of a WKT UNIT node by authority, name and factor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

TEST(EpsgUnits, FindUnitKeepsTheCallersType)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The caller's type has to be set before the call, because the lookup fills in the name,
    // factor and code but leaves the type as it was.
    unit_of_measure angle(1.0, unit_of_measure::angle);
    ASSERT_TRUE(dataset->find_unit(9102, angle));
    EXPECT_EQ(angle.type(), unit_of_measure::angle);
    EXPECT_EQ(angle.name(), "degree");
    EXPECT_EQ(angle.authority_code(), 9102);
    unit_of_measure length(1.0, unit_of_measure::length);
    ASSERT_TRUE(dataset->find_unit(9001, length));
    EXPECT_EQ(length.type(), unit_of_measure::length);
    EXPECT_EQ(length.name(), "metre");
    EXPECT_DOUBLE_EQ(length.factor(), 1.0);

    // Every field starts with a value of its own so that the failed lookup shows what it changes.
    // The authority goes from ZAV 7 to EPSG 0, while the name and the factor 2.5 stay. A caller
    // must check the return value before using the object.
    unit_of_measure unknown("mine", "m", unit_of_measure::length, 2.5, authority("ZAV", 7));
    EXPECT_FALSE(dataset->find_unit(12345, unknown));
    EXPECT_EQ(unknown.authority_name(), "EPSG");
    EXPECT_EQ(unknown.authority_code(), 0);
    EXPECT_EQ(unknown.name(), "mine");
    EXPECT_DOUBLE_EQ(unknown.factor(), 2.5);
}

TEST(EpsgUnits, AngularAndLinearLists)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The vector starts with a stray 1 to show that the call replaces the contents and does not
    // append.
    std::vector<std::int64_t> codes{1};
    ASSERT_TRUE(dataset->angular_unit_codes(codes));
    // In the order of the normalised names: arc_minute, arc_second, degree,
    // gon, grad, radian.
    EXPECT_EQ(codes, (std::vector<std::int64_t>{9103, 9104, 9102, 9106, 9105, 9101}));
    // The same vector is used again and still holds the angular codes. A leftover such as 9102
    // would fail the upper limit of 9100 below.
    ASSERT_TRUE(dataset->linear_unit_codes(codes));
    EXPECT_GT(codes.size(), 20u);
    for (const std::int64_t code : codes) {
        EXPECT_GT(code, 9000);
        EXPECT_LT(code, 9100);
    }
}

// A WKT text and the unit code expected for it; 0 stands for no match.
struct unit_case {
    std::string wkt;
    std::int64_t code;
};

class EpsgUnitOfWkt : public testing::TestWithParam<unit_case> {};

TEST_P(EpsgUnitOfWkt, AuthorityNameOrFactor)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const wkt::wkt_object root(GetParam().wkt);
    EXPECT_EQ(dataset->unit_code_of_wkt(&root), GetParam().code) << GetParam().wkt;
}

// The cases fix the order of the tests. An EPSG authority wins over the name and factor: "x" with
// factor 1 gives 9036. Another authority is ignored, so "metre" decides and gives 9001. A known
// name wins over the factor: "grads" with 0.5 is still 9105. The factor comes last. In the PROJCS
// text the first UNIT found is the degree inside GEOGCS, not the metre. Tests are numbered because
// WKT holds characters that test names may not have.
INSTANTIATE_TEST_SUITE_P(
    Units, EpsgUnitOfWkt,
    testing::Values(unit_case{"UNIT[\"metre\",1]", 9001},  // the dataset's stored name
                    unit_case{"UNIT[\"Meter\",1]", 9001},  // a common name
                    unit_case{"UNIT[\"US survey foot\",0.304800609601219]", 9003},
                    unit_case{"UNIT[\"ftUS\",0.304800609601219]", 9003},
                    unit_case{"UNIT[\"Degree\",0.0174532925199433]", 9102},
                    unit_case{"UNIT[\"x\",0.3048]", 9002},  // by factor, first linear code
                    unit_case{"UNIT[\"x\",1,AUTHORITY[\"EPSG\",\"9036\"]]", 9036},
                    unit_case{"UNIT[\"metre\",1,AUTHORITY[\"other\",\"9036\"]]", 9001},
                    unit_case{"UNIT[\"survey feet\",123.5]", 0},
                    unit_case{"UNIT[\"grads\",0.5]", 9105},
                    unit_case{"PROJCS[\"p\",GEOGCS[\"g\",UNIT[\"degree\",0.0174532925199433]],UNIT[\"m\",1]]", 9102},
                    // Only a node whose name is "GEOGCS" opens the angular range.
                    unit_case{"GEOGCS[\"WGS 84\",UNIT[\"x\",0.0174532925199433]]", 0},
                    unit_case{"AXIS[\"E\",EAST]", 0}, unit_case{"", 0}),
    [](const testing::TestParamInfo<unit_case>& info) { return "Case" + std::to_string(info.index); });

TEST(EpsgUnits, WktNodeArgument)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    EXPECT_EQ(dataset->unit_code_of_wkt(nullptr), 0);
    // The node's keyword and its name are both GEOGCS here, which is what opens the angular range.
    // The same factor gives 0 when the root is passed.
    const wkt::wkt_object root("GEOGCS[\"GEOGCS\",UNIT[\"x\",0.0174532925199433]]");
    EXPECT_EQ(dataset->unit_code_of_wkt(root.find("GEOGCS")), 9102);
    EXPECT_EQ(dataset->unit_code_of_wkt(&root), 0);
    // The range follows the node passed in, not the UNIT node.
    EXPECT_EQ(dataset->unit_code_by_factor(0.0174532925199433, root.find("GEOGCS")), 9102);
    EXPECT_EQ(dataset->unit_code_by_factor(0.0174532925199433, root.find("UNIT")), 0);
    // Without a node the linear range is used. The foot 9002 has the factor 0.3048, only about
    // 6e-7 away, so the comparison must be finer than that to arrive at 9003.
    EXPECT_EQ(dataset->unit_code_by_factor(0.3048006096012192, nullptr), 9003);
}

struct name_case {
    std::string name;
    std::int64_t code;
};

class EpsgUnitNames : public testing::TestWithParam<name_case> {};

// This lookup is static and needs no dataset. It knows only the common spellings: "metre" and
// "degree" give 0 here because they are the dataset's own names, which unit_code_of_wkt finds by
// another step.
TEST_P(EpsgUnitNames, CommonNames)
{
    EXPECT_EQ(epsg_dataset::unit_code_of_name(GetParam().name), GetParam().code) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, EpsgUnitNames,
                         testing::Values(name_case{"meter", 9001}, name_case{"m", 9001}, name_case{"meters", 9001},
                                         name_case{"metres", 9001}, name_case{"metre", 0}, name_case{"feet", 9002},
                                         name_case{"ft", 9002}, name_case{"foot", 9002},
                                         name_case{"us survey foot", 9003}, name_case{"ftus", 9003},
                                         name_case{"survey feet", 0}, name_case{"degrees", 9102},
                                         name_case{"degs", 9102}, name_case{"deg", 9102}, name_case{"degree", 0},
                                         name_case{"centigrad", 9105}, name_case{"", 0}),
                         [](const testing::TestParamInfo<name_case>& info) {
                             // The index is used because names with spaces, and the empty one, are
                             // not valid test names.
                             return "Case" + std::to_string(info.index);
                         });

TEST(EpsgUnits, AxisDirection)
{
    // The first AXIS decides although the second points down, and the lower-case "up" comes back
    // as "UP".
    const wkt::wkt_object root("VERT_CS[\"v\",AXIS[\"H\",up],AXIS[\"D\",DOWN]]");
    EXPECT_EQ(epsg_dataset::axis_direction_text(&root), "UP");
    const wkt::wkt_object none("VERT_CS[\"v\"]");
    EXPECT_EQ(epsg_dataset::axis_direction_text(&none), "");
    // A null node and a node without an AXIS give the same empty text, so the caller cannot tell
    // them apart.
    EXPECT_EQ(epsg_dataset::axis_direction_text(nullptr), "");
}

}  // namespace
}  // namespace Zav::geo2

// The tidal level table: look-ups by code, name and abbreviation, the name
// lists, the CRS names and texts written for a level (own texts without the
// dataset, the dataset's definitions when it has one).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "geo2/catalogues/vertical_datum_table.h"
#include "geo2/base/wkt/wkt_object.h"
#include "geo2/epsg/epsg_dataset.h"
#include "tests/geo2/epsg/epsg_test_support.h"
#include "tests/geo2/catalogues/catalogue_test_helpers.h"

namespace {
using Zav::geo2::epsg_dataset;
using Zav::geo2::vertical_datum_table;
using Zav::geo2::wkt::wkt_object;

using Zav::geo2::test::closed_dataset;

// Checks the level table in two settings: over a closed dataset, where names and texts have to
// come from the table's own data, and over an opened one, whose definitions are compared with the
// table's output string for string. Look-ups return optionals, so the tests check for presence
// before they read a field. The two CRS builders are keyed differently: level_crs_name takes the
// full level name, level_crs_wkt an abbreviation such as HWS. The list below is compared as a
// whole vector, so its order counts as well as its sixteen entries.
const std::vector<std::string> kEpsgLevels = {
    "Highest Astronomical Tide", "Higher High Water Large Tide", "High Water", "Indian Spring Low Water",
    "Lowest Astronomical Tide", "Lower Low Water Large Tide", "Low Water", "Mean Higher High Water",
    "Mean High Water", "Mean High Water Springs", "Mean Lower Low Water Springs", "Mean Lower Low Water",
    "Mean Low Water", "Mean Low Water Springs", "Mean Sea", "Instantaneous Water Level",
};

TEST(VerticalDatumTable, TableHoldsThirtyEightLevelsWithOwnCodesBelow1024)
{
    const vertical_datum_table table(closed_dataset());
    ASSERT_EQ(table.levels().size(), 38u);
    for (std::size_t i = 0; i < table.levels().size(); ++i) {
        const auto& level = table.levels()[i];
        // The two code ranges cannot meet: with 38 entries the highest own code possible is 37 + 2
        // = 39, far below 1024.
        if (level.is_epsg) {
            EXPECT_GE(level.code, 1024) << level.name;
        } else {
            // An own code is the position plus 2, so the first entry has code 2 and HWS, code 14,
            // sits at index 12. Inserting or moving a row therefore changes the codes of the own
            // levels behind it.
            EXPECT_EQ(level.code, static_cast<std::int64_t>(i) + 2) << level.name;
        }
    }
    EXPECT_EQ(table.levels().front().abbreviation, "ALAT");
    EXPECT_EQ(table.levels().back().abbreviation, "UNCORRECTED");
    EXPECT_EQ(table.levels().back().code, 5113);
}

TEST(VerticalDatumTable, LooksUpByTextAndCode)
{
    const vertical_datum_table table(closed_dataset());
    struct text_case {
        const char* text;
        std::optional<std::int64_t> code;
    };
    // A text has to equal a whole abbreviation or a whole name, case included: "MSL" and "Mean
    // Sea" both give 5100, while "msl" and the longer "Mean Sea Level" give nothing.
    const text_case texts[] = {
        {"MSL", 5100},      {"Mean Sea", 5100}, {"msl", std::nullopt}, {"mean sea", std::nullopt},
        {"HWS", 14},        {"UNCORRECTED", 5113}, {"", std::nullopt}, {"Mean Sea Level", std::nullopt},
    };
    for (const auto& c : texts) {
        const auto level = table.find_level(std::string(c.text));
        ASSERT_EQ(level.has_value(), c.code.has_value()) << c.text;
        if (level) {
            EXPECT_EQ(level->code, *c.code) << c.text;
        }
    }
    struct code_case {
        std::uint32_t code;
        const char* name;  // nullptr: none
    };
    // Code 9 would belong to index 7, but that place is taken by an EPSG level with its own code,
    // so the number stays a gap. Code 0 lies below the first own code, 2.
    const code_case codes[] = {
        {1080, "Lowest Astronomical Tide"}, {9, nullptr}, {15, "Indian Spring High Water"},
        {2, "Approximate Lowest Astronomical Tide"}, {0, nullptr}, {5113, "Instantaneous Water Level"},
    };
    for (const auto& c : codes) {
        const auto level = table.find_level(c.code);
        ASSERT_EQ(level.has_value(), c.name != nullptr) << c.code;
        if (level) {
            // Reached only when c.name is not null, because the assertion above has already
            // matched presence against it.
            EXPECT_EQ(level->name, c.name);
        }
    }
    EXPECT_FALSE(table.level_at(38));
    // The largest possible index: a bounds check that first added 1 to it would wrap to 0 and let
    // it through.
    EXPECT_FALSE(table.level_at(static_cast<std::size_t>(-1)));
    ASSERT_TRUE(table.level_at(37));
    EXPECT_EQ(table.level_at(37)->abbreviation, "UNCORRECTED");
}

TEST(VerticalDatumTable, NameListsFollowTheFilter)
{
    const vertical_datum_table table(closed_dataset());
    // Filters 1 and 2 both keep just the EPSG levels here, 0 keeps the whole table, and a value
    // outside 0 to 2 gives an empty list instead of falling back to one of them.
    EXPECT_EQ(table.level_names(1), kEpsgLevels);
    EXPECT_EQ(table.level_names(2), kEpsgLevels);
    EXPECT_EQ(table.level_names(0).size(), 38u);
    EXPECT_TRUE(table.level_names(3).empty());
    EXPECT_TRUE(table.level_names(-1).empty());
    // Runs parallel to the names under the same filter: HAT belongs to the first entry of
    // kEpsgLevels and UNCORRECTED to the last.
    const auto abbreviations = table.level_abbreviations(2);
    ASSERT_EQ(abbreviations.size(), 16u);
    EXPECT_EQ(abbreviations.front(), "HAT");
    EXPECT_EQ(abbreviations.back(), "UNCORRECTED");
}

TEST(VerticalDatumTable, ToIntReadsDecimalsOnly)
{
    struct text_case {
        const char* text;
        std::int32_t value;
    };
    // The last value is one above the 32-bit maximum and gives 0, neither clamped nor wrapped. A
    // result of 0 therefore does not tell a real zero from text that could not be read.
    const text_case cases[] = {{"x", 0}, {"", 0}, {"42", 42}, {"-7", -7}, {"2147483647", 2147483647},
                               {"2147483648", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(vertical_datum_table::to_int(c.text), c.value) << c.text;
}

TEST(VerticalDatumTable, CrsNamesCarryLocationEpochAndUnit)
{
    const vertical_datum_table table(closed_dataset());
    struct name_case {
        std::int64_t unit;
        bool up;
        const char* location;
        // The last year shown is start + years - 1, so 1983 and 19 give 1983-2001. A start of 0
        // drops the epoch, even when years is 19.
        std::int32_t start, years;
        // Normalizing turns spaces and the hyphen between the years into underscores and drops the
        // parentheses, so "1983-2001 (ft)" ends up as "1983_2001_ft".
        bool normalize;
        const char* name;
    };
    // Unit 9001 adds no unit part to the name, while 9002 and 9003 add theirs in parentheses.
    const name_case cases[] = {
        {9002, false, "", 1983, 19, false, "High Water Springs depth 1983-2001 (ft)"},
        {9003, true, "", 0, 19, false, "High Water Springs height (ftUS)"},
        {9001, true, "Rotterdam", 0, 0, false, "High Water Springs height at Rotterdam"},
        {9002, false, "Rotterdam", 1983, 19, true, "High_Water_Springs_depth_at_Rotterdam_1983_2001_ft"},
        // The closed dataset knows no other unit: no unit part.
        {9036, true, "", 0, 0, false, "High Water Springs height"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.level_crs_name("High Water Springs", c.unit, c.up, c.normalize, c.location, c.start, c.years),
                  c.name);
}

TEST(VerticalDatumTable, OwnTextForALevelWithoutEpsgDatum)
{
    const vertical_datum_table table(closed_dataset());
    // An unknown abbreviation gives an empty string, not a text with an empty datum.
    EXPECT_EQ(table.level_crs_wkt("nothing", 9001, true, false, "", 0, 0), "");
    const std::string text = table.level_crs_wkt("HWS", 9002, false, false, "", 1983, 19);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The authority code 14 is the level's own code from the table.
    EXPECT_EQ(text.rfind("VERT_CS[\"High Water Springs depth 1983-2001 (ft)\","
                         "VERT_DATUM[\"High Water Springs\",2006,AUTHORITY[\"ZAV\",\"14\"]],",
                         0),
              0u)
        << text;
    const std::string tail = "AXIS[\"depth\",DOWN]]";
    // Without this check a shorter text would make the unsigned subtraction below wrap, and substr
    // would throw instead of the test failing with a message.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(VerticalDatumTable, QuotesInTheLocationStayInsideTheName)
{
    const vertical_datum_table table(closed_dataset());
    const std::string text = table.level_crs_wkt("HWS", 9001, true, false, "Pier \"A\"", 0, 0);
    wkt_object root;
    ASSERT_TRUE(root.parse(text)) << text;
    // The parsed text hangs below root as its single child. A quote that ended the name too early
    // would upset this structure or the child count checked below.
    ASSERT_EQ(root.child_count(), 1u) << text;
    const wkt_object& crs = root.children().front();
    EXPECT_EQ(crs.keyword(), "VERT_CS");
    EXPECT_EQ(crs.child_count(), 2u) << text;  // VERT_DATUM and AXIS (no UNIT from a closed dataset)
    EXPECT_NE(crs.name().find("Pier"), std::string::npos);
}

TEST(VerticalDatumTable, DatasetDefinitionsWinWhenTheyExist)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const vertical_datum_table table(*dataset);
    std::string error;
    struct crs_case {
        const char* level;
        std::int64_t unit;
        bool up;
        std::int64_t crs;
    };
    // The unit takes part in the choice of the definition: MSL as depth is CRS 5715 with unit 9001
    // but 8051 with unit 9002.
    const crs_case cases[] = {
        {"MSL", 9001, false, 5715}, {"LAT", 9001, false, 5861}, {"HAT", 9001, true, 5872}, {"MSL", 9002, false, 8051},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.level_crs_wkt(c.level, c.unit, c.up, false, "", 0, 0), dataset->vertical_crs_wkt(c.crs, error))
            << c.level << " " << c.unit;

    // No complete CRS is taken over for this combination. The table writes the name and the axis
    // itself and puts the dataset's datum and unit texts between them.
    const std::string islw = table.level_crs_wkt("ISLW", 9002, true, false, "", 0, 0);
    const std::string datum = dataset->vertical_datum_wkt(1085, error);
    ASSERT_FALSE(datum.empty());
    EXPECT_EQ(islw, "VERT_CS[\"Indian Spring Low Water height (ft)\"," + datum + "," + dataset->unit_wkt(9002, error) +
                        ",AXIS[\"height\",UP]]");

    // The closed dataset left the unit part out for this same code 9036; here the dataset supplies
    // the unit's name.
    EXPECT_EQ(table.level_crs_name("Mean Sea", 9036, true, false, "", 0, 0), "Mean Sea height (kilometre)");

    const std::string quoted = table.level_crs_wkt("HWS", 9001, true, false, "Pier \"A\"", 0, 0);
    wkt_object root;
    ASSERT_TRUE(root.parse(quoted)) << quoted;
    ASSERT_EQ(root.child_count(), 1u) << quoted;
    // Datum, unit and axis: one child more than with the closed dataset, which has no unit text to
    // give.
    EXPECT_EQ(root.children().front().child_count(), 3u) << quoted;
}

}  // namespace

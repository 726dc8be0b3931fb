// Predefined set-up lines: field splitting on "|" and tab, the integer
// reading, the trimmed name, and the file reader's skipping of comments,
// empty and short lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "geo2/catalogues/predefined_info.h"

namespace {
using Zav::geo2::wkt::predefined_info;
using Zav::geo2::wkt::read_predefined_lines;

TEST(PredefinedInfo, ParsesTheEightFields)
{
    predefined_info record;
    ASSERT_TRUE(record.parse("1|4326|3|1133| WGS 84 |GEOGCS[\"x\"]|-5|7"));
    EXPECT_EQ(record.code, 1);
    EXPECT_EQ(record.crs_code, 4326);
    EXPECT_EQ(record.extra_code, 3);
    EXPECT_EQ(record.transformation_code, 1133);
    EXPECT_EQ(record.name, "WGS 84");
    EXPECT_EQ(record.crs_wkt, "GEOGCS[\"x\"]");
    EXPECT_EQ(record.shift_model_id, -5);
    EXPECT_EQ(record.geoid_model_id, 7);

    record.reset();
    EXPECT_EQ(record.code, 0);
    EXPECT_TRUE(record.name.empty());
    EXPECT_TRUE(record.crs_wkt.empty());
    EXPECT_EQ(record.geoid_model_id, 0);
}

TEST(PredefinedInfo, SplitsOnEverySeparator)
{
    struct line_case {
        const char* line;
        bool parses;
        std::int32_t code, crs_code, geoid;
        const char* name;
        const char* wkt;
    };
    const line_case cases[] = {
        {"1|4326|0|0| WGS 84 |x|0|0", true, 1, 4326, 0, "WGS 84", "x"},
        {"1|4326|0|0| WGS 84 |x|0", false, 0, 0, 0, "", ""},
        // The separator after the eighth field ends it; the empty rest is no field.
        {"1|4326|0|0|n|x|0|9|", true, 1, 4326, 9, "n", "x"},
        {"1|4326|0|0|n|x|0|", false, 0, 0, 0, "", ""},
        // Fields past the eighth are ignored.
        {"2|1|0|0|n|w|0|3|more|and|more", true, 2, 1, 3, "n", "w"},
        // Tab and bar mixed.
        {"3\t4326|0\t0|tabbed\tw|0\t4", true, 3, 4326, 4, "tabbed", "w"},
        // Two separators in a row: an empty field, an empty integer reads 0.
        {"a||b|c|d|e|f|g", true, 0, 0, 0, "d", "e"},
        {"||||||||", true, 0, 0, 0, "", ""},
        {"", false, 0, 0, 0, "", ""},
        {"|||||||", false, 0, 0, 0, "", ""},
        {"7|1|0|0|   |w|0|8\r", true, 7, 1, 8, "", "w"},
        // A tab is a separator too, so a tab-only name is two empty fields.
        {"7|1|0|0|\t|w|0|8", true, 7, 1, 0, "", ""},
    };
    for (const auto& c : cases) {
        predefined_info record;
        record.code = -1;
        EXPECT_EQ(record.parse(c.line), c.parses) << c.line;
        if (!c.parses) {
            EXPECT_EQ(record.code, -1) << "a failed parse left the record changed: " << c.line;
            continue;
        }
        EXPECT_EQ(record.code, c.code) << c.line;
        EXPECT_EQ(record.crs_code, c.crs_code) << c.line;
        EXPECT_EQ(record.geoid_model_id, c.geoid) << c.line;
        EXPECT_EQ(record.name, c.name) << c.line;
        EXPECT_EQ(record.crs_wkt, c.wkt) << c.line;
    }
}

TEST(PredefinedInfo, ReadsIntegersLeniently)
{
    struct int_case {
        const char* field;
        std::int32_t value;
    };
    const int_case cases[] = {
        {"12abc", 12},         {"x", 0},           {"99999999999", 0}, {"  42", 42},
        {"-17", -17},          {"+8", 8},          {"", 0},            {"-", 0},
        {"2147483647", 2147483647}, {"2147483648", 0}, {"-2147483648", -2147483647 - 1},
        {"-2147483649", 0},    {"5\r", 5},         {"0000000000000000000007", 7}, {" - 3", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(predefined_info::read_int(c.field), c.value) << '"' << c.field << '"';
}

TEST(PredefinedInfo, ReaderSkipsCommentsEmptyAndShortLines)
{
    std::istringstream in("# a comment\n"
                          "\n"
                          "1|4326|0|0| WGS 84 |x|0|0\n"
                          "2|4326|0|0|short\n"
                          " #x|1|0|0|blank first|w|0|0\n"
                          "#1|4326|0|0|commented|x|0|0\n"
                          "5|4230|0|0|last|y|0|0");
    const auto records = read_predefined_lines(in);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->name, "WGS 84");
    EXPECT_EQ(records[1]->name, "blank first");
    EXPECT_EQ(records[1]->code, 0);
    EXPECT_EQ(records[2]->code, 5);
}

}  // namespace

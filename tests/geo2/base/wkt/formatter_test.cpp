// The WKT formatter (pretty preset and other options) and the text helpers.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "geo2/base/wkt/format_options.h"
#include "geo2/base/wkt/formatter.h"
#include "geo2/base/wkt/wkt_object.h"

namespace {
using namespace Zav::geo2::wkt;

// Lays WKT text out under different format options and checks the small text helpers beside it.
// Most layout tests pass text through format_text(), either with the pretty preset, for which this
// function is the shortcut, or with options changed one at a time on a preset or a compact
// default. Options are plain state handed to each call, so a test that changes one and formats
// again also keeps the earlier changes.
std::string pretty(const std::string& text) { return format_text(format_options::pretty_preset(), text); }

TEST(WktFormatter, PrettyPresetLayout)
{
    EXPECT_EQ(pretty("A[1,B[2,C[3]],D[4]]"), "A[1,\n    B[2,\n        C[3]],\n    D[4]]");
    // blanks of the input do not matter; no blank ends a line, no final line break
    EXPECT_EQ(pretty("  A [ 1 , B ( 2 ) ]  "), "A[1,\n    B(2)]");
    EXPECT_EQ(pretty(""), "");
}

TEST(WktFormatter, PrettyOfChildlessNodeIsCompact)
{
    // Line breaks come with child objects, so text without any must equal its compact form; the
    // comma inside "x, y" is part of the value and splits nothing.
    for (const std::string text : {"UNIT[\"metre\",1]", "A[]", "A[\"x, y\",2019-05-01,-1.5e-3]"})
        EXPECT_EQ(pretty(text), compact_text(text)) << text;
}

TEST(WktFormatter, ClosingBracketsStayTogether)
{
    // The brackets closing D, C and B gather on D's line, and E then returns to B's indent of four
    // blanks.
    EXPECT_EQ(pretty("A[B[C[D[1]]],E[2]]"), "A[\n    B[\n        C[\n            D[1]]],\n    E[2]]");
}

TEST(WktFormatter, InlineKeywordsKeepTheirObjectOnOneLine)
{
    format_options options = format_options::pretty_preset();
    set_default_inline_keywords(options);
    EXPECT_EQ(options.inline_keywords.front(), "authority");
    EXPECT_EQ(options.inline_keywords.size(), 8u);
    // AUTHORITY stays on the line of its UNIT, while UNIT and AXIS still start lines of their own.
    EXPECT_EQ(format_text(options, "GEOGCS[\"x\",UNIT[\"m\",1,AUTHORITY[\"EPSG\",\"9001\"]],AXIS[\"E\",EAST]]"),
              "GEOGCS[\"x\",\n    UNIT[\"m\",1,AUTHORITY[\"EPSG\",\"9001\"]],\n    AXIS[\"E\",EAST]]");
    // Setting the list replaces the eight defaults instead of adding to them, and stores the
    // keyword in lower case.
    set_inline_keywords(options, {"AxIs"});
    EXPECT_EQ(options.inline_keywords, std::vector<std::string>{"axis"});
}

TEST(WktFormatter, SpacingAndBracketStyles)
{
    format_options options;  // compact
    options.space_after_comma = true;
    // Style 2 writes parentheses and style 1 square brackets, whichever the input used.
    options.bracket_style = 2;
    EXPECT_EQ(format_text(options, "A[1,B[2]]"), "A(1, B(2))");
    options.space_after_comma = false;
    options.space_before_comma = true;
    options.bracket_style = 1;
    EXPECT_EQ(format_text(options, "A(1,2)"), "A[1 ,2]");
}

TEST(WktFormatter, ItemPerLineWhenNotNodePerLine)
{
    format_options options = format_options::pretty_preset();
    // With this off, plain values get lines too, so 1 and 2 each stand alone at their depth.
    options.node_per_line = false;
    EXPECT_EQ(format_text(options, "A[1,B[2]]"), "A[\n    1,\n    B[\n        2]]");
}

TEST(WktText, CompactTextKeepsBlanksInsideQuotes)
{
    EXPECT_EQ(compact_text("GEOGCS[ \"WGS 84\" ,\n    UNIT[\"degree\", 0.01]\n]"),
              "GEOGCS[\"WGS 84\",UNIT[\"degree\",0.01]]");
}

TEST(WktText, StripBlanks)
{
    EXPECT_EQ(strip_blanks(" A [ \"a b\" , 'c d' ]\t"), "A[\"a b\",'c d']");
    EXPECT_EQ(strip_blanks("\"x\xC2\xB0 y\""), "\"x y\"");  // high bytes go everywhere
}

TEST(WktText, QuotedWordsIdentifier)
{
    // The run " / " becomes a single underscore, and the unquoted 1 adds nothing.
    EXPECT_EQ(quoted_words_identifier("PROJCS[\"WGS 84 / UTM zone 31N\",1]"), "WGS_84_UTM_zone_31N");
    EXPECT_EQ(quoted_words_identifier("A[\"x\",B,\"y\"]"), "x_y");
    EXPECT_EQ(quoted_words_identifier("no quotes"), "");
}

TEST(WktText, ToIntOrZero)
{
    struct conversion {
        const char* text;
        int expected;
    };
    // Reading stops at the first character that is no digit. A number outside the range of int
    // gives 0, not the nearest limit: 2147483647 is kept, 2147483648 is not.
    const std::vector<conversion> cases = {
        {"9001", 9001},        {"  -12abc", -12}, {"+7", 7},         {"abc", 0},          {"", 0},
        {"2147483647", 2147483647}, {"2147483648", 0}, {"-2147483648", -2147483647 - 1}, {"99999999999999999999", 0},
        {"-", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(to_int_or_zero(c.text), c.expected) << c.text;
}

TEST(WktFormatter, FormatTreeUsesTheTreeTokens)
{
    wkt_object tree("A[\"x\",B[1]]");
    EXPECT_EQ(format_tree(format_options::pretty_preset(), tree), "A[\"x\",\n    B[1]]");
    // A null argument makes setlocale report the locale without changing it.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

}  // namespace

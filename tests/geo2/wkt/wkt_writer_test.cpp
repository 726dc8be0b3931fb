// The WKT writer's core: settings, number texts, AUTHORITY, UNIT, the
// PARAMETER forms, AREA and METADATA with a fixed clock, and the failing
// clock's message.
#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>

#include "geo2/wkt/wkt_writer.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

// Compares the writer's output with literal WKT texts, from single numbers up to a complete
// METADATA node. Table-driven suites send rows of cases through one shared test body, while the
// plain tests call formatting methods directly. Nodes that are appended to a parent are gathered
// in one object and compared in a single string, so their order is checked too. Fixed timestamps
// come from a scoped clock object that must stay alive until the text has been made. Where the
// writer declines to write a node, the expected result is an empty string.
const std::string kMeterUnit = R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]])";

TEST(WktWriterSettings, ExtraDecimalsIgnoreNegativeCountsAndResetClearsBoth)
{
    wkt_writer writer(0);
    EXPECT_EQ(writer.extra_decimals(), 0);
    writer.set_extra_decimals(2);
    // The count stays 2 after this call: a negative argument is neither stored nor clamped to 0.
    writer.set_extra_decimals(-1);
    EXPECT_EQ(writer.extra_decimals(), 2);
    writer.set_pretty(true);
    // Both settings differ from their defaults at this point, so the two checks below can tell a
    // working reset from one that does nothing.
    writer.reset_format();
    EXPECT_EQ(writer.extra_decimals(), 0);
    EXPECT_FALSE(writer.pretty());
    EXPECT_EQ(wkt_writer(7).output_mode(), 7);
}

// A digits value of -1 selects the balanced policy, where the number of decimals depends on the
// size of x; 0 or more is a fixed upper limit. The extra count widens the balanced limit.
struct number_format_case {
    double x;
    int digits;
    int extra;
    const char* text;
};

class WktWriterNumbers : public ::testing::TestWithParam<number_format_case> {};

TEST_P(WktWriterNumbers, FollowTheFixedOrBalancedPolicy)
{
    const number_format_case& c = GetParam();
    wkt_writer writer(0);
    writer.set_extra_decimals(c.extra);
    EXPECT_EQ(writer.format_number(c.x, c.digits), c.text);
}

// Trailing zeros are cut in plain notation: 6378137.0 with 4 decimals gives 6378137, and
// 1234.56789 loses the zero that a sixth decimal would add. With 2 extra decimals, one third grows
// from 12 threes to 14.
INSTANTIATE_TEST_SUITE_P(
    Cases, WktWriterNumbers,
    ::testing::Values(number_format_case{0.017453292519943295, 16, 0, "0.0174532925199433"},
                      number_format_case{6378137.0, 4, 0, "6378137"},
                      number_format_case{1.0 / 3.0, -1, 0, "0.333333333333"},   // 12 below 1
                      number_format_case{1.0 / 3.0, -1, 2, "0.33333333333333"},  // plus the extra decimals
                      number_format_case{1234.56789, -1, 0, "1234.56789"},       // 6 above 1000
                      number_format_case{123456.123456, -1, 0, "123456.1235"},   // 4 above 1e5
                      number_format_case{1e-22, -1, 0, "0"},                     // about zero
                      number_format_case{2.5e-7, -1, 0, "2.50000000e-07"}));     // scientific keeps its zeros

TEST(WktWriterNumbers, TextIsReadAndWrittenBalancedAndANonNumberThrows)
{
    wkt_writer writer(0);
    EXPECT_EQ(writer.format_number_text("298.2572235630"), "298.257223563");
    EXPECT_THROW(writer.format_number_text("abc"), std::invalid_argument);
}

// ---- AUTHORITY and UNIT -----------------------------------------------------------

struct authority_write_case {
    const char* text;
    int code;
    const char* expected;  // "" for nothing written
};

class WktWriterAuthority : public ::testing::TestWithParam<authority_write_case> {};

TEST_P(WktWriterAuthority, NeedsAPositiveCodeAndAText)
{
    const authority_write_case& c = GetParam();
    EXPECT_EQ(wkt_writer(0).authority_to_string(authority(c.text, c.code)), c.expected);
}

// The refused rows break one condition at a time: a code of 0 or -1 beside a good text, then an
// empty text beside a good code.
INSTANTIATE_TEST_SUITE_P(Cases, WktWriterAuthority,
                         ::testing::Values(authority_write_case{"EPSG", 4326, R"(AUTHORITY["EPSG","4326"])"},
                                           authority_write_case{"EPSG", 0, ""}, authority_write_case{"EPSG", -1, ""},
                                           authority_write_case{"", 4326, ""}));

TEST(WktWriterUnit, MetreDegreeUnnamedAndTheUnitThatWritesNothing)
{
    const wkt_writer writer(0);
    EXPECT_EQ(writer.unit_to_string(unit_of_measure::metre()), kMeterUnit);
    EXPECT_EQ(writer.unit_to_string(unit_of_measure::degree()),
              R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9102"]])");
    // A factor without a name still gives a usable node, with a placeholder as its name and no
    // AUTHORITY. The default-constructed unit below gives no node at all.
    EXPECT_EQ(writer.unit_to_string(unit_of_measure(0.3048, unit_of_measure::length)),
              R"(UNIT["***UNKNOWN NAME***",0.3048])");
    EXPECT_EQ(writer.unit_to_string(unit_of_measure()), "");
}

TEST(WktWriterUnit, ChooseUnitFallsBackForUnnamedOrTinyFactors)
{
    EXPECT_EQ(wkt_writer::choose_unit(unit_of_measure::grad(), unit_of_measure::degree()).name(),
              unit_of_measure::grad().name());
    // The factor 2.0 is ordinary, so it is the missing name that makes the fallback win here.
    EXPECT_EQ(wkt_writer::choose_unit(unit_of_measure(2.0, unit_of_measure::angle), unit_of_measure::degree()).name(),
              unit_of_measure::degree().name());
}

// ---- PARAMETER forms ---------------------------------------------------------------

TEST(WktWriterParameters, EachFormAppendsItsNode)
{
    wkt_writer writer(0);
    // One parent collects the nodes, so the order of the calls below is the order of the expected
    // text.
    wkt_object parent;
    parent.set_keyword("X");
    writer.add_text_parameter("file", "a.gsb", parent);
    writer.add_number_parameter("option", 1, parent);
    // The values are rounded on the way out: 371.0000004 becomes 371, and the rate 0.0001234567 on
    // the next line becomes 0.0001235.
    writer.add_unit_parameter("dx", 371.0000004, unit_of_measure::metre(), parent);
    writer.add_rate_parameter("rate_dx", 0.0001234567, unit_of_measure::metre(), parent);
    writer.add_mode_unit_parameter("k", 0.9996, unit_of_measure::unity(), parent);
    writer.add_unit_only_parameter("u", unit_of_measure::metre(), parent);
    // An accuracy of -1 leaves no trace in the text, while 0 on the next line is a real value and
    // is written.
    writer.add_accuracy_parameter(-1, unit_of_measure::metre(), parent);
    writer.add_accuracy_parameter(0, unit_of_measure::metre(), parent);
    writer.add_axis("height", "UP", parent);
    EXPECT_EQ(parent.to_string(),
              R"(X[PARAMETER["file","a.gsb"],PARAMETER["option",1],PARAMETER["dx",371,)" + kMeterUnit +
                  R"(],PARAMETER["rate_dx",0.0001235,)" + kMeterUnit + R"(],PARAMETER["k",0.9996],)" +
                  R"(PARAMETER["u",)" + kMeterUnit + R"(],PARAMETER["transformation_accuracy",0,)" + kMeterUnit +
                  R"(],AXIS["height",UP]])");

    wkt_object extended;
    // Output mode 1 gives the same call a UNIT child; in mode 0 above, the parameter k ends right
    // after its number.
    wkt_writer(1).add_mode_unit_parameter("k", 0.9996, unit_of_measure::unity(), extended);
    ASSERT_EQ(extended.children().size(), 1u);
    EXPECT_EQ(extended.children()[0].child_count(), 1u) << "extended mode adds the UNIT";
}

// ---- AREA --------------------------------------------------------------------------

TEST(WktWriterArea, WritesWestEastSouthNorthAndRefusesWrappedAreas)
{
    const wkt_writer writer(0);
    EXPECT_EQ(writer.area_to_string(area_of_use<double>("North Sea", -5, 10, 50, 62)),
              R"(AREA["North Sea",BBOX[-5,10,50,62]])");
    EXPECT_EQ(writer.area_to_string(area_of_use<double>(-5, 10, 50, 62)), R"(AREA["Area",BBOX[-5,10,50,62]])");
    // West 170 is greater than east -170 because the area crosses the 180° meridian, and such a
    // box is refused. The next check does the same for south 62 above north 50.
    EXPECT_EQ(writer.area_to_string(area_of_use<double>("Pacific", 170, -170, 50, 62)), "");
    EXPECT_EQ(writer.area_to_string(area_of_use<double>("Upside", 0, 1, 62, 50)), "");
}

// ---- METADATA ----------------------------------------------------------------------

using test::fixed_time;

// Leaves version and timestamp at their defaults: the expected text then shows version 2 and a
// time taken from the clock. Tests that need a sparser record clear fields from this one.
metadata_info full_metadata()
{
    metadata_info info;
    info.name = "survey";
    info.source = "ZAV";
    info.code = 12;
    info.t = 2010.5;
    info.area = area_of_use<double>("North Sea", -5, 10, 50, 62);
    info.comment = "c";
    return info;
}

TEST(WktWriterMetadata, WritesEveryFieldWithTheClocksTime)
{
    const scoped_local_time_clock clock(fixed_time);
    const std::string text = wkt_writer(0).metadata_to_string(full_metadata());
    // The long tail of the year factor is expected: it is the double nearest to 31556925.445,
    // printed with 16 decimals.
    EXPECT_EQ(text, R"(METADATA["survey",PARAMETER["version",2],PARAMETER["source","ZAV"],PARAMETER["code",12],)"
                    R"(PARAMETER["timestamp","20240131T235959"],PARAMETER["t",2010.5,UNIT["year",31556925.4450000002980232,)"
                    R"(AUTHORITY["EPSG","1029"]]],AREA["North Sea",BBOX[-5,10,50,62]],PARAMETER["comment","c"]])");
}

TEST(WktWriterMetadata, OptionalFieldsStayOut)
{
    const scoped_local_time_clock clock(fixed_time);
    const wkt_writer writer(0);
    metadata_info info = full_metadata();
    // Version 0 suppresses the whole node, even though the other fields are still filled.
    info.version = 0;
    EXPECT_EQ(writer.metadata_to_string(info), "");

    info = full_metadata();
    // Clearing the source also removes the code parameter, although the code is still 12.
    info.source.clear();
    info.t = 0;
    // A stored timestamp takes precedence over the fixed clock installed above.
    info.timestamp = "20000101T000000";
    // area_to_string would write this box under the name "Area", but metadata leaves an unnamed
    // area out.
    info.area = area_of_use<double>(-5, 10, 50, 62);  // valid but unnamed
    info.comment.clear();
    EXPECT_EQ(writer.metadata_to_string(info),
              R"(METADATA["survey",PARAMETER["version",2],PARAMETER["timestamp","20000101T000000"]])");
}

TEST(WktWriterMetadata, AClockThatCannotConvertRaisesItsMessage)
{
    // With a 64-bit time_t the year of this value does not fit the int in std::tm, so the
    // conversion fails. The lambda runs when the writer asks for the time, which is why the
    // exception leaves metadata_to_string.
    const scoped_local_time_clock clock([] { return local_time_of(std::numeric_limits<std::time_t>::max()); });
    try {
        wkt_writer(0).metadata_to_string(full_metadata());
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "could not convert calendar time to local time");
    }
}

TEST(WktWriterMetadata, TheDefaultClockGivesTheCurrentTimeShape)
{
    metadata_info info = full_metadata();
    const std::string text = wkt_writer(0).metadata_to_string(info);
    const auto at = text.find("\"timestamp\",\"");
    ASSERT_NE(at, std::string::npos);
    // The searched text is 13 characters long, so the stamp starts at at + 13. Its 15 characters
    // are eight date digits, the T at index 8 and six time digits.
    const std::string stamp = text.substr(at + 13, 15);
    EXPECT_EQ(stamp[8], 'T') << stamp;
    // Four-digit years sort as strings the way they sort as numbers. The real clock is running
    // here, so a lower bound replaces an exact text.
    EXPECT_GE(stamp.substr(0, 4), "2024");
}

}  // namespace
}  // namespace Zav::geo2::wkt

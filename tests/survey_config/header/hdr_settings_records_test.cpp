// Version, metadata version, survey unit, line and driver-setting records.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/suite/unit_library.h"
#include "tests/survey_config/header/hdr_lookup_support.h"

namespace zav_test {
namespace {

// Checks the getters and setters for single settings kept in header records, and what they answer
// when the record is absent. Texts in these records have a fixed width and may lack a closing NUL,
// so several tests fill a field to its end. The survey unit also changes the unit and angle
// settings outside the list, which its test puts back at the end.
TEST(HdrVersion, NumberBuildAndText) {
  struct Case { bool record; std::int32_t a, b; bool other; int number, build; const char* text; };
  // A small first value is a major version with the second as minor: 7 and 25 give 7 * 100 + 25 =
  // 725 and build 2. From a full number such as 700 the second value is the build. Without a 151
  // the answer depends on the rest of the list: 0 if it has other records, and the default 700
  // with build 18 if it is empty.
  const Case cases[] = {
      {true, 7, 25, false, 725, 2, "7.25.0002"},
      {true, 700, 18, false, 700, 18, "7.00.0018"},
      {true, -1, 5, false, -1, 5, nullptr},         // negative: a full number, compared unsigned
      {false, 0, 0, true, 0, 0, "< 6.20.0000"},
      {false, 0, 0, false, 700, 18, "7.00.0018"},
  };
  for (const Case& c : cases) {
    LookupList list;
    if (c.other) list.AddInts(13, {});
    if (c.record) list.AddInts(151, {{0, c.a}, {4, c.b}});
    EXPECT_EQ(list.GetVersionNumber(), c.number) << c.a << "/" << c.b;
    EXPECT_EQ(list.GetVersionBuild(), c.build) << c.a << "/" << c.b;
    if (c.text != nullptr) {
      CString text;
      list.GetVersionText(text);
      EXPECT_STREQ(text, c.text);
    }
  }
}

TEST(HdrVersion, SetDefaultAndSet) {
  LookupList list;
  EXPECT_TRUE(list.SetDefaultVersion(false));
  EXPECT_EQ(list.GetVersionNumber(), 700);
  // The result tells whether anything changed, so asking again for the same version returns false
  // even with true as argument.
  EXPECT_FALSE(list.SetDefaultVersion(true));  // already 700, 18

  LookupList other;
  other.AddInts(151, {{0, 650}, {4, 3}});
  // With false an existing version is left alone; with true the 650 is overwritten.
  EXPECT_FALSE(other.SetDefaultVersion(false));
  EXPECT_EQ(other.GetVersionNumber(), 650);
  EXPECT_TRUE(other.SetDefaultVersion(true));
  EXPECT_EQ(other.GetVersionBuild(), 18);
  EXPECT_FALSE(other.SetVersion(700, 18));
  EXPECT_TRUE(other.SetVersion(720, 4));
  EXPECT_EQ(other.GetVersionNumber(), 720);
  // Setting a version rewrites the 151 in place, so repeated calls do not pile up records.
  EXPECT_EQ(other.CountRecords(151), 1);
}

TEST(HdrMetaData, VersionFromTheFirstTwoParts) {
  struct Case { const char* text; double version; };
  // A text needs two parts to count: "7" without a dot gives 0.0, the same as an empty text or no
  // record.
  for (const Case& c : {Case{"7.4.1", 7.4}, Case{"7", 0.0}, Case{"", 0.0}, Case{"12.05", 12.05}}) {
    LookupList list;
    list.Add(233, RecordBytes(1280).Text(608, c.text));
    EXPECT_DOUBLE_EQ(list.GetMetaDataVersion(), c.version) << c.text;
  }
  LookupList none;
  EXPECT_DOUBLE_EQ(none.GetMetaDataVersion(), 0.0);
  LookupList bad;
  bad.Add(233, RecordBytes(1280).Text(608, "x.1"));
  // A part that is not a number is not turned into 0.0; the exception reaches the caller.
  EXPECT_THROW(bad.GetMetaDataVersion(), std::invalid_argument);
  // A text filling the record to its end without a NUL stops there.
  LookupList full;
  // 608 + 3 + 669 = 1280, so the digits run to the last byte of the record.
  full.Add(233, RecordBytes(1280).Text(608, "1.5" + std::string(1280 - 611, '0')));
  EXPECT_DOUBLE_EQ(full.GetMetaDataVersion(), 1.5);
}

TEST(HdrSurveyUnit, AppliedFromTheRecordOrUnitOne) {
  // The starting unit and angle differ from the expected results, so a call that changed nothing
  // would be noticed.
  Zav::suite::ScopedUnitState restore(kUnitFoot);
  SetAngUnit(kAngGrads);
  LookupList list;
  // False means only that no record was found; meter and degrees have been set all the same.
  EXPECT_FALSE(list.ApplySurveyUnit());
  EXPECT_EQ(GetUnitConstant(), kUnitMeter);
  EXPECT_EQ(GetAngUnit(), kAngDegrees);
  CString name;
  list.GetSurveyUnitName(name);
  EXPECT_STREQ(name, GetUnitName(kUnitMeter));
  std::uint8_t out[48];
  // Filling the buffer with 0xAB shows that the call clears it even when it returns false.
  std::memset(out, 0xAB, sizeof out);
  EXPECT_FALSE(list.GetSurveyUnitRecord(out));
  EXPECT_EQ(out[47], 0);

  // A 40-byte name without a NUL stops at its width.
  list.Add(153, RecordBytes(48).Text(0, std::string(40, 'F')).Double(40, 0.3048));
  SetAngUnit(kAngGrads);
  EXPECT_TRUE(list.ApplySurveyUnit());
  EXPECT_EQ(GetUnitConstant(), kUnitFoot);
  EXPECT_EQ(GetAngUnit(), kAngDegrees);
  list.GetSurveyUnitName(name);
  EXPECT_EQ(name.GetLength(), 40);
  EXPECT_TRUE(list.GetSurveyUnitRecord(out));
  EXPECT_EQ(out[0], 'F');
  EXPECT_FALSE(ApplySurveyUnitRecord(nullptr, 0));
  EXPECT_EQ(GetUnitConstant(), kUnitMeter);
}

TEST(HdrLineAndDriverSettings, TextsAtTheirWidth) {
  LookupList list;
  EXPECT_EQ(list.GetLineNumber(), -1);
  // The name runs right up to the number at offset 84. The getter stops after 81 characters, so
  // the number never becomes part of the name.
  list.Add(176, RecordBytes(120).Text(0, std::string(84, 'L')).Int32(84, 12));
  CString line;
  list.GetLineName(line);
  EXPECT_EQ(line.GetLength(), 81);
  EXPECT_EQ(list.GetLineNumber(), 12);

  list.Add(256, RecordBytes(152).Int32(0, 1).Text(8, "Port").Text(68, "4001"));
  list.Add(256, RecordBytes(152).Int32(0, 2).Text(8, "Port").Text(68, "9"));
  list.Add(256, RecordBytes(152).Int32(0, 1).Text(8, "port").Text(68, "low"));
  // The value takes the 84 bytes from offset 68 to the end at 152 and leaves no room for a NUL.
  list.Add(256, RecordBytes(152).Int32(0, 1).Text(8, "Port").Text(68, std::string(84, 'v')));
  std::map<CString, CString> settings;
  list.GetDriverSettings(settings, 1);
  // The record of driver 2 is left out, and "Port" and "port" are separate keys, which leaves two
  // settings.
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(settings[CString("Port")].GetLength(), 84);  // the later record wins
  EXPECT_STREQ(settings[CString("port")], "low");
  CString value;
  list.GetDriverSetting(value, 1, "Port");
  // For a repeated name the single getter returns the first record, whereas the map above keeps
  // the last.
  EXPECT_STREQ(value, "4001");
  list.GetDriverSetting(value, 1, "PORT");
  EXPECT_STREQ(value, "");
}

}  // namespace
}  // namespace zav_test

// The geoid model record: enumeration texts and parsers (with the project
// extension standing in for "pro"), defaults, built-ins, copying with node
// counts, and the usability test with its file and library look-ups.
#include "legacy_geodesy/geoid/geoid_info.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/legacy_geodesy/geoid/geoid_test_fixture.h"

namespace {

using GeoidInfoTest = zav_test::GeoidFolderTest;

// Checks the conversions between option codes and their texts, the range tests on those codes, and
// the CGeoidInfo record with its counts, built-in models and usability test. The conversions run
// as tables of cases, each compared with the value a function returns. Tests that need folders or
// registry values use the fixture, the others are plain tests. IsUsable can change the record's
// Status, so its test sets the status again before further calls.
struct TextCase {
  const char* text;
  int value;
};

TEST_F(GeoidInfoTest, ParsersIgnoreCaseAndFallBackAsSpecified) {
  // An empty or unknown status reads as 3, the code that is written back as "invalid".
  const TextCase statuses[] = {{"", 3}, {"ENABLED", 1}, {"fixed", 0}, {"Disabled", 2}, {"on", 3}};
  for (const TextCase& c : statuses) EXPECT_EQ(c.value, GeoidStatusFromText(c.text)) << c.text;
  // With the default project extension "vkdvom", "pro" is read as that extension, which is why
  // both give 32. Unknown words such as "nearest" fall back to 0.
  const TextCase calcs[] = {{"", 0},      {"pro", 32},    {"PRO", 32}, {"dll", 1},     {"Spline", 11},
                            {"clenqt", 13}, {"vkdvom", 32}, {"tin", 32}, {"LINE", 30},   {"nearest", 0}};
  for (const TextCase& c : calcs) EXPECT_EQ(c.value, CalcOptionFromText(c.text)) << c.text;
  const TextCase files[] = {{"", 0},        {"pro", 42},    {"xxdyyd", 25}, {"ostn02", 23}, {"OSGM02", 24},
                            {"dll", 1},     {"geodll", 1},  {"gtx", 28},    {"vkd", 42},    {"nvt2", 27},
                            {"csv", 35},    {"grid", 0}};
  for (const TextCase& c : files) EXPECT_EQ(c.value, FileOptionFromText(c.text)) << c.text;
  const TextCase units[] = {{"meters", 2}, {"SECONDS", 1}, {"units", 3}, {"", 0}, {"feet", 0}};
  for (const TextCase& c : units) EXPECT_EQ(c.value, GeoidUnitFromText(c.text)) << c.text;
  // Only the whole word "binary" gives 0x8000; "bin" and the empty text fall back to 0x4000, the
  // text type.
  const TextCase types[] = {{"TEXT", 0x4000}, {"binary", 0x8000}, {"BINARY", 0x8000}, {"", 0x4000}, {"bin", 0x4000}};
  for (const TextCase& c : types) EXPECT_EQ(c.value, ValueTypeFromText(c.text)) << c.text;
  // A bare "itrf" reads as -2 like WGS84, while the names with a year read as -3 like GRS80. The
  // space in "wgs 84" is enough to miss the match and give 0.
  const TextCase datums[] = {{"ITRF2008", -3}, {"itrf2014", -3}, {"itrf", -2},  {"WGS84", -2},      {"ED50", 0},
                             {"GRS80", -3},    {"nad83(csrs)", -3}, {"ETRS89", -3}, {"", 0}, {"wgs 84", 0}};
  for (const TextCase& c : datums) EXPECT_EQ(c.value, GeoidDatumFromText(c.text)) << c.text;
}

TEST_F(GeoidInfoTest, ProReadsAsTheProjectExtension) {
  // The substitution happens once: when the extension is itself "pro", the word stands for its own
  // code 31 in both parsers. With "tin" the same word gives 32 as calculation option but 40 as
  // file option.
  SetRegistryString("ProjectGeoidFileExt", "pro");
  EXPECT_EQ(31, CalcOptionFromText("pro"));
  EXPECT_EQ(31, FileOptionFromText("pro"));
  SetRegistryString("ProjectGeoidFileExt", "tin");
  EXPECT_EQ(32, CalcOptionFromText("Pro"));
  EXPECT_EQ(40, FileOptionFromText("pro"));
}

TEST_F(GeoidInfoTest, WritersGiveTheFileTextsAndDescriptions) {
  // The writers share one signature, so a function pointer lets a single table cover them all.
  struct WriteCase {
    CString (*write)(int);
    int value;
    const char* text;
  };
  // Values outside the known codes are included on purpose, such as status 9 and unit -1: a writer
  // must return its fallback text for them.
  const WriteCase cases[] = {
      {GeoidStatusToText, 3, "invalid"},
      {GeoidStatusToText, -1, "invalid"},
      {GeoidStatusToText, 2, "disabled"},
      {GeoidStatusDisplayText, 1, "Enabled"},
      {GeoidStatusDisplayText, 9, "Invalid"},
      {CalcOptionToText, 31, "pro"},
      {CalcOptionToText, 2, "manual"},
      {CalcOptionDescription, 99, "manual geoid height value"},
      {CalcOptionDescription, 13, "potential coefficient function"},
      {FileOptionToText, 25, "xxdyyd"},
      {FileOptionToText, 41, "pro"},
      {FileOptionToText, 23, "OSTN02"},
      {FileOptionToText, 5, "manual"},
      {FileOptionDescription, 28, "manual geoid height value"},
      {FileOptionDescription, 23, "ASCII east north height (OSTNO2 format, Ordnance Survey UK)"},
      {FileOptionDescription, 24, "ASCII east north height (OSGMO2 format, Ordnance Survey UK)"},
      {FileOptionDescription, 42, "TIN triangle mesh from ZAV Sorim graphics file"},
      {FileOptionDescription, 4, "manual geoid height value"},
      {GeoidUnitToText, 2, "meters"},
      {GeoidUnitToText, 9, "degrees"},
      {GeoidUnitDescription, 3, "eastings northings in units"},
      {GeoidUnitDescription, -1, "latitude longitude in degrees"},
      {ValueTypeToText, 0x8000, "binary"},
      {ValueTypeToText, 0x4000, "text"},
      {ValueTypeToText, -1, "text"},
      {ValueTypeDescription, 0x8000, "Binary Data"},
      {ValueTypeDescription, 7, "ASCII Text"},
      {GeoidDatumToText, -2, "WGS84"},
      {GeoidDatumToText, -3, "GRS80"},
      {GeoidDatumToText, 0, ""},
      {GeoidDatumToText, 4, ""},
      {GeoidDatumDescription, -3, "GRS80 Datum"},
      {GeoidDatumDescription, 0, "Survey Datum"},
  };
  for (const WriteCase& c : cases) EXPECT_EQ(CString(c.text), c.write(c.value)) << c.value << " " << c.text;
  // Round trips: 25 comes back, 41 is written as "pro" and never reads back as 41.
  EXPECT_EQ(25, FileOptionFromText(FileOptionToText(25)));
  // The way back runs from 41 to "pro", from there to the default extension "vkdvom", and so to
  // 42.
  EXPECT_EQ(42, FileOptionFromText(FileOptionToText(41)));
}

TEST(GeoidPredicates, TestTheirRanges) {
  EXPECT_TRUE(IsActiveGeoidStatus(1));
  // As an unsigned 32-bit number, -1 becomes 4294967295 and lies far above the range.
  EXPECT_FALSE(IsActiveGeoidStatus(-1)) << "compared unsigned";
  EXPECT_TRUE(IsValidGeoidStatus(2));
  EXPECT_FALSE(IsValidGeoidStatus(3));
  EXPECT_TRUE(IsProjectFileCalcOption(31));
  EXPECT_TRUE(IsProjectFileCalcOption(32));
  EXPECT_FALSE(IsProjectFileCalcOption(30));
  EXPECT_TRUE(IsLinearCalcOption(0));
  EXPECT_TRUE(IsDllOrSplineCalcOption(11));
  EXPECT_TRUE(IsGeographicFileOption(28));
  EXPECT_FALSE(IsGeographicFileOption(20));
  EXPECT_TRUE(IsGridFileOption(2));
  EXPECT_TRUE(IsLineFileOption(3));
  EXPECT_TRUE(IsTinFileOption(41));
  // Code 3 passes this test and the line-file test above, so the predicates are not mutually
  // exclusive and the order in which a caller asks them can matter.
  EXPECT_TRUE(IsDllFileOption(3));
  EXPECT_FALSE(IsDllFileOption(4));
  EXPECT_TRUE(IsGeographicGeoidUnit(-1));
  EXPECT_TRUE(IsGridGeoidUnit(3));
  // Code -2 stands for WGS84 and -3 for GRS80. With 0 as second argument each test also accepts
  // the other one's code; with 1 it does not.
  EXPECT_TRUE(IsWgs84GeoidDatum(-3, 0));
  EXPECT_FALSE(IsWgs84GeoidDatum(-3, 1));
  EXPECT_TRUE(IsGrs80GeoidDatum(-2, 0));
  EXPECT_FALSE(IsGrs80GeoidDatum(-2, 1));
  EXPECT_TRUE(IsTinModelFileName("C:\\m\\x.VKDVOM"));
  EXPECT_TRUE(IsTinModelFileName("x.pro"));
  EXPECT_FALSE(IsTinModelFileName("x.gtx"));
  EXPECT_FALSE(IsTinModelFileName(""));
  EXPECT_TRUE(IsTerraModelProjectFileName("a.PRO"));
  EXPECT_FALSE(IsTerraModelProjectFileName("a.vkd"));
  EXPECT_TRUE(IsGeoidLibraryFileName("x.DLL"));
  EXPECT_FALSE(IsGeoidLibraryFileName("x.dl"));
  // Both kinds of slash end a folder part, so only the last name remains.
  EXPECT_EQ(CString("geo.dll"), GeoidLibraryFileName("..\\x/y\\geo.dll"));
}

TEST(GeoidInfo, DefaultsAndCounts) {
  CGeoidInfo info;
  EXPECT_EQ(0, info.Status);
  EXPECT_EQ(-1, info.DataField);
  EXPECT_EQ(-1, info.FileType);
  EXPECT_EQ(CString("Datum Ellipsoid"), info.GeoidName);
  EXPECT_EQ(CString("Undefined or Horizontal Datum"), info.DatumName);
  EXPECT_EQ(CString("Horizontal Datum"), info.ShortName);
  EXPECT_EQ(-999.0, info.Mask);
  EXPECT_EQ(1.0, info.Factor);
  EXPECT_EQ(-180.0, info.Axis2Min);
  // A count of -999 means that no count is known, which holds until steps are set and
  // UpdateNodeCounts has run.
  EXPECT_EQ(-999, info.Axis1Count);
  EXPECT_EQ(-999, info.NodeCount);

  // Both ends of an axis carry a node, hence the extra one: 180 / 0.25 + 1 = 721 and 360 / 0.25 +
  // 1 = 1441, which makes 1038961 nodes.
  info.Axis1Step = info.Axis2Step = 0.25;
  info.UpdateNodeCounts();
  EXPECT_EQ(721, info.Axis1Count);
  EXPECT_EQ(1441, info.Axis2Count);
  EXPECT_EQ(721 * 1441, info.NodeCount);

  // A copy recomputes the counts from its own extent, whatever they held.
  info.Axis1Count = 5;
  CGeoidInfo copy(info);
  EXPECT_EQ(721, copy.Axis1Count);
  // One zero step voids all the counts: Axis1Count becomes -999 as well, although its own step is
  // still 0.25. The assignment recomputes just as the copy constructor does.
  info.Axis2Step = 0.0;
  copy = info;
  EXPECT_EQ(-999, copy.Axis1Count);
  EXPECT_EQ(-999, copy.NodeCount);
  // Assigning a record to itself must leave its fields as they were.
  copy = copy;
  EXPECT_EQ(0.25, copy.Axis1Step);

  // Counts beyond an int are no counts.
  info.Axis1Step = info.Axis2Step = 1e-9;
  info.UpdateNodeCounts();
  EXPECT_EQ(-999, info.NodeCount);
}

TEST(GeoidInfo, BuiltInDefinitions) {
  struct BuiltIn {
    int id;
    const char* geoid;
    const char* datum;
    const char* short_name;
    double stdev;
    int calc;
  };
  const BuiltIn cases[] = {
      {0, "Datum Ellipsoid", "Undefined or Horizontal Datum", "Horizontal Datum", 0.0, 0},
      {1, "Datum Ellipsoid", "Manual Height Offset", "Manual Offset", 0.1, 0},
      {900, "Local Geoid Height Model - VKD Vertical Offset Model", "Geoid Height - VKD Vertical Offset Model",
       "VKD Vertical Offset Model", 0.05, 32},
      {1000, "Vertical Datum", "No Height Level Correction Applied", "No Level Correction", 0.0, 0},
      {1900, "Local Height Level Model - VKD Vertical Offset Model", "Height Level - VKD Vertical Offset Model",
       "VKD Vertical Offset Model", 0.05, 32},
  };
  for (const BuiltIn& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(CGeoidInfo::IsBuiltInGeoidModelId(c.id));
    const CGeoidInfo info = CGeoidInfo::MakeBuiltIn(c.id);
    EXPECT_EQ(c.id, info.Id);
    EXPECT_EQ(0, info.Status);
    EXPECT_EQ(CString(c.geoid), info.GeoidName);
    EXPECT_EQ(CString(c.datum), info.DatumName);
    EXPECT_EQ(CString(c.short_name), info.ShortName);
    EXPECT_DOUBLE_EQ(c.stdev, info.StDev);
    EXPECT_EQ(c.calc, info.CalcOption);
    // The two models that calculate with option 32 must also come with a matching file
    // description: file option 42, unit 2 for meters and the binary value type.
    if (c.calc == 32) {
      EXPECT_EQ(42, info.FileOption);
      EXPECT_EQ(2, info.FileUnit);
      EXPECT_EQ(0x8000, info.FileType);
    }
  }
  // Ids right next to a built-in one, such as 2 and 1001, must not pass, so the check compares
  // single ids and not ranges.
  for (int id : {2, 999, 1001, -1}) EXPECT_FALSE(CGeoidInfo::IsBuiltInGeoidModelId(id)) << id;
}

TEST_F(GeoidInfoTest, IsUsableTestsRangeFileAndStatus) {
  CGeoidInfo info;
  info.Status = GeoidStatusEnabled;
  // The id is checked first, and a bad one ends the call before the status or file is looked at.
  for (int id : {999, -1, 1999}) {
    info.Id = id;
    EXPECT_FALSE(info.IsUsable()) << id;
    EXPECT_EQ(GeoidStatusEnabled, info.Status) << "the status is untouched for an id out of range";
  }
  // No file name has been set yet, so a valid id and an enabled status are enough.
  info.Id = 120;
  EXPECT_TRUE(info.IsUsable());
  info.Status = GeoidStatusDisabled;
  EXPECT_FALSE(info.IsUsable());

  info.Status = GeoidStatusEnabled;
  info.GeoidFile = Backslashed(GeoidFolder() + "/present.gtx").c_str();
  Touch(GeoidFolder() + "/present.gtx");
  EXPECT_TRUE(info.IsUsable());
  info.GeoidFile = Backslashed(GeoidFolder() + "/missing.gtx").c_str();
  EXPECT_FALSE(info.IsUsable());
  // A missing file does more than return false: it sets the status to invalid. Without enabling it
  // again, the following checks would fail because of the status and not because of the file.
  EXPECT_EQ(GeoidStatusInvalid, info.Status);
  info.Status = GeoidStatusEnabled;
  Touch(Folder22() + "/bare.gtx");
  info.GeoidFile = "bare.gtx";
  EXPECT_FALSE(info.IsUsable()) << "a bare name is never looked for in the current folder";

  // A library model is looked for in the plug-in folder, whatever folder the
  // data names.
  info.Status = GeoidStatusEnabled;
  info.GeoidFile = "..\\elsewhere\\test_geoid.dll";
  EXPECT_FALSE(info.IsUsable());
  // The data names a .dll, but the file that satisfies the look-up is the .so of the same base
  // name in the plug-in folder.
  Touch(PluginFolder() + "/test_geoid.so");
  // Enabled again so that the failed look-up before cannot decide this answer.
  info.Status = GeoidStatusEnabled;
  EXPECT_TRUE(info.IsUsable());
}

}  // namespace

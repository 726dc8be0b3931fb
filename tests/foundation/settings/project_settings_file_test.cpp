// The project settings file on its bytes: the layout a fresh record writes,
// the versions read, the version gate, the range checks, the text encodings,
// files cut short, and what survives a read followed by a write.
#include "foundation/settings/project_settings.h"
#include "foundation/settings/project_settings_file.h"
#include "tests/foundation/settings/project_settings_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using zav_test::Bytes;
using zav_test::GetInt;
using zav_test::PutInt;

// Values that differ from every default and from what the test files hold,
// so a field that a failed read touched shows.
void FillSentinels(CProjectSettings& s) {
  s.UserName = "sentinel user";
  s.AlternateRootFolder = "S:\\Alt";
  s.Option11 = 77;
  s.Option15 = 55;
  s.ColourPalette = 2;
  std::memset(s.Block16, 0xAB, sizeof s.Block16);
  s.JobNumber = "J-1";
  std::strcpy(s.Description, "sentinel description");
  s.ColourMapTable[0][0].minimum = -99;
}

void ExpectSentinels(const CProjectSettings& s) {
  EXPECT_STREQ("sentinel user", s.UserName);
  EXPECT_STREQ("S:\\Alt", s.AlternateRootFolder);
  EXPECT_EQ(77, s.Option11);
  EXPECT_EQ(55, s.Option15);
  EXPECT_EQ(2, s.ColourPalette);
  EXPECT_EQ(0xAB, s.Block16[15]);
  EXPECT_STREQ("J-1", s.JobNumber);
  EXPECT_STREQ("sentinel description", s.Description);
  EXPECT_EQ(-99, s.ColourMapTable[0][0].minimum);
}

class ProjectSettingsFileTest : public zav_test::ProjectSettingsTest {};

TEST_F(ProjectSettingsFileTest, FreshRecordWritesTheVersion11Layout) {
  const Bytes bytes = FreshBytes(0);
  ASSERT_EQ(zav_test::kEmptyFileSize, bytes.size());
  EXPECT_EQ(0x0B, bytes[zav_test::kVersionAt]);
  for (std::size_t at = 1; at <= 4; ++at) EXPECT_EQ(0, bytes[at]) << "empty text at " << at;
  EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0xF9}),
            Bytes(bytes.begin() + zav_test::kFolderMaskAt, bytes.begin() + zav_test::kFolderMaskAt + 4));
  EXPECT_EQ(0, bytes[zav_test::kUserNameAt]);
  EXPECT_EQ(1, GetInt(bytes, zav_test::kOption1At));
  EXPECT_EQ(1, GetInt(bytes, zav_test::kColourPaletteAt));
  EXPECT_EQ(24, GetInt(bytes, zav_test::OptionAt(11)));
  EXPECT_EQ(1, GetInt(bytes, zav_test::OptionAt(14)));  // SingleColourMap
  // Entry (0, 0): kind 0, reserved 0, range -25 .. 0.
  double minimum = 0;
  std::memcpy(&minimum, &bytes[zav_test::kTableAt + 8], 8);
  EXPECT_EQ(-25.0, minimum);
  // Entry (0, 3), the time column: 2006-01-01 .. 2006-01-02.
  double start = 0;
  std::memcpy(&start, &bytes[zav_test::kTableAt + 3 * 288 + 8], 8);
  EXPECT_EQ(1136073600.0, start);
  EXPECT_EQ(0, bytes[zav_test::kDescriptionAt]);
  EXPECT_EQ(0, GetInt(bytes, zav_test::kOption15At));
  for (std::size_t at = zav_test::kBlock16At; at < zav_test::kJobNumberAt; ++at) EXPECT_EQ(0, bytes[at]);
  EXPECT_EQ(0, bytes[zav_test::kJobNumberAt]);
}

TEST_F(ProjectSettingsFileTest, Mode1WritesItsOwnFolderMask) {
  const Bytes bytes = FreshBytes(1);
  EXPECT_EQ(static_cast<std::int32_t>(0x0710A85B), GetInt(bytes, zav_test::kFolderMaskAt));
}

// Versions 8 to 10 are the same layout cut after an item: what they lack is
// zero or empty afterwards, whatever the object held before.
TEST_F(ProjectSettingsFileTest, OlderVersionsClearWhatTheyDoNotCarry) {
  struct Case {
    BYTE version;
    std::size_t size;
    std::int32_t option15;
    BYTE block16;
    const char* jobNumber;
  };
  const Case cases[] = {
      {8, 13234, 0, 0x00, ""},
      {9, 13238, 31, 0x00, ""},
      {10, 13254, 31, 0x5A, ""},
      {11, 13258, 31, 0x5A, "JOB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.version));
    CProjectSettings writer(false, 0);
    writer.Option15 = 31;
    std::memset(writer.Block16, 0x5A, sizeof writer.Block16);
    writer.JobNumber = "JOB";
    Bytes bytes = Written(writer);
    bytes[0] = c.version;
    bytes.resize(c.size);

    CProjectSettings reader(false, 0);
    FillSentinels(reader);
    ASSERT_EQ(0, Read(reader, bytes));
    EXPECT_EQ(c.option15, reader.Option15);
    EXPECT_EQ(c.block16, reader.Block16[0]);
    EXPECT_EQ(c.block16, reader.Block16[15]);
    EXPECT_STREQ(c.jobNumber, reader.JobNumber);
    EXPECT_STREQ("", reader.UserName);  // taken from the file

    // Written back it is a complete version 11 file.
    const Bytes again = Written(reader);
    EXPECT_EQ(11, again[0]);
    EXPECT_EQ(c.jobNumber[0] == '\0' ? zav_test::kEmptyFileSize : zav_test::kEmptyFileSize + 3, again.size());
  }
}

TEST_F(ProjectSettingsFileTest, UnknownVersionsAreRefusedBeforeAnyFieldChanges) {
  for (const BYTE version : {BYTE{0}, BYTE{7}, BYTE{12}, BYTE{255}}) {
    SCOPED_TRACE(static_cast<int>(version));
    Bytes bytes = FreshBytes();
    bytes[0] = version;
    CProjectSettings reader(false, 0);
    FillSentinels(reader);
    std::string text;
    EXPECT_EQ(CArchiveException::badSchema, Read(reader, bytes, "p1.yht", &text));
    EXPECT_EQ("File p1.yht", text);
    ExpectSentinels(reader);
  }
}

TEST_F(ProjectSettingsFileTest, OptionOutOfRangeRaisesBadIndexAndKeepsTheValuesRead) {
  Bytes bytes = FreshBytes();
  PutInt(bytes, zav_test::OptionAt(13), 15);
  PutInt(bytes, zav_test::OptionAt(11), 9);
  CProjectSettings reader(false, 0);
  FillSentinels(reader);
  std::string text;
  EXPECT_EQ(CArchiveException::badIndex, Read(reader, bytes, "p2.yht", &text));
  EXPECT_EQ("File p2.yht", text);
  EXPECT_EQ(15, reader.Option13);
  EXPECT_EQ(9, reader.Option11);
  EXPECT_STREQ("", reader.UserName);
  EXPECT_EQ(0, reader.Option15);
  EXPECT_EQ(-25, reader.ColourMapTable[0][0].minimum);
}

// Each checked option just outside its range; the boundary values inside it
// are read without complaint.
TEST_F(ProjectSettingsFileTest, EachCheckedRangeHasBothEnds) {
  struct Case {
    int option;  // item number - 7: Option1 .. SingleColourMap
    int low;
    int high;
  };
  const Case cases[] = {{1, 0, 1},  {2, 0, 1},  {3, 0, 1},  {4, 0, 3},   {5, -1, 14},   {6, 0, 3}, {7, 0, 1},
                        {8, 0, 1},  {9, 0, 3},  {10, 0, 12}, {12, 0, 2}, {13, -12, 14}, {14, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    for (const auto& [value, cause] : {std::pair{c.low, 0}, std::pair{c.high, 0},
                                       std::pair{c.low - 1, int{CArchiveException::badIndex}},
                                       std::pair{c.high + 1, int{CArchiveException::badIndex}}}) {
      Bytes bytes = FreshBytes();
      PutInt(bytes, zav_test::OptionAt(c.option), value);
      CProjectSettings reader(false, 0);
      EXPECT_EQ(cause, Read(reader, bytes)) << "value " << value;
    }
  }
}

TEST_F(ProjectSettingsFileTest, UncheckedOptionsTakeAnyValue) {
  Bytes bytes = FreshBytes();
  PutInt(bytes, zav_test::OptionAt(11), -1);
  PutInt(bytes, zav_test::kOption15At, 1000000);
  CProjectSettings reader(false, 0);
  ASSERT_EQ(0, Read(reader, bytes));
  EXPECT_EQ(-1, reader.Option11);
  EXPECT_EQ(1000000, reader.Option15);
}

// The palette is an index into the display's colour tables: a value from the
// file replaces it, an out-of-range one never does.
TEST_F(ProjectSettingsFileTest, ColourPaletteIsTakenWhenInRange) {
  Bytes bytes = FreshBytes();
  PutInt(bytes, zav_test::kColourPaletteAt, 3);
  CProjectSettings reader(false, 0);
  ASSERT_EQ(0, Read(reader, bytes));
  EXPECT_EQ(3, reader.ColourPalette);

  PutInt(bytes, zav_test::kColourPaletteAt, 4);
  EXPECT_EQ(CArchiveException::badIndex, Read(reader, bytes));
  EXPECT_EQ(3, reader.ColourPalette);
}

// A file cut anywhere, in a text, an integer or a raw block, raises endOfFile
// and leaves the record exactly as it was.
TEST_F(ProjectSettingsFileTest, FileCutShortRaisesEndOfFileAndChangesNothing) {
  CProjectSettings writer(false, 0);
  writer.UserName = "Surveyor";
  writer.JobNumber = "JOB-7";
  const Bytes full = Written(writer);
  const std::size_t cuts[] = {
      0,      // no version byte
      2,      // in the leading texts
      7,      // in FolderMask
      12,     // in the user name ("Surveyor" runs to 18)
      40,     // in the options
      300,    // in ColourMapFolder
      900,    // in the table
      11000,  // in SurveyType
      13000,  // in Description
      13244,  // in Option15 (shifted by the user name's 8 bytes)
      13250,  // in Block16
      13264,  // in the job number
  };
  for (const std::size_t cut : cuts) {
    SCOPED_TRACE(cut);
    CProjectSettings reader(false, 0);
    FillSentinels(reader);
    const Bytes bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(CArchiveException::endOfFile, Read(reader, bytes));
    ExpectSentinels(reader);
  }
}

TEST_F(ProjectSettingsFileTest, TextOf255BytesTakesTheThreeByteLength) {
  CProjectSettings writer(false, 0);
  writer.UserName = CString('u', 255);
  const Bytes bytes = Written(writer);
  EXPECT_EQ((Bytes{0xFF, 0xFF, 0x00, 'u'}),
            Bytes(bytes.begin() + zav_test::kUserNameAt, bytes.begin() + zav_test::kUserNameAt + 4));
  EXPECT_EQ(zav_test::kEmptyFileSize + 2 + 255, bytes.size());

  CProjectSettings reader(false, 0);
  ASSERT_EQ(0, Read(reader, bytes));
  EXPECT_EQ(255, reader.UserName.GetLength());
}

TEST_F(ProjectSettingsFileTest, WideTextItemIsConvertedToTheAnsiCodePage) {
  Bytes bytes = FreshBytes();
  // The user name as a wide item: marker FF FE FF, 3 characters, "Aéb" in UTF-16LE.
  const Bytes wide = {0xFF, 0xFE, 0xFF, 0x03, 'A', 0x00, 0xE9, 0x00, 'b', 0x00};
  bytes.erase(bytes.begin() + zav_test::kUserNameAt);
  bytes.insert(bytes.begin() + zav_test::kUserNameAt, wide.begin(), wide.end());
  CProjectSettings reader(false, 0);
  ASSERT_EQ(0, Read(reader, bytes));
  EXPECT_STREQ("A\xE9" "b", reader.UserName);
  EXPECT_EQ(1, reader.Option1);
}

TEST_F(ProjectSettingsFileTest, ReservedTextIsSkippedAndWrittenBackEmpty) {
  Bytes bytes = FreshBytes();
  const Bytes text = {0x03, 'x', 'y', 'z'};
  bytes.erase(bytes.begin() + zav_test::kReservedTextAt);
  bytes.insert(bytes.begin() + zav_test::kReservedTextAt, text.begin(), text.end());
  CProjectSettings reader(false, 0);
  ASSERT_EQ(0, Read(reader, bytes));
  EXPECT_STREQ("", reader.String2);
  EXPECT_STREQ("", reader.String4);
  const Bytes again = Written(reader);
  EXPECT_EQ(zav_test::kEmptyFileSize, again.size());
  EXPECT_EQ(0, again[zav_test::kReservedTextAt]);
}

// Everything the file holds, the reserved words of the table entries
// included, is written back byte for byte.
TEST_F(ProjectSettingsFileTest, ReadThenWriteKeepsEveryByte) {
  CProjectSettings writer(false, 0);
  writer.AlternateRootFolder = "D:\\Shared";
  writer.String2 = "two";
  writer.String4 = "four";
  writer.UserName = "Surveyor";
  writer.JobNumber = "JOB-7";
  writer.Option11 = -5;
  writer.Option15 = 12345;
  std::strcpy(writer.ThirdPath, "C:\\Third");
  std::strcpy(writer.ColourMapTable[4][6].path, "C:\\Maps\\z.clr");
  writer.ColourMapTable[2][1].kind = 7;
  for (int i = 0; i < 16; ++i) writer.Block16[i] = static_cast<BYTE>(i + 1);
  Bytes bytes = Written(writer);
  // Reserved words of entries (0, 0) and (4, 6).
  const std::size_t table = zav_test::kTableAt + 9 + 3 + 4 + 8;  // after the four texts
  const std::size_t last = table + 34 * 288;
  PutInt(bytes, table + 4, 0x11223344);
  PutInt(bytes, table + 284, 0x55667788);
  PutInt(bytes, last + 4, -1);
  PutInt(bytes, last + 284, 0x0BADF00D);

  CProjectSettings reader(false, 0);
  ASSERT_EQ(0, Read(reader, bytes));
  EXPECT_EQ(0x11223344u, reader.ColourMapTable[0][0].reserved1);
  EXPECT_EQ(bytes, Written(reader));
}

// A fixed text field that fills all of its bytes is cut to end in a NUL.
TEST_F(ProjectSettingsFileTest, FixedTextFieldsAlwaysEndInANul) {
  Bytes bytes = FreshBytes();
  std::memset(&bytes[zav_test::kSurveyTypeAt], 'T', 260);
  std::memset(&bytes[zav_test::kTableAt + 24], 'P', 260);  // the path of entry (0, 0)
  std::memset(&bytes[zav_test::kDescriptionAt], 'D', 2048);
  CProjectSettings reader(false, 0);
  ASSERT_EQ(0, Read(reader, bytes));
  EXPECT_EQ(259u, std::strlen(reader.SurveyType));
  EXPECT_EQ(259u, std::strlen(reader.ColourMapTable[0][0].path));
  EXPECT_EQ(2047u, std::strlen(reader.Description));
  reader.SingleColourMap = 0;
  EXPECT_EQ(259, reader.GetEntryPath(0, 0, false).GetLength());
}

}  // namespace

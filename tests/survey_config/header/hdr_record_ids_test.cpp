// The header record id vocabulary: labels and fixed sizes of the 273 ids,
// record keys, the data record id a header record announces and the text of
// its layout flag.
#include "survey_config/header/hdr_record_ids.h"

#include <gtest/gtest.h>

#include "survey_config/header/hdr_entry.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::RecordBytes;

// Checks the lookups that depend only on a record id and, for some, on a few bytes of its data. An
// id leads to a label, a fixed size and up to three keys; a layout flag then picks the data record
// id and its text. Ids without an entry get plain fallback answers in place of an error: an
// "Unsupported" label, size 0, keys of -1 and data record id 0. The two helpers turn the CString
// results into std::string for comparison.
std::string Label(int id, bool code) {
  CString out;
  GetHdrRecordLabel(out, id, code);
  return out.GetString();
}

std::string LayoutText(int id, int value, int mode) {
  CString out;
  GetHdrLayoutText(out, id, value, mode);
  return out.GetString();
}

// 272 is the last id with a label and 273 the first without. 96 and 97 share one code, so a code
// alone does not identify an id.
TEST(HdrRecordIds, LabelsGiveCodeOrNameAndUnsupportedOutsideTheTable) {
  const struct {
    int id;
    const char* code;
    const char* name;
  } cases[] = {
      {0, "undef", "Undefined"},          {1, "iHxxxx", "Line Name"},
      {139, "iH0020", "UTC to GPS"},      {96, "iE55nn", "Quality"},
      {97, "iE55nn", "Corrections"},      {266, "iQ9005n", "Sub Bottom Profiling"},
      {272, "iH0110", "WKT1"},            {273, "Unsupported (273)", "Unsupported (273)"},
      {-1, "Unsupported (-1)", "Unsupported (-1)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.code, Label(c.id, true)) << c.id;
    EXPECT_EQ(c.name, Label(c.id, false)) << c.id;
  }
}

TEST(HdrRecordIds, EveryIdOfTheTableHasACodeAndAName) {
  for (int id = 0; id < HDR_ID_COUNT; ++id) {
    const sHdrRecordIdInfo* info = FindHdrRecordIdInfo(id);
    // An assertion that ends the test, because the next lines follow the pointer.
    ASSERT_NE(nullptr, info) << id;
    EXPECT_GT(std::strlen(info->Code), 0u) << id;
    EXPECT_GT(std::strlen(info->Name), 0u) << id;
  }
  EXPECT_EQ(nullptr, FindHdrRecordIdInfo(HDR_ID_COUNT));
}

// Sizes such as 53, 75 and 3 are not rounded up to a multiple of 4, so a struct with default
// padding could not stand for these records. Zero is the answer both for an unknown id and for an
// id without a fixed size.
TEST(HdrRecordIds, FixedSizesKeepOddCountsAndDataIdsHaveNone) {
  const struct {
    int id;
    int size;
  } cases[] = {{3, 53}, {5, 53}, {8, 53}, {47, 75}, {74, 3},  {166, 28080}, {270, 2060},
               {139, 4}, {153, 48}, {0, 0}, {145, 0}, {273, 0}, {-4, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.size, GetHdrRecordSize(c.id)) << c.id;
  const int data_ids[] = {83,  84,  100, 124, 145, 146, 148, 150, 152, 156, 158, 165, 172, 175, 178, 186, 211,
                          216, 222, 223, 224, 227, 232, 235, 239, 242, 250, 252, 255, 259, 261, 263};
  for (int id : data_ids) EXPECT_EQ(0, GetHdrRecordSize(id)) << id;
}

TEST(HdrRecordKeys, KeysComeFromTheIdsOffsets) {
  // From offset 0 to 16 each value is 10 plus the offset divided by 4, so an expected key shows
  // where it was read: 258 gives 12, 13, 14 from offsets 8, 12, 16.
  const RecordBytes data = RecordBytes(64).Int32(0, 10).Int32(4, 11).Int32(8, 12).Int32(12, 13).Int32(16, 14).Int32(32, 0);
  const struct {
    int id;
    int key1, key2, key3;
  } cases[] = {
      {13, 10, -1, -1}, {39, 10, 11, -1}, {68, 11, -1, -1}, {70, 11, 12, -1}, {78, 12, 13, -1},
      {204, 10, 1, -1}, {244, 14, 12, -1}, {258, 12, 13, 14}, {260, 11, 12, 13}, {16, -1, -1, -1},
      {500, -1, -1, -1},
  };
  for (const auto& c : cases) {
    // The keys start at 0, so an expected -1 must have been written by the call and not left over.
    int k1 = 0, k2 = 0, k3 = 0;
    GetHdrRecordKeys(c.id, data.data(), static_cast<int>(data.size()), &k1, &k2, &k3);
    EXPECT_EQ(c.key1, k1) << c.id;
    EXPECT_EQ(c.key2, k2) << c.id;
    EXPECT_EQ(c.key3, k3) << c.id;
  }
}

TEST(HdrRecordKeys, NullOutParametersAreSkippedAndShortDataGiveNoKey) {
  const RecordBytes data = RecordBytes(688).Int32(0, 3).Int32(32, 0);
  int key2 = 0;
  // This overload is given no length, so the buffer has to hold the whole record.
  GetHdrRecordKeys(204, data.data(), nullptr, &key2, nullptr);
  EXPECT_EQ(1, key2);
  int key1 = 0;
  key2 = 0;
  // With 20 bytes the key at offset 0 can still be read, but the second key needs more and comes
  // back as -1 where the full record gave 1.
  GetHdrRecordKeys(204, data.data(), 20, &key1, &key2, nullptr);
  EXPECT_EQ(3, key1);
  EXPECT_EQ(-1, key2);
  GetHdrRecordKeys(13, nullptr, 72, &key1, nullptr, nullptr);
  EXPECT_EQ(-1, key1);
}

TEST(DataRecordId, LayoutFlagChoosesTheDataRecord) {
  const struct {
    int id;
    int flag;
    int expected;
  } cases[] = {{258, -1, 98}, {258, 0, 165}, {258, 2, 259}, {65, 60, 152}, {65, 61, 94},  {219, 0, 85},
               {219, 1, 222}, {34, 0, 85},   {73, 5, 98},   {151, 0, 232}, {240, -3, 239}, {16, 1, 0}};
  // The meaning of a flag depends on the id: 258 tells -1, 0 and 2 apart, while 65 goes by 60 and
  // 61. An id that announces no data, such as 16, gives 0.
  for (const auto& c : cases) EXPECT_EQ(c.expected, GetDataRecordIdForLayout(c.id, c.flag)) << c.id << "/" << c.flag;
}

TEST(DataRecordId, TakesTheFlagFromTheRecordOnlyForIdsThatHaveOne) {
  sHdrEntry entry;
  entry.RecId = 219;
  entry.Size = 352;
  // The flag is the int32 at offset 0; the 1 stored here leads 219 to 222, where 0 would lead to
  // 85.
  entry.Data = RecordBytes(352).Int32(0, 1).bytes();
  EXPECT_EQ(222, GetDataRecordId(&entry));
  entry.RecId = 183;  // no flag: 85 whatever byte 0 holds
  EXPECT_EQ(85, GetDataRecordId(&entry));
  entry.RecId = 258;
  entry.Data.clear();  // no data: flag 0
  EXPECT_EQ(165, GetDataRecordId(&entry));
  EXPECT_EQ(0, GetDataRecordId(nullptr));
}

// A positive mode puts the value first with the text in brackets, a negative one puts it last, and
// 0 leaves it out.
TEST(HdrLayoutText, ModesPlaceTheValueBeforeOrAfterTheText) {
  EXPECT_EQ("1 (E1475)", LayoutText(219, 1, 1));
  EXPECT_EQ("E1475 (1)", LayoutText(219, 1, -1));
  EXPECT_EQ("E1475", LayoutText(219, 1, 0));
  EXPECT_EQ("E14n0", LayoutText(219, 0, 0));
  EXPECT_EQ("E620n", LayoutText(258, -1, 0));
  EXPECT_EQ("E62nn", LayoutText(258, 0, 0));
  EXPECT_EQ("Q9005 E9001", LayoutText(265, 1, 0));
  // Id 13 has no layout text, so the bare value is returned in each mode, even in mode 0.
  for (int mode : {1, -1, 0}) EXPECT_EQ("7", LayoutText(13, 7, mode)) << mode;
}

}  // namespace

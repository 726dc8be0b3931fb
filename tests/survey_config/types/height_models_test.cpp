// Height-model codes (ranges, packing, unpacking), vertical references
// (initialising, normalising user file names, comparing) and chart-datum
// records.
#include "survey_config/types/height_models.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks both edges of the two ranges. The Vom codes mirror the geoid codes at a distance of 1000:
// 2 and 900 are accepted, 1 and 999 are not, and the same holds for 1001, 1900, 1000 and 1999.
TEST(HeightModelCodes, Ranges) {
  EXPECT_TRUE(IsPredefinedGeoidCode(900));
  EXPECT_TRUE(IsPredefinedGeoidCode(2));
  EXPECT_FALSE(IsPredefinedGeoidCode(999));
  EXPECT_FALSE(IsPredefinedGeoidCode(1));
  EXPECT_TRUE(IsPredefinedVomCode(1900));
  EXPECT_TRUE(IsPredefinedVomCode(1001));
  EXPECT_FALSE(IsPredefinedVomCode(1999));
  EXPECT_FALSE(IsPredefinedVomCode(1000));
  // The groups overlap: 900 and 1900 are reserved and are file codes, yet they also count as
  // predefined above, so code that must tell a user file from another model has to ask the
  // file-code functions.
  for (int code : {0, 1, 900, 1000, 1900}) EXPECT_TRUE(IsReservedHeightModelCode(code)) << code;
  EXPECT_FALSE(IsReservedHeightModelCode(2));
  EXPECT_TRUE(IsGeoidFileCode(900));
  EXPECT_TRUE(IsVomFileCode(1900));
  EXPECT_FALSE(IsVomFileCode(900));
}

TEST(HeightModelCodes, PackAndUnpack) {
  struct Case {
    int geoid, vom, packed;
  };
  // The Vom code goes into the upper 16 bits and the geoid code into the lower: 1000 * 65536 + 5 =
  // 65536005. A Vom code of 0 packs as 1000, and a geoid code of 0 or -1 is returned alone, with
  // the Vom code dropped.
  const Case cases[] = {
      {5, 1000, 65536005}, {5, 0, 65536005},   {5, 1001, 65601541}, {900, 1900, 124519300},
      {0, 1500, 0},        {-1, 1200, -1},     {998, 1998, (1998 << 16) | 998},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.geoid << ", " << c.vom);
    EXPECT_EQ(c.packed, PackHeightModelCodes(c.geoid, c.vom));
  }
  EXPECT_EQ(5, GetGeoidCode(65536005));
  EXPECT_EQ(1000, GetVomCode(65536005));
  EXPECT_EQ(900, GetGeoidCode(124519300));
  EXPECT_EQ(1900, GetVomCode(124519300));
  // -1 must be caught before the halves are split, as its low 16 bits would read 65535. A value
  // with nothing in the upper half is judged by its size: 999 gives 1000, 1500 is taken as a Vom
  // code itself and 2000 gives 0.
  EXPECT_EQ(-1, GetGeoidCode(-1));
  EXPECT_EQ(1000, GetVomCode(-1));
  EXPECT_EQ(1000, GetVomCode(999));
  EXPECT_EQ(1500, GetVomCode(1500));
  EXPECT_EQ(0, GetVomCode(2000));
  EXPECT_EQ(65536000, PackVomCode(1000));
  EXPECT_EQ(1234, GetHeightModelCode(1234));
}

sVerticalReference Filled(std::uint8_t fill) {
  sVerticalReference ref;
  std::memset(&ref, fill, sizeof ref);
  return ref;
}

TEST(VerticalReference, InitClearsAllButTheNumbers) {
  sVerticalReference ref = Filled(0xCC);
  EXPECT_EQ(0, InitVerticalReference(&ref, -4));
  EXPECT_EQ(-4, ref.Number);
  EXPECT_EQ(0, ref.GeoidNumber);
  EXPECT_EQ(0, ref.GeoidCode);
  EXPECT_EQ(0, ref.VomNumber);
  EXPECT_EQ(1000, ref.VomCode);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&ref);
  // The loops leave out bytes 0 to 11 and 276 to 283, room for the five numbers checked by name
  // above, two of which are not zero. ASSERT stops at the first wrong byte instead of reporting
  // hundreds.
  for (std::size_t i = 12; i < 276; ++i) ASSERT_EQ(0, bytes[i]) << i;
  for (std::size_t i = 284; i < 576; ++i) ASSERT_EQ(0, bytes[i]) << i;
  EXPECT_EQ(7, InitVerticalReference(&ref, 7));
  EXPECT_EQ(-1, InitVerticalReference(nullptr, 7));
}

TEST(VerticalReference, NormaliseRenamesUserFilesAndFixesOffsetCodes) {
  sVerticalReference ref{};
  InitVerticalReference(&ref, 1);
  ref.GeoidCode = 900;
  std::strcpy(ref.GeoidFile, "C:\\models\\G.PRO");
  // A geoid-style 900 in the Vom field is raised to 1900; the renamed X.PRO shows that the file
  // rule is applied to the corrected code within the same call.
  ref.VomCode = 900;
  std::strcpy(ref.VomFile, "X.PRO");
  NormalizeVerticalReference(&ref);
  EXPECT_STREQ("C:\\models\\G.vkdvom", ref.GeoidFile);
  EXPECT_EQ(1900, ref.VomCode);
  EXPECT_STREQ("X.vkdvom", ref.VomFile);

  ref.GeoidCode = 0;
  ref.VomCode = 0;
  NormalizeVerticalReference(&ref);
  EXPECT_STREQ("", ref.GeoidFile);
  EXPECT_EQ(1000, ref.VomCode);
  EXPECT_STREQ("", ref.VomFile);

  // Predefined codes keep their names as they are.
  ref.GeoidCode = 5;
  std::strcpy(ref.GeoidFile, "keep.pro");
  ref.VomCode = 1005;
  std::strcpy(ref.VomFile, "keep.pro");
  NormalizeVerticalReference(&ref);
  EXPECT_STREQ("keep.pro", ref.GeoidFile);
  EXPECT_STREQ("keep.pro", ref.VomFile);
  NormalizeVerticalReference(nullptr);
}

TEST(VerticalReference, LongNamesAreCutTo260CharactersAndTerminated) {
  sVerticalReference ref{};
  InitVerticalReference(&ref, 0);
  ref.VomCode = 1900;
  const std::string name = std::string(256, 'a') + ".pro";
  // The 260 characters are copied without a terminator; the zero at index 260 comes from the
  // cleared record. The new extension is three characters longer, so 263 are cut to 260 and the
  // name ends in .vkd.
  std::memcpy(ref.VomFile, name.data(), name.size());
  NormalizeVerticalReference(&ref);
  const std::string expected = (std::string(256, 'a') + ".vkdvom").substr(0, 260);
  EXPECT_EQ(expected, std::string(ref.VomFile));
  EXPECT_EQ('\0', ref.VomFile[260]);

  // A name filling all 261 bytes without a terminator is read within them.
  ref.GeoidCode = 900;
  std::memset(ref.GeoidFile, 'b', sizeof ref.GeoidFile);
  std::memcpy(ref.GeoidFile + 257, ".pro", 4);
  NormalizeVerticalReference(&ref);
  EXPECT_EQ(260u, std::strlen(ref.GeoidFile));
}

TEST(VerticalReference, SameComparesNamesOnlyForUserFiles) {
  sVerticalReference a{}, b{};
  InitVerticalReference(&a, 1);
  InitVerticalReference(&b, 2);
  a.GeoidCode = b.GeoidCode = 5;
  std::strcpy(a.GeoidFile, "one");
  std::strcpy(b.GeoidFile, "two");
  EXPECT_TRUE(SameVerticalReference(&a, &b)) << "names of predefined models are not compared";
  a.GeoidCode = b.GeoidCode = 900;
  EXPECT_FALSE(SameVerticalReference(&a, &b));
  std::strcpy(b.GeoidFile, "one");
  EXPECT_TRUE(SameVerticalReference(&a, &b));
  a.VomCode = b.VomCode = 1900;
  std::strcpy(a.VomFile, "v");
  EXPECT_FALSE(SameVerticalReference(&a, &b));
  std::strcpy(b.VomFile, "v");
  // FirstValue is compared with a tolerance: a difference of 0.0009 passes and 0.002 does not.
  // SecondValue, 5 against 0, and Number, 1 against 2, do not count.
  a.FirstValue = 1.0;
  b.FirstValue = 1.0009;
  a.SecondValue = 5;
  EXPECT_TRUE(SameVerticalReference(&a, &b));
  b.FirstValue = 1.002;
  EXPECT_FALSE(SameVerticalReference(&a, &b));
  b.FirstValue = 1.0;
  b.VomCode = 1001;
  EXPECT_FALSE(SameVerticalReference(&a, &b));
  EXPECT_FALSE(SameVerticalReference(&a, nullptr));
}

TEST(VerticalReference, CopyNormalisesTheCopy) {
  sVerticalReference source{};
  InitVerticalReference(&source, 3);
  source.VomCode = 900;
  std::strcpy(source.VomFile, "m.Pro");
  sVerticalReference target = Filled(0x11);
  EXPECT_EQ(&target, CopyVerticalReference(&target, &source));
  EXPECT_EQ(1900, target.VomCode);
  EXPECT_STREQ("m.vkdvom", target.VomFile);
  EXPECT_EQ(900, source.VomCode) << "the source is only read";
}

TEST(ChartDatumRecord, InitCopyAndCompare) {
  sChartDatumRecord rec;
  std::memset(&rec, 0xCC, sizeof rec);
  EXPECT_EQ(2, InitChartDatumRecord(&rec, 2));
  std::int32_t at8 = 0;
  std::memcpy(&at8, reinterpret_cast<const unsigned char*>(&rec) + 8, 4);
  EXPECT_EQ(-999, at8);
  EXPECT_EQ(0, rec.Key);
  EXPECT_EQ(2, rec.First.Number);
  EXPECT_EQ(1000, rec.Second.VomCode);
  EXPECT_EQ(0, rec.Field1188);
  EXPECT_EQ(-1, InitChartDatumRecord(nullptr, 2));

  sChartDatumRecord copy{};
  // The copy is normalised but the source is not, so g.PRO and g.vkdvom differ until rec is
  // normalised too. Two records are comparable after both went through that step.
  rec.Second.GeoidCode = 900;
  std::strcpy(rec.Second.GeoidFile, "g.PRO");
  CopyChartDatumRecord(&copy, &rec);
  EXPECT_STREQ("g.vkdvom", copy.Second.GeoidFile);
  EXPECT_FALSE(SameChartDatumRecord(rec, copy));
  NormalizeChartDatumRecord(&rec);
  EXPECT_TRUE(SameChartDatumRecord(rec, copy));
  copy.Key = 1;
  EXPECT_FALSE(SameChartDatumRecord(rec, copy));
}

}  // namespace

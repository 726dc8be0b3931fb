// Filter definitions: the normalisation's bounds, every stored layout of the
// position filter block, component clears, level names and texts, and the
// keyed finders of the observation filter list.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/suite/jres_strings.h"
#include "platform/suite/unit_library.h"
#include "survey_config/lists/filt_def_list.h"
#include "survey_config/lists/option_set.h"
#include "tests/survey_config/lists/definition_fixtures.h"
#include "tests/survey_config/support/block_file_builder.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::Join;
using zav_test::Owned;
using zav_test::RecordBytes;

using FiltList = Owned<CFiltDefList>;
using ObsFiltList = Owned<CObsFiltDefList>;

// Covers filter definitions from single-field rules to stored blocks. Records come from the
// default setter, get a few fields changed and are then normalised, cleared or written and read
// back. Lengths depend on the current survey unit, which is shared state, so tests that check
// lengths hold a scoped unit. The block tests build old layouts by byte offset and check both
// where the values land and what normalising does to them on the way in.
sFiltDef Defaults(int computation = 1, int object = 2) {
  sFiltDef r{};
  r.ComputationId = computation;
  r.ObjectId = object;
  SetFiltDefDefaults(&r);
  return r;
}

TEST(FiltDefNormalize, TimeOutsAndCounts) {
  Zav::suite::ScopedUnitState metres(1);
  sFiltDef r = Defaults();
  r.TimeOut = 8.0;
  // A long time-out below the normal one is replaced by six times the normal one: 6 * 8 = 48. When
  // both are 0.5 they are equal, and each is simply raised to the minimum of 1.
  r.LongTimeOut = 4.0;
  NormalizeFiltDef(&r);
  EXPECT_DOUBLE_EQ(r.LongTimeOut, 48.0);
  r.TimeOut = 0.5;
  r.LongTimeOut = 0.5;
  NormalizeFiltDef(&r);
  EXPECT_DOUBLE_EQ(r.TimeOut, 1.0);
  EXPECT_DOUBLE_EQ(r.LongTimeOut, 1.0);

  struct Case {
    std::int32_t count196, want196, count216, want216;
  };
  // Count196 is held between 2 and 3600. Count216 keeps negative values, raises 1 to 2, and turns
  // 0 into half of Count196: 10 gives 5.
  for (const Case c : {Case{0, 2, -3, -3}, Case{5000, 3600, 1, 2}, Case{10, 10, 0, 5}}) {
    r.FilterType = 4;
    r.Count196 = c.count196;
    r.Count216 = c.count216;
    NormalizeFiltDef(&r);
    EXPECT_EQ(r.Count196, c.want196);
    EXPECT_EQ(r.Count216, c.want216);
  }
  // A full circle wraps to 0, while anything just below it, such as 359.9, is kept.
  r.Angle2 = 360.0;
  NormalizeFiltDef(&r);
  EXPECT_EQ(r.Angle2, 0.0);
  r.Angle2 = 359.9;
  NormalizeFiltDef(&r);
  EXPECT_EQ(r.Angle2, 359.9);
}

TEST(FiltDefNormalize, DefaultsAreValidAndLengthsFollowTheUnit) {
  // Declared outside the inner scope so that the record outlives the metre setting and can be
  // checked after it ends.
  sFiltDef metres{};
  {
    Zav::suite::ScopedUnitState unit(1);
    metres = Defaults();
  }
  EXPECT_TRUE(IsValidFiltDef(&metres));
  EXPECT_EQ(metres.Size, 264);
  std::uint16_t version = 0;
  // The two version bytes are read as one word, low byte first: 259 is 0x0103, major 3 and minor
  // 1.
  std::memcpy(&version, reinterpret_cast<const char*>(&metres) + 4, 2);
  EXPECT_EQ(version, 259);
  EXPECT_EQ(metres.Flags2, 0x2200u);  // 0x1100, then codes 1 become 2 for type 0
  EXPECT_DOUBLE_EQ(metres.Length24, 0.2);
  Zav::suite::ScopedUnitState feet(2);
  const sFiltDef inFeet = Defaults();
  // The default is a fixed physical length: 0.2 m is stored as about 0.656 when the unit is feet.
  EXPECT_NEAR(inFeet.Length24, 0.2 / 0.3048, 1e-9);
  // A zero computation id alone makes the record invalid, even with all other defaults in place.
  sFiltDef noIds = Defaults(0, 2);
  EXPECT_FALSE(IsValidFiltDef(&noIds));
  SetFiltDefDefaults(nullptr);
  NormalizeFiltDef(nullptr);
}

TEST(FiltDefComponents, ClearResetsOnlyItsComponent) {
  sFiltDef r = Defaults();
  r.Flags |= 0xE;
  r.Ref2 = 5;
  r.Ref4 = 6;
  r.Ref8 = 7;
  r.Angle2 = 10.0;
  r.Value4 = 2.0;
  r.Value8 = 3.0;
  // Of the three component bits only 0x8 is left, so 0x2 goes along with 0x4. The values of
  // component 2 stay: Ref2 is still 5 and Angle2 still 10. A cleared reference becomes -2, not 0.
  ClearFiltDefComponent(&r, 4);
  EXPECT_EQ(r.Flags & 0xEu, 0x8u);
  EXPECT_EQ(r.Ref2, 5);
  EXPECT_EQ(r.Ref4, -2);
  EXPECT_EQ(r.Angle2, 10.0);
  EXPECT_EQ(r.Value4, 0.0);
  EXPECT_EQ(r.Value8, 3.0);
  // 14 is 2 + 4 + 8, so one call clears all three components.
  ClearFiltDefComponent(&r, 14);
  EXPECT_EQ(r.Flags & 0xEu, 0u);
  EXPECT_EQ(r.Ref2, -2);
  EXPECT_EQ(r.Ref8, -2);
  EXPECT_EQ(r.Value8, 0.0);
  r.Int2 = r.Int4 = r.Int8 = 9;
  // The value form touches only the Int field of the component it is given.
  ClearFiltDefComponentValue(&r, 8);
  EXPECT_EQ(r.Int8, 0);
  EXPECT_EQ(r.Int2, 9);
}

TEST(FiltDefTexts, LevelsAndTypes) {
  Zav::suite::ScopedUnitState metres(1);
  // Upper bounds belong to the lower level: 0.05 is level 0 and 0.0501 already level 1. Zero is a
  // case of its own and gives level 2.
  EXPECT_EQ(GetFiltLevelA(0.05), 0);
  EXPECT_EQ(GetFiltLevelA(0.0501), 1);
  EXPECT_EQ(GetFiltLevelA(0.0), 2);
  EXPECT_EQ(GetFiltLevelA(5.0), 4);
  EXPECT_EQ(GetFiltLevelB(1.5), 3);
  EXPECT_EQ(GetFiltLevelB(1.6), 4);
  EXPECT_DOUBLE_EQ(GetFiltLevelLengthB(4), 2.5);
  EXPECT_DOUBLE_EQ(GetFiltLevelLengthA(7), 0.0);
  // String numbers do not follow the type number by a fixed distance: type 15 uses 20016 but type
  // 14 uses 20014. The first type past the end, 16, gives an empty text rather than null.
  EXPECT_STREQ(GetFiltTypeText(15), JRES_GetString(20016));
  EXPECT_STREQ(GetFiltTypeText(14), JRES_GetString(20014));
  EXPECT_STREQ(GetFiltTypeText(16), "");
  EXPECT_STREQ(GetFiltLevelText(0.02), JRES_GetString(20066));
  const CString description = GetFiltDescription(14, 5.0);
  EXPECT_STREQ(description, (CString(JRES_GetString(20014)) + " - " + JRES_GetString(20060)));
}

TEST(FiltDefTests, TypeAndModeSets) {
  EXPECT_TRUE(IsFiltTypeBit4(12));
  EXPECT_FALSE(IsFiltTypeBit4(16));
  EXPECT_TRUE(IsFiltTypeGroup2(9));
  EXPECT_FALSE(HasFiltModeOrType(0, 0));
  EXPECT_TRUE(HasFiltModeOrHighType(0, 2));
  EXPECT_FALSE(HasFiltModeOrHighType(12, 1));
  EXPECT_TRUE(IsFiltCountPairValid(13, 3, 3));
  EXPECT_FALSE(IsFiltCountPairValid(12, 3, 3));
  EXPECT_FALSE(IsFiltCountPairValid(0, 0, 0));
  sOptionSet options(0x1, 0x3, 0, 7);
  options.SetWord0Bit4(true);
  EXPECT_EQ(options.GetWord0Bit(0x4), 1);
  EXPECT_TRUE(options.HasWord1Bits(0x3));
  // WithWord returns a changed copy. The next line checks that the original set still has its old
  // word 2.
  EXPECT_EQ(options.WithWord(2, 2).GetWord2Bit2(), 1);
  EXPECT_EQ(options.GetWord2Bit2(), 0);
}

// ---- Stored layouts ------------------------------------------------------

RecordBytes CurrentFiltRecord(int computation, int object, std::uint16_t version) {
  RecordBytes rec(264);
  sFiltDef r = Defaults(computation, object);
  rec.Put(0, r);
  // Written after the record, so it replaces the version that the defaults put at offset 4. The
  // low byte is the major number: 0x0203 means 3.2.
  rec.Put<std::uint16_t>(4, version);
  return rec;
}

TEST(FiltDefBlock, VersionWordPicksTheLayout) {
  Zav::suite::ScopedUnitState metres(1);
  // 3.2 reads as 3.0: the prefix's flag words and values move into place.
  RecordBytes v32 = CurrentFiltRecord(3, 4, 0x0203);
  // These writes replace bytes of a current record at the offsets the older layout uses: the words
  // at 44 and 72 supply flags 0x1 and 0x2, the double at 112 becomes Length80.
  v32.Int32(44, 1).Int32(72, 1).Double(48, 0.7).Double(112, 0.9);
  auto file = BlockFileBuilder().Block(32, Join({v32, CurrentFiltRecord(5, 6, 0x0004)})).MemFile();
  file->Seek(4, CFile::begin);
  FiltList list;
  // The second record has major version 4, which no layout covers, so the read returns 0. The
  // first record was already added and stays.
  EXPECT_EQ(list.ReadBlock(*file, true), 0);
  ASSERT_EQ(list.GetCount(), 1);
  const sFiltDef* r = list.Find(3, 4);
  ASSERT_NE(r, nullptr);
  // bit 0x1 from prefix 44, then cleared by bit 0x2 on a type above 1? type 0 keeps it
  EXPECT_EQ(r->Flags & 0x1Fu, 0x3u);
  EXPECT_DOUBLE_EQ(r->Value48, 0.7);
  EXPECT_DOUBLE_EQ(r->Length80, 0.9);
  EXPECT_DOUBLE_EQ(r->Factor88, 1.0);
  EXPECT_DOUBLE_EQ(r->Length96, 1.0);
}

TEST(FiltDefBlock, FlagClearReadsLayoutZero) {
  Zav::suite::ScopedUnitState metres(1);
  RecordBytes old(136);
  // Offsets of the 136-byte layout, which has no version word: the ids come first and the filter
  // type is at 8. The references sit at 72, 80 and 132, and each valid one also fills the matching
  // Int field.
  old.Int32(0, 7).Int32(4, 8).Int32(8, 3).Double(16, 0.3).Int32(24, 1).Int32(40, 1);
  old.Double(48, 0.02).Double(64, 0.6).Int32(72, 11).Int32(76, 1).Int32(80, -5);
  old.Double(88, 0.04).Int32(96, 20).Double(104, 6.0).Double(112, 40.0).Double(120, 2.0).Int32(132, 13);
  // A current record read with the flag clear is layout 0 all the same.
  auto file = BlockFileBuilder().Block(20, old).MemFile();
  file->Seek(4, CFile::begin);
  FiltList list;
  ASSERT_EQ(list.ReadBlock(*file, false), 1);
  ASSERT_EQ(list.GetCount(), 1);
  const sFiltDef* r = list.Find(7, 8);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->FilterType, 3u);
  EXPECT_EQ(r->Flags & 0xFu, 0xEu);  // 0x1 cleared: 0x2 set on a type above 1
  EXPECT_EQ(r->Ref2, 11);
  EXPECT_EQ(r->Int2, 11);
  EXPECT_EQ(r->Ref4, -2);  // -5 is no reference
  EXPECT_EQ(r->Ref8, 13);
  EXPECT_EQ(r->Int8, 13);
  EXPECT_EQ(r->Count196, 20);
  // Not stored in the old record: normalising derives it as half of Count196, 20 / 2.
  EXPECT_EQ(r->Count216, 10);
  EXPECT_DOUBLE_EQ(r->Length64, 0.02);
  EXPECT_DOUBLE_EQ(r->Value56, 0.6);
  EXPECT_DOUBLE_EQ(r->LongTimeOut, 40.0);
  EXPECT_EQ(r->Flags2 & 0xFFu, 1u);
}

TEST(FiltDefBlock, LayoutOneMajorOneRules) {
  Zav::suite::ScopedUnitState metres(1);
  // Both records hold the same bytes except for the version word, so every difference checked
  // below comes from the major number: 0x0001 is 1.0 and 0x0502 is 2.5.
  auto layout1 = [](std::uint16_t version) {
    RecordBytes old(152);
    old.Put<std::uint16_t>(4, version).Int32(8, 1).Int32(12, 2).Int32(16, 2);
    old.Double(40, 0.4).Int32(48, 1).Double(72, 0.8).Int32(112, 30).Int32(116, 1);
    old.Double(120, 5.0).Double(128, 30.0).Double(136, 1.0);
    return old;
  };
  auto file = BlockFileBuilder().Block(32, Join({layout1(0x0001), layout1(0x0502)})).MemFile();
  file->Seek(4, CFile::begin);
  FiltList list;
  ASSERT_EQ(list.ReadBlock(*file, true), 1);
  ASSERT_EQ(list.GetCount(), 2);
  // Fetched by position, because the two records share the same ids and a lookup by ids could not
  // tell them apart.
  const auto* major1 = list.GetRecordAt(list.GetHeadPosition());
  // Major 1 takes this value from old offset 72 and turns filter type 2 into 4. Major 2 takes it
  // from offset 40 and keeps type 2.
  EXPECT_DOUBLE_EQ(major1->Value48, 0.8);
  EXPECT_EQ(major1->FilterType, 4u);
  EXPECT_EQ(major1->Flags & 0x6u, 0x6u);
  const auto* major2 = list.GetRecordAt(list.GetTailPosition());
  EXPECT_DOUBLE_EQ(major2->Value48, 0.4);
  EXPECT_EQ(major2->FilterType, 2u);
  EXPECT_EQ(major2->Flags & 0x6u, 0x4u);
  EXPECT_EQ(major2->Count216, 15);
}

TEST(FiltDefBlock, WriteReadRoundTripAndShortBlocks) {
  FiltList list;
  sFiltDef r = Defaults(1, 2);
  r.Major = 9;  // the writer puts the version back
  list.AppendCopy(r);
  list.AppendCopy(Defaults(1, 3));
  CMemFile file;
  ASSERT_EQ(list.WriteBlock(file), 1);
  file.Seek(0, CFile::begin);
  FiltList back;
  ASSERT_EQ(back.ReadBlock(file, true), 1);
  EXPECT_EQ(back.Compare(list), 0);
  EXPECT_EQ(back.GetRecordAt(back.GetHeadPosition())->Major, 3);

  // A block that claims more than the file holds: the cut record is dropped.
  const Bytes whole = CurrentFiltRecord(1, 2, 259);
  // 528 bytes are two records of 264, but only one follows. The read returns 0 and the whole
  // record is kept.
  auto torn = BlockFileBuilder().BlockWithSize(32, 528, whole).MemFile();
  torn->Seek(4, CFile::begin);
  FiltList partial;
  EXPECT_EQ(partial.ReadBlock(*torn, true), 0);
  EXPECT_EQ(partial.GetCount(), 1);
  auto empty = BlockFileBuilder().Block(32, Bytes{}).MemFile();
  empty->Seek(4, CFile::begin);
  // A block without data is valid and returns 1, so an empty list can be told from a failed read.
  EXPECT_EQ(partial.ReadBlock(*empty, true), 1);
}

TEST(FiltDefList, FindRemoveCompare) {
  FiltList list;
  sFiltDef* a = list.AppendCopy(Defaults(1, 2));
  list.AppendCopy(Defaults(1, 3));
  EXPECT_EQ(list.Find(1, 3), list.GetRecordAt(list.GetTailPosition()));
  EXPECT_EQ(list.Find(0, 3), nullptr);
  FiltList other(&list);
  EXPECT_EQ(list.Compare(other), 0);
  other.Find(1, 3)->Count44 = 99;
  EXPECT_NE(list.Compare(other), 0);
  // Same ids as a record in the list but at another address. Remove goes by address, so neither
  // this one nor null takes anything out.
  sFiltDef foreign = Defaults(1, 2);
  list.Remove(&foreign);
  list.Remove(nullptr);
  EXPECT_EQ(list.GetCount(), 2);
  // AppendCopy returned the list's own record, so this pointer does match. It must not be used
  // after the removal.
  list.Remove(a);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Find(1, 2), nullptr);
}

TEST(ObsFiltDefList, KeysFlagsAndCompare) {
  ObsFiltList list;
  sObsFiltDef r{};
  r.Key1 = 1;
  r.Key2 = 5;
  list.AppendCopy(r);
  r.Key1 = 2;
  list.AppendCopy(r);
  // Both records share Key2 = 5, so the flag has to reach each of them and not just the first
  // match.
  list.SetFlagForKey(5, true);
  for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
    EXPECT_EQ(list.GetNextRecord(p)->Flags & 1u, 1u);
  }
  // A pair names one exact record, whereas the single key finds the first record that has it.
  EXPECT_EQ(list.FindPair(2, 5), list.GetRecordAt(list.GetTailPosition()));
  EXPECT_EQ(list.Find(5), list.GetRecordAt(list.GetHeadPosition()));
  ObsFiltList other(&list);
  EXPECT_EQ(list.Compare(other), 0);
  // A zero Key1 makes Compare return the fixed value 999 instead of an ordinary difference.
  list.GetRecordAt(list.GetHeadPosition())->Key1 = 0;
  EXPECT_EQ(list.Compare(other), 999);
  CMemFile file;
  // Written from the copy, which the zeroed key above did not affect, so the comparison at the end
  // can be 0.
  other.WriteBlock(file);
  file.Seek(0, CFile::begin);
  ObsFiltList back;
  EXPECT_EQ(back.ReadBlock(file), 1);
  EXPECT_EQ(back.Compare(other), 0);
}

}  // namespace

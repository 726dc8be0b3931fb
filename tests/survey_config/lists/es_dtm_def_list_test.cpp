// The echo-sounder definitions: repairs, option and id helpers, the older
// 568-byte layout read from version-14 blocks, both block write forms and a
// table round trip.
#include "survey_config/lists/es_dtm_def_list.h"

#include <gtest/gtest.h>

#include <cstring>

#include "survey_config/types/record_converters.h"
#include "tests/survey_config/lists/definition_fixtures.h"
#include "tests/survey_config/support/block_file_builder.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::FileBytes;
using zav_test::Join;
using zav_test::Owned;
using zav_test::OwnedHdrList;
using zav_test::RecordBytes;

using EsList = Owned<CEsDtmDefList>;

// Exercises the echo-sounder definition list from single-record helpers up to whole blocks and
// shared tables. Records start from the init function with two values that validation leaves
// alone, then go into a list that is written, read back and compared. Version 15 stores the
// 768-byte record as it is, while version 14 passes each record through the 568-byte form. The
// older records are laid out by byte offset, so the expected fields show where each old value ends
// up.
sEsDtmDef EsDef(int systemId) {
  sEsDtmDef record;
  InitEsDtmDef(&record);
  record.SystemId = systemId;
  record.Value424 = 2.0;
  record.Value432 = 0.25;
  return record;
}

// Byte copy of the whole record, padding included, so that comparisons also catch bytes that no
// named field covers.
Bytes Image(const sEsDtmDef& record) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
  return Bytes(p, p + sizeof record);
}

TEST(EsDtmDef, DefaultRecord) {
  sEsDtmDef record;
  // The pattern makes every byte the init function fails to set visible. In the expected image
  // only the size 768 at offset 0 and the 1 at offset 4 are placed.
  std::memset(&record, 0x5A, sizeof record);
  InitEsDtmDef(&record);
  RecordBytes expected(768);
  expected.Int32(0, 768).Put<std::uint16_t>(4, 1);
  EXPECT_EQ(expected.bytes(), Image(record));
  EsList list;
  list.AppendCopy(EsDef(4));
  EXPECT_EQ(list.Find(4), list.FindBySystem(4));
  EXPECT_EQ(nullptr, list.Find(5));
}

TEST(EsDtmDefList, ValidateRepairs) {
  struct Case {
    std::int32_t c0, c1, c2;
    bool reset;
  };
  // A value outside 0 to 255 in either of the first two colour parts resets all three. The third
  // is not tested: -5 there is kept. The last case holds the bounds 0 and 255, which are both
  // valid.
  for (const Case& c : {Case{300, 10, 10, true}, Case{-1, 10, 10, true}, Case{10, 256, 10, true},
                        Case{10, 10, -5, false}, Case{255, 0, 255, false}}) {
    EsList list;
    sEsDtmDef record = EsDef(1);
    record.Colour[0] = c.c0;
    record.Colour[1] = c.c1;
    record.Colour[2] = c.c2;
    list.AppendCopy(record);
    list.Validate(nullptr);
    const sEsDtmDef* r = list.Find(1);
    if (c.reset) {
      // The three parts joined by OR are 0 only when each of them is 0.
      EXPECT_EQ(0, r->Colour[0] | r->Colour[1] | r->Colour[2]) << c.c0 << " " << c.c1 << " " << c.c2;
    } else {
      EXPECT_EQ(c.c2, r->Colour[2]);
    }
  }
  EsList list;
  sEsDtmDef record = EsDef(1);
  // Record 1 holds values out of range: 20000 falls back to 1.0 and 0.0 to 0.5. Record 2 sits
  // exactly on the limits 10000 and 1000, which are kept.
  record.Flags = kEsDtmNeedsProfile | 0x4;
  record.Value424 = 20000.0;
  record.Value432 = 0.0;
  list.AppendCopy(record);
  record.SystemId = 2;
  record.Value424 = 10000.0;
  record.Value432 = 1000.0;
  list.AppendCopy(record);
  OwnedHdrList headers;
  // Table 194 alone does not count as a profile, so the flag is cleared while the unrelated bit
  // 0x4 stays.
  headers.Add(194, 32, {});
  list.Validate(&headers);
  EXPECT_EQ(0x4, list.Find(1)->Flags);
  EXPECT_EQ(1.0, double{list.Find(1)->Value424});
  EXPECT_EQ(0.5, double{list.Find(1)->Value432});
  EXPECT_EQ(10000.0, double{list.Find(2)->Value424});
  EXPECT_EQ(1000.0, double{list.Find(2)->Value432});
  // The validation above cleared this flag, so it is set again before table 193 is added. With
  // that table present it has to survive.
  list.Find(2)->Flags = kEsDtmNeedsProfile;
  headers.Add(193, 136, {});
  list.Validate(&headers);
  EXPECT_EQ(kEsDtmNeedsProfile, list.Find(2)->Flags);
}

TEST(EsDtmDef, OptionsAndIds) {
  sEsDtmDef record = EsDef(1);
  record.Flags = 0xFF;
  record.Options = 0x7;
  // This combination takes bit 0x80 out of Flags, 0xFF to 0x7F, and bit 0x2 out of Options, 0x7 to
  // 0x5. The other bits stay.
  ClearEsDtmDefOptions(&record, false, true, false);
  EXPECT_EQ(0x7F, record.Flags);
  EXPECT_EQ(0x5, record.Options);
  EXPECT_EQ(nullptr, ClearEsDtmDefOptions(nullptr, false, false, false));

  // Ids are changed only as a group: four zeros all become -1, but a single non-zero id, as in the
  // mixed set below, keeps the zeros beside it.
  NormaliseEsDtmDefIds(&record, false);
  EXPECT_EQ(-1, record.Ids[0]);
  EXPECT_EQ(-1, record.Ids[3]);
  const std::int32_t mixed[4] = {0, 5, 0, 0};
  std::memcpy(record.Ids, mixed, sizeof mixed);
  NormaliseEsDtmDefIds(&record, false);
  EXPECT_EQ(0, std::memcmp(record.Ids, mixed, sizeof mixed));
  record.Carried468 = 9;
  // With true the ids are reset even though one of them is set, and Carried468 is cleared as well.
  NormaliseEsDtmDefIds(&record, true);
  EXPECT_EQ(0, record.Carried468);
  EXPECT_EQ(-1, record.Ids[1]);
  EXPECT_EQ(nullptr, NormaliseEsDtmDefIds(nullptr, true));
}

// A 568-byte record of an older file.
RecordBytes OldRecord(std::int32_t systemId) {
  // Values go in by old byte offset, with the record size at 0. The text at 44 is exactly 16
  // characters long, so it fills bytes 44 to 59 and leaves byte 60 for the terminator before the
  // next text at 61.
  RecordBytes old(568);
  old.Int32(0, 568).Int32(4, systemId).Int32(8, 1).Double(24, 3.0).Double(32, 4.0).Text(44, "short text 16chr");
  old.Text(61, "long text").Int32(304, 77).Double(312, 1.25).Byte(333, 9).Text(396, "name31");
  old.Int32(456, 3).Int32(488, 200).Int32(512, 11).Int32(516, 12).Int32(528, 15).Double(552, 6.5);
  return old;
}

TEST(EsDtmDefList, VersionFourteenBlockRecords) {
  RecordBytes bigTwelve = OldRecord(2);
  // The second write to offset 8 replaces the 1 set by OldRecord, so no flag can come from there
  // and the result must be exactly 0.
  bigTwelve.Int32(12, 2000000).Int32(8, 0);
  RecordBytes oddEight = OldRecord(3);
  // Bit 0x100 is outside the mask and must disappear, while the bytes at 332 and 460 add flags of
  // their own.
  oddEight.Int32(8, 7).Int32(12, 0x30003 | 0x1000 | 0x100).Byte(332, 1).Int32(460, 1);
  // Both texts are one character too long on purpose: 17 from offset 44 cover byte 60, and 31 from
  // offset 396 cover byte 426, so the reader has to put the terminators there itself.
  oddEight.Text(44, std::string(17, 'x')).Text(396, std::string(31, 'z'));
  RecordBytes cut = OldRecord(4);  // a record cut short at the end of the block
  // 520 bytes end right after the value at old 516, ahead of old 528, which feeds Ids[3].
  const Bytes data = Join({OldRecord(1), bigTwelve, oddEight, Bytes(cut.bytes().begin(), cut.bytes().begin() + 520)});
  auto file = BlockFileBuilder().Block(eBlockEchosounder, data).MemFile();
  file->Seek(4, CFile::begin);
  EsList list;
  // A cut last record is still taken and the read succeeds, unlike version 15, where the same
  // situation returns 0.
  ASSERT_EQ(1, list.ReadBlock(*file, 14));
  ASSERT_EQ(4, list.GetCount());

  const sEsDtmDef* one = list.Find(1);
  EXPECT_EQ(1, one->Version);
  EXPECT_EQ(77, one->Carried12);
  EXPECT_EQ(3.0, double{one->Value424});
  EXPECT_EQ(4.0, double{one->Value432});
  EXPECT_STREQ("short text 16chr", one->Text504);
  EXPECT_STREQ("long text", one->Text20);
  EXPECT_EQ(1.25, double{one->Carried264[0]});
  EXPECT_EQ(9, one->Carried464[1]);
  EXPECT_STREQ("name31", one->Text320);
  EXPECT_EQ(3, one->Options);
  EXPECT_EQ(200, one->Colour[0]);
  EXPECT_EQ(11, one->Carried468);
  EXPECT_EQ(15, one->Ids[3]);
  EXPECT_EQ(6.5, double{one->Carried496});
  EXPECT_EQ(0x1000, one->Flags);  // old 8 = 1
  EXPECT_EQ(0, one->VelocityMode);
  EXPECT_EQ(0.0f, float{one->Draft});

  EXPECT_EQ(0, list.Find(2)->Flags);  // old 12 above 1000000 counts as 0, old 8 = 0
  const sEsDtmDef* odd = list.Find(3);
  // Old 12 masked, old 8 (7 read as 1), old 332 and old 460; old 532 is 0.
  EXPECT_EQ(0x30003 | 0x1000 | 0x40000 | 0x8000, odd->Flags);
  EXPECT_EQ(std::string(16, 'x'), odd->Text504);  // terminated at old 60
  EXPECT_EQ(std::string(30, 'z'), odd->Text320);  // terminated at old 426
  // The cut record keeps the -1 presets of the ids beyond the bytes read.
  const sEsDtmDef* partial = list.Find(4);
  EXPECT_EQ(-1, partial->Ids[3]);
}

TEST(EsDtmDefList, VersionFifteenRoundTrip) {
  EsList list;
  sEsDtmDef a = EsDef(5);
  a.Size = 12;  // set to 768 on writing
  a.VelocityMode = 2;
  a.Draft = 0.75f;
  list.AppendCopy(a);
  list.AppendCopy(EsDef(6));
  CMemFile file;
  ASSERT_EQ(1, list.WriteBlock(file, 15));
  // Eight bytes of block head, id and size, then two records: 8 + 1536 = 1544.
  EXPECT_EQ(8u + 2 * 768, FileBytes(file).size());
  file.Seek(0, CFile::begin);
  EsList back;
  ASSERT_EQ(1, back.ReadBlock(file, 15));
  EXPECT_EQ(0, back.Compare(list));
  EXPECT_EQ(768, back.Find(5)->Size);
  EXPECT_EQ(0.75f, float{back.Find(5)->Draft});

  // A block cut inside a record fails; the whole records before it stay.
  const Bytes bytes = FileBytes(file);
  // The head still promises 1536 bytes but only 1436 follow: one whole record of 768 and 668 bytes
  // of the second.
  auto cut = BlockFileBuilder().BlockWithSize(eBlockEchosounder, 2 * 768, Bytes(bytes.begin() + 8, bytes.end() - 100)).MemFile();
  cut->Seek(4, CFile::begin);
  EsList partial;
  EXPECT_EQ(0, partial.ReadBlock(*cut, 15));
  EXPECT_EQ(1, partial.GetCount());
}

TEST(EsDtmDefList, VersionFourteenWrite) {
  EsList list;
  sEsDtmDef convertible = EsDef(7);
  convertible.Flags = 0x1000;
  list.AppendCopy(convertible);
  sEsDtmDef other = EsDef(8);
  other.Version = 2;  // no older form
  // Filled so that any part of this record leaking into the blank one written in its place would
  // show.
  std::memset(other.Text20, 'q', 20);
  list.AppendCopy(other);
  CMemFile file;
  ASSERT_EQ(1, list.WriteBlock(file, 14));
  const Bytes bytes = FileBytes(file);
  // A record with no older form still takes up its 568 bytes, so the block size always matches the
  // record count.
  ASSERT_EQ(8u + 2 * 568, bytes.size());
  const Zav::BoundedBytes view(bytes.data(), bytes.size());
  EXPECT_EQ(eBlockEchosounder, view.ReadOr<std::int32_t>(0, 0));
  EXPECT_EQ(2 * 568, view.ReadOr<std::int32_t>(4, 0));
  Bytes expected(568, 0);
  // The expected bytes come from the converter itself, so this checks that the block stores its
  // result unchanged, not the conversion.
  ASSERT_EQ(0, ConvertEsDtmDef768To568(&convertible, expected.data()));
  EXPECT_EQ(expected, Bytes(bytes.begin() + 8, bytes.begin() + 8 + 568));
  RecordBytes blank(568);
  blank.Int32(0, 568);
  EXPECT_EQ(blank.bytes(), Bytes(bytes.begin() + 8 + 568, bytes.end()));

  file.Seek(0, CFile::begin);
  EsList back;
  ASSERT_EQ(1, back.ReadBlock(file, 14));
  ASSERT_EQ(2, back.GetCount());
  EXPECT_EQ(7, back.Find(7)->SystemId);
  EXPECT_EQ(0x1000, back.Find(7)->Flags & 0x1000);
}

TEST(EsDtmDefList, TableRoundTrip) {
  EsList list;
  list.AppendCopy(EsDef(3));
  list.AppendCopy(EsDef(9));
  const std::string name = zav_test::ShortBufferName();
  Zav::tools::TableWriter writer(name);
  const int table = writer.AddTable(15, 4, 768);
  // The lock is held over both the write and the read. The comparison after it uses only the
  // lists' own copies and needs no lock.
  ASSERT_TRUE(writer.Lock());
  EXPECT_EQ(1, list.WriteToSharedMemory(writer.Buffer(), table));
  EsList back;
  EXPECT_EQ(1, back.ReadFromSharedMemory(writer.Buffer(), table));
  writer.Unlock();
  EXPECT_EQ(0, back.Compare(list));
}

TEST(EsDtmDef, ConvertFrom568) {
  const RecordBytes old = OldRecord(21);
  // Prefilled so that a byte the raw conversion leaves out would differ from the typed result.
  Bytes target(768, 0xEE);
  ConvertEsDtmDef568To768(old.data(), target.data());
  sEsDtmDef expected;
  sEsDtmDefV14 source;
  // Copied into a real struct instead of casting the byte buffer, which keeps alignment and
  // aliasing in order.
  std::memcpy(&source, old.data(), sizeof source);
  ConvertOldEsDtmDef(&expected, &source);
  EXPECT_EQ(Image(expected), target);
  EXPECT_EQ(21, expected.SystemId);
}

}  // namespace

// Record converters: system definitions between 148, 512 and 776 bytes (text
// fields always terminated, untouched ranges zero), and the echo-sounder
// definition from 768 down to 568 bytes (versions, flag bits, a zeroed target).
#include "survey_config/types/record_converters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Bytes whose value is a function of their offset, so a misplaced copy shows.
Bytes Pattern(std::size_t size, unsigned seed) {
  Bytes bytes(size);
  // Values run from 1 to 251, so a zero in a result was written by a converter. The step of 7
  // shares no factor with 251, so the values repeat after 251 bytes and a smaller shift is seen:
  // with seed 3 the bytes start 4, 11, 18.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>((i * 7 + seed) % 251 + 1);
  return bytes;
}

const unsigned char* BytesOf(const sSysDef& rec) { return reinterpret_cast<const unsigned char*>(&rec); }

TEST(SysDefConverters, From148FillsTheHeadAndTerminatesTheName) {
  const Bytes old = Pattern(148, 3);  // no zero byte anywhere: the name fills all 76 bytes
  sSysDef rec;
  std::memset(&rec, 0xEE, sizeof rec);
  EXPECT_EQ(&rec, ConvertSysDef148To776(old.data(), &rec));
  EXPECT_EQ(776, rec.Size);
  EXPECT_EQ(2, rec.Version);
  const unsigned char* b = BytesOf(rec);
  // The 776-byte record has 8 more bytes in front, which hold Size and Version, so old offset 0
  // moves to 8 and the name from 72 to 80. Of its 76 bytes 75 are kept, and the last gives way to
  // the terminator at 155.
  EXPECT_EQ(0, std::memcmp(b + 8, old.data(), 72));
  EXPECT_EQ(0, std::memcmp(b + 80, old.data() + 72, 75));
  EXPECT_EQ(0, b[155]);
  EXPECT_EQ(75u, std::strlen(rec.Name));
  for (std::size_t i = 156; i < 776; ++i) ASSERT_EQ(0, b[i]) << i;
  EXPECT_EQ(0, b[6]);
  EXPECT_EQ(0, b[7]);

  Bytes back(148, 0xEE);
  ConvertSysDef776To148(back.data(), &rec);
  // The 76th name byte was lost on the way in, so 147 bytes come back and byte 147 is zero.
  EXPECT_EQ(0, std::memcmp(back.data(), old.data(), 147));
  EXPECT_EQ(0, back[147]);
}

TEST(SysDefConverters, RoundTripThrough512KeepsTheCarriedRanges) {
  const Bytes original = Pattern(776, 11);
  sSysDef rec;
  // The pattern also overwrites Size and Version, so the 776 and 2 found after the round trip must
  // have been set by the converter.
  std::memcpy(&rec, original.data(), sizeof rec);
  Bytes old(512, 0xAB);
  ConvertSysDef776To512(old.data(), &rec);
  EXPECT_EQ(0, old[147]);
  EXPECT_EQ(0, old[408]);
  std::int32_t one = 0;
  std::memcpy(&one, old.data() + 412, 4);
  EXPECT_EQ(1, one);
  EXPECT_EQ(0xAB, old[433]) << "bytes beyond 432 are not written";

  sSysDef again;
  std::memset(&again, 0xEE, sizeof again);
  ConvertSysDef512To776(old.data(), &again);
  const unsigned char* b = BytesOf(again);
  EXPECT_EQ(776, again.Size);
  EXPECT_EQ(2, again.Version);
  // Offsets in the old form are 8 lower: the zeros at 147 and 408 return here as 155 and 416, the
  // ends of text fields, which is why the compared ranges leave those two bytes out.
  EXPECT_EQ(0, std::memcmp(b + 8, original.data() + 8, 155 - 8));
  EXPECT_EQ(0, std::memcmp(b + 156, original.data() + 156, 416 - 156));
  EXPECT_EQ(0, std::memcmp(b + 680, original.data() + 680, 697 - 680));
  EXPECT_EQ(0, b[155]);
  EXPECT_EQ(0, b[416]);
  for (std::size_t i = 417; i <= 677; ++i) ASSERT_EQ(0, b[i]) << i;
  for (std::size_t i = 697; i < 776; ++i) ASSERT_EQ(0, b[i]) << i;
}

// A 768-byte echo-sounder definition of a version, flags word at 760.
Bytes EsDtm(std::uint16_t version, std::uint32_t flags) {
  Bytes bytes = Pattern(768, 5);
  std::memcpy(bytes.data() + 4, &version, 2);
  std::memcpy(bytes.data() + 760, &flags, 4);
  return bytes;
}

std::int32_t Int32At(const Bytes& bytes, std::size_t at) {
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

TEST(EsDtmConverter, AllFlagsSetGiveTheBitSetAndOnes) {
  const Bytes source = EsDtm(1, 0xFFFFFFFFu);
  Bytes target(568, 0xCC);
  EXPECT_EQ(0, ConvertEsDtmDef768To568(source.data(), target.data()));
  EXPECT_EQ(568, Int32At(target, 0));
  EXPECT_EQ(0x30003, Int32At(target, 12));
  for (std::size_t at : {8, 16, 40, 308, 328, 352, 376, 392, 460, 500, 532}) EXPECT_EQ(1, Int32At(target, at)) << at;
  EXPECT_EQ(1, target[332]);
  EXPECT_EQ(Int32At(source, 8), Int32At(target, 4));
  EXPECT_EQ(Int32At(source, 488), Int32At(target, 544));
  EXPECT_EQ(Int32At(source, 460), Int32At(target, 564));
  EXPECT_EQ(0, std::memcmp(target.data() + 61, source.data() + 20, 227));
  EXPECT_EQ(0, std::memcmp(target.data() + 512, source.data() + 468, 20));
  EXPECT_EQ(source[464], target[427]);
  // Bytes the layout has no field for come back zero, not as they were.
  for (std::size_t i = 296; i < 304; ++i) EXPECT_EQ(0, target[i]) << i;
  for (std::size_t i = 548; i < 552; ++i) EXPECT_EQ(0, target[i]) << i;
}

TEST(EsDtmConverter, SingleFlagsLandInTheirFields) {
  const Bytes none = EsDtm(1, 0);
  Bytes target(568, 0xCC);
  ConvertEsDtmDef768To568(none.data(), target.data());
  EXPECT_EQ(0, Int32At(target, 12));
  EXPECT_EQ(0, Int32At(target, 8));
  const Bytes f16 = EsDtm(1, 1u << 16);
  // The same target is used again without a refill, so values left by the previous conversion must
  // be cleared. Flag 16 keeps its bit position in the set at offset 12, while flag 12 becomes a
  // whole integer of 1 at offset 8 and leaves the set at 0.
  ConvertEsDtmDef768To568(f16.data(), target.data());
  EXPECT_EQ(0x10000, Int32At(target, 12));
  const Bytes f12 = EsDtm(1, 1u << 12);
  ConvertEsDtmDef768To568(f12.data(), target.data());
  EXPECT_EQ(1, Int32At(target, 8));
  EXPECT_EQ(0, Int32At(target, 12));
}

TEST(EsDtmConverter, OtherVersionsLeaveTheTargetUntouched) {
  for (std::uint16_t version : {0, 2, 7}) {
    const Bytes source = EsDtm(version, 0xFFFFFFFFu);
    Bytes target(568, 0xCC);
    // The result is the version minus 1, so 0 means converted and version 0 gives -1. The check on
    // the version has to come before the target is cleared.
    EXPECT_EQ(version - 1, ConvertEsDtmDef768To568(source.data(), target.data()));
    EXPECT_EQ(Bytes(568, 0xCC), target) << version;
  }
}

}  // namespace

// System code upgrades: the table of old codes with the widening of
// four-digit codes, the retired codes in one pass, and the default ASCII
// logger record.
#include "survey_config/header/sys_def_upgrades.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/survey_config/support/record_bytes.h"

namespace {

// Frees the appended records when a test ends, including when a failed ASSERT leaves the test
// early.
class OwnedSysDefList : public CSysDefList {
 public:
  ~OwnedSysDefList() override { DeleteAll(); }
};

sSysDef Sys(int id, int type, int code, std::int16_t version = 2) {
  sSysDef rec{};
  rec.Size = 776;
  rec.Version = version;
  rec.Id = id;
  rec.Type = type;
  rec.Code = code;
  return rec;
}

// Widening moves everything above the last two digits up to the ten-thousands by adding code / 100
// * 9900: 1234 gives 1234 + 12 * 9900 = 120034, and 99 stays 99. Codes in the table win over that
// rule: 1010 becomes 310001 with type 31, not 100010. The function answers true only when the low
// version byte is not 0, and the code is then left as it is.
TEST(SysDefUpgrades, UpgradeSystemTypeCode) {
  struct Case {
    std::int16_t version;
    int codeIn, codeOut, typeOut;
    bool result;
  };
  // The row for -2147483647 leaves the range of an int during widening, so the expected value is
  // computed in 64 bits and wrapped through uint32. The row for -1234 shows that the division
  // truncates toward zero, to -12.
  const Case cases[] = {
      {2, 1010, 1010, 7, true},        {0, 100070, 310006, 31, false}, {0, 100072, 312001, 7, false},
      {0, 2405, 240005, 7, false},     {0, 1234, 120034, 7, false},    {0, 99, 99, 7, false},
      {0, 1010, 310001, 31, false},    {0, 100083, 310006, 31, false}, {0, 1096, 300007, 30, false},
      {0x100, 1234, 120034, 7, false},  // the high byte of the version does not count
      {1, 1234, 1234, 7, true},        {0, -1234, -1234 + (-12) * 9900, 7, false},
      {0, -2147483647, static_cast<int>(static_cast<std::uint32_t>(-2147483647LL - 21474836LL * 9900)), 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeIn);
    sSysDef rec = Sys(1, 7, c.codeIn, c.version);
    EXPECT_EQ(c.result, UpgradeSystemTypeCode(&rec));
    EXPECT_EQ(c.codeOut, rec.Code);
    EXPECT_EQ(c.typeOut, rec.Type);
  }
  EXPECT_FALSE(UpgradeSystemTypeCode(nullptr));
}

// The result tells whether a code was replaced, so an empty list and a second run both answer
// false.
TEST(SysDefUpgrades, ReplaceRetiredSystemCodesMakesOnePass) {
  OwnedSysDefList list;
  EXPECT_FALSE(ReplaceRetiredSystemCodes(list));
  list.AppendCopy(Sys(1, 3, 30181));
  list.AppendCopy(Sys(2, 3, 30169));
  list.AppendCopy(Sys(3, 20, 200188));
  EXPECT_TRUE(ReplaceRetiredSystemCodes(list));
  EXPECT_EQ(30169, list.Find(1)->Code);
  EXPECT_EQ(30169, list.Find(2)->Code);
  EXPECT_EQ(200057, list.Find(3)->Code);
  EXPECT_EQ(3, list.Find(1)->Type) << "the type is not touched";
  EXPECT_FALSE(ReplaceRetiredSystemCodes(list));
}

TEST(SysDefUpgrades, AddDefaultAsciiLogger) {
  OwnedSysDefList list;
  list.AppendCopy(Sys(3, 1, 10001));
  list.AppendCopy(Sys(7, 1, 10002));
  int id = -5;
  AddDefaultAsciiLogger(list, id);
  EXPECT_EQ(8, id);
  ASSERT_EQ(3, list.GetCount());
  const sSysDef* logger = list.Find(8);
  ASSERT_NE(nullptr, logger);
  // The memcmp covers all 776 bytes, so a byte that is not set here must be zero in the new
  // record.
  zav_test::RecordBytes expected(776);
  expected.Int32(0, 776).Put<std::int16_t>(4, 2).Int32(28, 15).Int32(32, 150133).Float(40, 1.0f);
  expected.Int32(64, 8).Text(80, "ASCII Logger").Int32(692, 1);
  EXPECT_EQ(0, std::memcmp(expected.data(), logger, 776));

  int again = -5;
  AddDefaultAsciiLogger(list, again);
  EXPECT_EQ(-5, again) << "a list with a logger is left alone";
  EXPECT_EQ(3, list.GetCount());

  // id still holds 8 from the first call, so reading 1 afterwards proves that it was written
  // again.
  OwnedSysDefList empty;
  empty.AppendCopy(Sys(-4, 1, 10001));
  AddDefaultAsciiLogger(empty, id);
  EXPECT_EQ(1, id) << "ids below 0 count as 0";
}

}  // namespace

// Position records: defaults, the GNSS header's references, the derived
// accuracy, the satellite count and the quality lookups.
#include "survey_config/records/position_records.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::RecordBytes;

// Checks how a position record gets its defaults, takes reference ids from a GNSS header and then
// has deviations, an error ellipse, a satellite count and quality values worked out from what it
// already holds. GnssHeader supplies a 712-byte header with the key at byte 12 and the ids 240,
// 280 and 320 at bytes 24, 28 and 32, so an id found in the record tells which header field it
// came from. The tests initialise a record before completing it, because an id of -1 counts as not
// yet set.
RecordBytes GnssHeader(int key) {
  RecordBytes header(712);
  header.Int32(12, key).Int32(24, 240).Int32(28, 280).Int32(32, 320);
  return header;
}

// A null header is accepted here and leaves plain defaults, while a null record is refused.
// QualityTypes[5] is the last of six slots, so the fill with -1 has to reach the end of the array.
TEST(PositionRecord, DefaultFields) {
  sPositionRecord record;
  ASSERT_TRUE(InitPositionRecord(&record, nullptr));
  EXPECT_EQ(-1, record.ObsId1);
  EXPECT_EQ(-1, record.RefId3);
  EXPECT_EQ(-1, record.HeightReferenceKind);
  EXPECT_EQ(-1, record.QualityTypes[5]);
  EXPECT_EQ(0, record.SatelliteCount);
  EXPECT_FALSE(InitPositionRecord(nullptr, nullptr));
}

// With key 0 the call fails, yet the record still holds its defaults: RefId1 is -1, not the 280
// waiting in the header.
TEST(PositionRecord, GnssHeaderKeyBelowOneKeepsTheDefault) {
  sPositionRecord record;
  EXPECT_FALSE(InitPositionRecord(&record, GnssHeader(0).data()));
  EXPECT_EQ(-1, record.RefId1);
  EXPECT_EQ(-1, record.HeightReferenceKind);
  EXPECT_FALSE(ApplyGnssHeaderToPositionRecord(&record, nullptr));
}

TEST(PositionRecord, GnssHeaderReferencesAndHeightKind) {
  struct Case {
    int vom;
    int geoid;
    double real;
    int kind;
  };
  // A value of 1001 at byte 312 gives kind 2, but 1000 does not. The 5 at byte 40 alone gives kind
  // 1, and a nonzero double at byte 584 raises that same row to 2.
  const Case cases[] = {{1001, 0, 0.0, 2}, {0, 5, 0.0, 1}, {0, 0, 0.0, 0}, {0, 5, 2.5, 2}, {1000, 1, 0.0, 0}};
  for (const Case& c : cases) {
    RecordBytes header = GnssHeader(1);
    header.Int32(312, c.vom).Int32(40, c.geoid).Double(584, c.real);
    sPositionRecord record;
    ASSERT_TRUE(InitPositionRecord(&record, header.data()));
    EXPECT_EQ(280, record.RefId1);
    EXPECT_EQ(320, record.RefId2);
    EXPECT_EQ(240, record.RefId3);
    EXPECT_EQ(c.kind, record.HeightReferenceKind) << c.vom << " " << c.geoid;
  }
  // Reference ids already set stay; a second id of -1 in the header is not copied.
  RecordBytes header = GnssHeader(3);
  header.Int32(32, -1);
  sPositionRecord record;
  InitPositionRecord(&record, nullptr);
  record.RefId1 = 7;
  record.RefId2 = 8;
  ASSERT_TRUE(ApplyGnssHeaderToPositionRecord(&record, header.data()));
  EXPECT_EQ(7, record.RefId1);
  EXPECT_EQ(8, record.RefId2);
  EXPECT_EQ(240, record.RefId3);
}

TEST(PositionRecord, CompleteAccuracy) {
  sPositionRecord record;
  InitPositionRecord(&record, nullptr);
  record.StdDevX = 3.0f;
  record.StdDevY = 4.0f;
  record.StdDevZ = 12.0f;
  CompletePositionAccuracy(&record, true);
  // The root of 9 + 16 + 144 is 13. Y has the larger horizontal deviation, so it becomes the major
  // axis and the orientation turns to 90.
  EXPECT_FLOAT_EQ(13.0f, record.StdDevOverall);
  EXPECT_FLOAT_EQ(4.0f, record.EllipseMajor);
  EXPECT_FLOAT_EQ(3.0f, record.EllipseMinor);
  EXPECT_FLOAT_EQ(90.0f, record.EllipseOrientation);

  InitPositionRecord(&record, nullptr);
  record.StdDevOverall = 5.0f;
  record.StdDevZ = 3.0f;
  CompletePositionAccuracy(&record, true);
  // Without X and Y, the horizontal share is split evenly: (25 - 9) / 2 = 8 is the variance of
  // either axis.
  EXPECT_FLOAT_EQ(std::sqrt(8.0f), record.StdDevX);
  EXPECT_FLOAT_EQ(std::sqrt(8.0f), record.StdDevY);
  EXPECT_FLOAT_EQ(record.StdDevX, record.EllipseMajor);

  InitPositionRecord(&record, nullptr);
  record.StdDevOverall = 2.0f;
  record.StdDevZ = 3.0f;  // s <= sz: the overall deviation grows
  CompletePositionAccuracy(&record, false);
  // Here 4 - 9 would be negative, so 2 is taken as the horizontal deviation: X is the root of 4 /
  // 2, and the overall value becomes the root of 4 + 9. The false flag leaves the ellipse at 0.
  EXPECT_FLOAT_EQ(std::sqrt(13.0f), record.StdDevOverall);
  EXPECT_FLOAT_EQ(std::sqrt(2.0f), record.StdDevX);
  EXPECT_FLOAT_EQ(0.0f, record.EllipseMajor);

  InitPositionRecord(&record, nullptr);
  record.EllipseMajor = 2.0f;
  record.StdDevZ = 1.0f;
  CompletePositionAccuracy(&record, true);
  EXPECT_FLOAT_EQ(2.0f, record.StdDevX);
  EXPECT_FLOAT_EQ(3.0f, record.StdDevOverall);
}

TEST(PositionRecord, SatellitesAndQuality) {
  sPositionRecord record;
  InitPositionRecord(&record, nullptr);
  const int list[12] = {5, 7, 0, 9, 0, 0, 0, 0, 0, 0, 0, 3};
  std::memcpy(record.Satellites, list, sizeof list);
  // While SatelliteCount is 0 the list is counted up to its first zero, which gives 5 and 7 and
  // misses the 9 and the 3.
  EXPECT_EQ(2, GetPositionSatelliteCount(&record));
  record.QualityTypes[0] = 0;
  record.QualityValues[0] = 0.0f;
  record.QualityTypes[1] = 6;
  record.QualityValues[1] = 4.5f;
  CompletePositionQuality(&record, false);
  EXPECT_EQ(4, record.SatelliteCount);  // all twelve entries are counted here
  EXPECT_EQ(4, GetPositionSatelliteCount(&record));
  EXPECT_EQ(-1, record.QualityTypes[1]);  // the (0, 0) first pair reset all six
  record.CorrectionAge = 2.0f;
  // No slot has type 6 at this point, so the CorrectionAge field answers; once slot 3 holds type
  // 6, its 8.0 takes precedence.
  EXPECT_FLOAT_EQ(2.0f, GetPositionCorrectionAge(&record));
  record.QualityTypes[3] = 6;
  record.QualityValues[3] = 8.0f;
  record.QualityTypes[4] = 2;
  record.QualityValues[4] = 1.5f;
  EXPECT_FLOAT_EQ(8.0f, GetPositionCorrectionAge(&record));
  EXPECT_FLOAT_EQ(1.5f, GetPositionQualityValue(&record, 2));
  EXPECT_FLOAT_EQ(0.0f, GetPositionQualityValue(&record, 1));

  ClearPositionQuality(&record);
  EXPECT_EQ(0, record.SatelliteCount);
  EXPECT_EQ(0, record.Satellites[0]);
  EXPECT_EQ(-1, record.QualityTypes[3]);
  EXPECT_FLOAT_EQ(0.0f, record.QualityValues[3]);
}

}  // namespace

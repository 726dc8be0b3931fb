// Vessel outlines inline and as BLOBs, the WKT text, and the integrity report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "survey_config/header/hdr_blob.h"
#include "tests/support/unique_name.h"
#include "tests/survey_config/header/hdr_lookup_support.h"

namespace zav_test {
namespace {

// Stores vessel outlines, WKT text and faulty entries in a LookupList and reads them back through
// the list's own calls. An outline goes inside the object's 166 record when there is one; with a
// 267 record instead, it goes into a blob, a 269 record, whose id a 268 record holds. Points marks
// byte 27 of each point with 1 to 251, never 0, so lost or shifted points show in a byte
// comparison. The integrity tests share a fixture that gives them a temporary folder for the
// report file.
std::vector<sShapePoint> Points(std::size_t count) {
  std::vector<sShapePoint> points(count);
  for (std::size_t i = 0; i < count; ++i) points[i].Bytes[27] = static_cast<std::uint8_t>(i % 251 + 1);
  return points;
}

TEST(HdrVesselShape, InlineInTheObjectRecordAtMost1000) {
  LookupList list;
  const auto* object = list.AddInts(166, {{40, 4}});
  list.SetVesselShape(4, Points(1200));
  // Of the 1200 points offered, 1000 fit. The stored count says so, and no blob takes the other
  // 200.
  EXPECT_EQ(IntAt(object, 76), 1000);
  EXPECT_EQ(list.CountRecords(269), 0);
  std::vector<sShapePoint> read;
  list.GetVesselShape(4, read);
  ASSERT_EQ(read.size(), 1000u);
  // A point's marker depends on its index alone, so Points(1000) equals the first 1000 of
  // Points(1200), at 28 bytes each.
  EXPECT_EQ(std::memcmp(read.data(), Points(1000).data(), 1000 * 28), 0);
}

TEST(HdrVesselShape, StoredCountIsClampedToTheRecord) {
  // The count at byte 76 is not taken as it stands: 5000 reads as 1000 points, the room in the
  // record, and -3 as none.
  for (std::int32_t stored : {5000, -3}) {
    LookupList list;
    list.AddInts(166, {{40, 4}, {76, stored}});
    std::vector<sShapePoint> read;
    list.GetVesselShape(4, read);
    EXPECT_EQ(read.size(), stored > 0 ? 1000u : 0u);
  }
}

TEST(HdrVesselShape, BlobOwnedByANewShapeRecord) {
  LookupList list;
  list.SetVesselShape(6, Points(3));  // no 166, no 267: nothing stored
  EXPECT_EQ(list.GetCount(), 0);
  list.AddInts(267, {{40, 6}});
  list.AddInts(269, {{0, 1}});       // blob id 1 taken
  list.SetVesselShape(6, Points(3));
  const void* shape = list.FindShapeRecord(6, 1);
  ASSERT_NE(shape, nullptr);
  // Shape record 268 is 400 bytes long. Its blob id at byte 8 is 2, because 1 was already in use.
  EXPECT_EQ(list.FindEntry(268, 1)->Size, 400);
  EXPECT_EQ(IntAt(shape, 8), 2);
  EXPECT_EQ(IntAt(shape, 288), 63);
  for (std::size_t offset : {344u, 352u, 360u}) {
    double value = 0;
    std::memcpy(&value, static_cast<const std::uint8_t*>(shape) + offset, sizeof value);
    EXPECT_EQ(value, 1.0) << offset;
  }
  std::vector<sShapePoint> read;
  list.GetVesselShape(6, read);
  EXPECT_EQ(read.size(), 3u);

  // A second store keeps the blob id and replaces the blob.
  list.SetVesselShape(6, Points(7));
  // The two 269 records are the one added by hand with id 1 and the outline's blob, so the second
  // store has left no stale copy.
  EXPECT_EQ(list.CountRecords(268), 1);
  EXPECT_EQ(list.CountRecords(269), 2);
  list.GetVesselShape(6, read);
  EXPECT_EQ(read.size(), 7u);
}

TEST(HdrVesselShape, BlobOfAnotherTypeIsIgnored) {
  LookupList list;
  list.AddInts(268, {{0, 2}, {4, 1}, {8, 9}});
  list.WriteBlob(9, kWkt1ContentType, {1, 0, 0, 0, 'x'});
  // Starting with two points shows that a refused blob also empties the caller's vector.
  std::vector<sShapePoint> read(2);
  list.GetVesselShape(2, read);
  EXPECT_TRUE(read.empty());
}

TEST(HdrWkt1, RoundTripAndBlobIds) {
  LookupList list;
  // Both outputs start with values the call must replace: without a 272 record the text becomes
  // empty and the id -1.
  std::string text = "x";
  int blob = 0;
  list.GetWkt1Text(text, &blob);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(blob, -1);

  const std::string wkt = "PROJCS[\"UTM 31N\"," + std::string(5000, 'w') + "]";
  // With -1 the list picks the blob id itself: 1 here, as no blob exists yet.
  list.SetWkt1Text(wkt, -1);
  EXPECT_EQ(IntAt(list.FindRecord(272, 1), 0), 1);
  list.GetWkt1Text(text, &blob);
  EXPECT_EQ(text, wkt);
  EXPECT_EQ(blob, 1);

  list.SetWkt1Text("GEOGCS[]", 5);  // the record takes the given id
  EXPECT_EQ(list.CountRecords(272), 1);
  // Moving to id 5 does not leave the blob with id 1 behind.
  EXPECT_EQ(list.CountRecords(269), 1);
  list.GetWkt1Text(text, &blob);
  EXPECT_EQ(text, "GEOGCS[]");
  EXPECT_EQ(blob, 5);
  list.SetWkt1Text("GEOGCS[2]", -1);  // keeps 5
  list.GetWkt1Text(text, &blob);
  EXPECT_EQ(blob, 5);
  EXPECT_EQ(text, "GEOGCS[2]");
}

class HdrIntegrity : public ::testing::Test {
 protected:
  HdrIntegrity() : folder_(std::filesystem::temp_directory_path() / UniqueName("hdr_integrity")) {
    std::filesystem::create_directories(folder_);
  }
  ~HdrIntegrity() override { std::filesystem::remove_all(folder_); }
  static std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path folder_;
};

TEST_F(HdrIntegrity, SoundListWritesAnEmptyReport) {
  LookupList list;
  list.AddInts(13, {});
  list.AddInts(151, {});
  const auto path = folder_ / "report.txt";
  { std::ofstream(path) << "old"; }
  // The file held "old" before, so an empty file afterwards shows that the report replaces earlier
  // content instead of adding to it.
  EXPECT_TRUE(list.CheckIntegrity(path.c_str()));
  EXPECT_EQ(Contents(path), "");
}

TEST_F(HdrIntegrity, FaultyEntriesByPosition) {
  LookupList list;
  list.AddInts(13, {});
  list.AddRecord(0, 8, nullptr, -1);
  list.AddRecord(151, 0, nullptr, -1);
  const auto path = folder_ / "report.txt";
  EXPECT_FALSE(list.CheckIntegrity(path.c_str()));
  // Positions count from 1 over all entries: the sound 13 is entry 1 and is not reported. Entry 2
  // fails for its id 0, entry 3 for its size 0.
  EXPECT_EQ(Contents(path), "pHdrEntry 2 Size 8 RecId 0 \npHdrEntry 3 Size 0 RecId 151 \n");
}

TEST_F(HdrIntegrity, ReportThatCannotBeCreated) {
  LookupList list;
  list.AddRecord(0, 8, nullptr, -1);
  // The parent folder does not exist, so the file cannot be opened, and the check must not create
  // the folder either.
  const auto path = folder_ / "missing" / "report.txt";
  EXPECT_FALSE(list.CheckIntegrity(path.c_str()));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(list.CheckIntegrity(nullptr));
}

}  // namespace
}  // namespace zav_test

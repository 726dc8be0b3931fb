// Beam selection in '7' and 'S' records held in a caller's buffer: the same
// rule for both types, and no entry outside the bytes held.
#include "survey_config/records/beam_entries.h"

#include <gtest/gtest.h>

#include "survey_config/records/record_types.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::RecordBytes;

// A beam record of `count` entries whose entry i carries i at byte 8;
// `stated` is the count written at 76.
RecordBytes BeamRecord(int count, int stated) {
  RecordBytes record(80 + 48 * static_cast<std::size_t>(count));
  record.Int32(76, stated);
  for (int i = 0; i < count; ++i) record.Double(80 + 48 * static_cast<std::size_t>(i) + 8, i);
  return record;
}

// The zero-based entry selected, -1 for none.
int Selected(int type, const RecordBytes& record, int beam) {
  const sEchoSounderBeamEntry* entry = SelectBeamEntry(type, record.data(), record.size(), beam);
  if (entry == nullptr) return -1;
  const auto offset = reinterpret_cast<const std::uint8_t*>(entry) - record.data();
  EXPECT_EQ(0, (offset - 80) % 48);
  double value = 0;
  std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(entry) + 8, sizeof value);
  EXPECT_EQ(static_cast<double>((offset - 80) / 48), value);
  return static_cast<int>((offset - 80) / 48);
}

TEST(BeamEntries, SelectedBeam) {
  struct Case {
    int type, count, stated, beam, entry;
  };
  const Case cases[] = {
      {'7', 10, 10, 12, 9}, {'7', 10, 10, 1, 0}, {'S', 10, 10, 10, 9}, {'S', 10, 10, 3, 2},
      {'S', 1, 1, 1, 0},    {'S', 1, 1, 5, 0},   {'7', 0, 0, 1, -1},   {'7', 3, 3, 0, -1},
      {'S', 3, 3, -4, -1},  {'7', 3, 50, 50, -1}, {'7', 3, 50, 3, 2},  {'S', 2, -1, 1, -1},
      {'0', 3, 3, 1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.entry, Selected(c.type, BeamRecord(c.count, c.stated), c.beam))
        << static_cast<char>(c.type) << " n=" << c.stated << " beam=" << c.beam;
  }
}

TEST(BeamEntries, IndexForm) {
  const RecordBytes record = BeamRecord(4, 4);
  EXPECT_NE(nullptr, BeamEntryAt('7', record.data(), record.size(), 3));
  EXPECT_EQ(nullptr, BeamEntryAt('7', record.data(), record.size(), 4));
  EXPECT_EQ(nullptr, BeamEntryAt('7', record.data(), record.size(), -1));
  // Fewer bytes held than the count states.
  EXPECT_EQ(nullptr, BeamEntryAt('S', record.data(), 80 + 48 * 3 + 47, 3));
  EXPECT_EQ(nullptr, BeamEntryAt('S', record.data(), 79, 0));
  EXPECT_EQ(nullptr, BeamEntryAt('S', nullptr, 400, 0));
}

}  // namespace

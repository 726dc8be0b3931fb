// The bounded reader every reader of outside bytes goes through: field reads
// that fail outside the view (also where offset + width would overflow),
// padded copies, field-width texts, the stream cursor and the bytes left in a
// file before a limit.
#include "survey_config/lists/bounded_bytes.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/mfc/mem_file.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::Bytes;
using zav_test::RecordBytes;

// Twelve bytes shared by the tests: 7 at 0, "ABC" with its NUL at 4, and -2 at 8, stored as FE FF
// FF FF.
const Bytes kBytes = RecordBytes(12).Int32(0, 7).Text(4, "ABC").Int32(8, -2).bytes();

TEST(BoundedBytes, FieldReadsFailOutsideTheView) {
  const Zav::BoundedBytes view(kBytes.data(), kBytes.size());
  std::int32_t value = 99;
  EXPECT_TRUE(view.Read(8, value));
  EXPECT_EQ(-2, value);
  value = 99;
  // Offset 9 leaves three of the four bytes needed, and 12 and 13 leave none. The last offset plus
  // 4 wraps around to 2, which a plain check of offset + width against the size would accept.
  const std::size_t outside[] = {9, 12, 13, std::numeric_limits<std::size_t>::max() - 1};
  for (std::size_t offset : outside) {
    EXPECT_FALSE(view.Read(offset, value)) << offset;
    EXPECT_EQ(99, value) << offset;
  }
  EXPECT_EQ(5, view.ReadOr<std::int32_t>(10, 5));
  // A null pointer reads as an empty view, whatever length is given with it.
  EXPECT_FALSE(Zav::BoundedBytes(nullptr, 40).Read(0, value));
  // An empty range exactly at the end still fits.
  EXPECT_TRUE(view.Contains(12, 0));
  EXPECT_FALSE(view.Contains(4, std::numeric_limits<std::size_t>::max()));
}

TEST(BoundedBytes, PaddedCopiesTakeWhatIsThereAndZeroTheRest) {
  const Zav::BoundedBytes view(kBytes.data(), kBytes.size());
  // The 0xEE filling tells bytes that were zeroed from bytes that were never written.
  Bytes out(6, 0xEE);
  EXPECT_EQ(2u, view.CopyPadded(10, out.data(), out.size()));
  EXPECT_EQ((Bytes{0xFF, 0xFF, 0, 0, 0, 0}), out);
  EXPECT_EQ(0u, view.CopyPadded(50, out.data(), out.size()));
  EXPECT_EQ(Bytes(6, 0), out);
}

TEST(BoundedBytes, TextsStopAtTheirNulTheirWidthOrTheView) {
  const Bytes no_nul = RecordBytes(6).Text(0, "ABCDEF").bytes();
  const Zav::BoundedBytes view(kBytes.data(), kBytes.size());
  EXPECT_EQ("ABC", view.ReadText(4, 4));
  EXPECT_EQ("AB", view.ReadText(4, 2));
  // The width of 13 is more than the six bytes in view and no NUL ends the text, so the end of the
  // view does.
  EXPECT_EQ("ABCDEF", Zav::BoundedBytes(no_nul.data(), no_nul.size()).ReadText(0, 13));
  EXPECT_EQ("", view.ReadText(40, 4));
}

TEST(ByteCursor, StepsThatDoNotFitFailAndStay) {
  Zav::ByteCursor cursor(Zav::BoundedBytes(kBytes.data(), kBytes.size()));
  std::int32_t value = 0;
  ASSERT_TRUE(cursor.Read(value));
  EXPECT_EQ(7, value);
  Zav::BoundedBytes part;
  // Eight bytes are left at position 4. A failed step must not move the cursor, or the Take that
  // follows would miss "ABC".
  EXPECT_FALSE(cursor.Take(9, part));
  EXPECT_EQ(4u, cursor.Position());
  ASSERT_TRUE(cursor.Take(4, part));
  EXPECT_EQ("ABC", part.ReadText(0, 4));
  EXPECT_FALSE(cursor.Skip(5));
  EXPECT_TRUE(cursor.Skip(4));
  EXPECT_TRUE(cursor.AtEnd());
  EXPECT_FALSE(cursor.Read(value));
  EXPECT_TRUE(cursor.Take(0, part));
}

TEST(BoundedFile, BytesLeftBeforeALimitAndBoundedRecordReads) {
  CMemFile file;
  file.Write(kBytes.data(), static_cast<UINT>(kBytes.size()));
  file.Seek(2, CFile::begin);
  // From position 2, a limit of 8 leaves 6 bytes, and a limit of 100 is cut to the file's end at
  // 12, leaving 10. A limit behind the position gives 0 instead of wrapping around.
  EXPECT_EQ(6u, Zav::BytesLeftBefore(file, 8));
  EXPECT_EQ(10u, Zav::BytesLeftBefore(file, 100));
  EXPECT_EQ(0u, Zav::BytesLeftBefore(file, 1));
  Bytes record(8, 0xEE);
  file.Seek(4, CFile::begin);
  // The limit at 8 allows four of the eight bytes asked for. The rest of the record is zeroed and
  // the file stops at the limit, so the next read starts there.
  EXPECT_EQ(4u, Zav::ReadBoundedRecord(file, 8, record.data(), 8));
  EXPECT_EQ((Bytes{'A', 'B', 'C', 0, 0, 0, 0, 0}), record);
  EXPECT_EQ(8u, file.GetPosition());
  EXPECT_EQ(4u, Zav::ReadBoundedRecord(file, 100, record.data(), 8));
  // At the end of the file nothing is read, but the record is still cleared, so no bytes of the
  // previous one remain in it.
  EXPECT_EQ(0u, Zav::ReadBoundedRecord(file, 100, record.data(), 8));
  EXPECT_EQ(Bytes(8, 0), record);
}

}  // namespace

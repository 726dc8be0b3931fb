// CArray and the ready-made arrays: zeroed growth of plain records, range
// errors that change nothing, insertion and removal, and the archive form
// (count encoding, raw records, strings, objects) with truncated input.
#include "platform/mfc/array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/mfc/mem_file.h"
#include "tests/platform/mfc/expect_exception.h"

namespace {

using zav_test::CauseOf;
using zav_test::ThrowsInvalidArg;

// A plain record with padding between its fields (bytes 1..3).
struct PlainRecord {
  char tag;
  int value;
  double real;
};
static_assert(sizeof(PlainRecord) == 16);

// The bytes a storing archive wrote into a memory file.
std::string Stored(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  const auto length = static_cast<std::size_t>(file.GetLength());
  std::string bytes(length, '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(length));
  return bytes;
}

// Loads from the given bytes.
void Load(const std::string& bytes, const std::function<void(CArchive&)>& read) {
  CMemFile file;
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  read(ar);
}

TEST(CArray, GrowthZeroesPlainRecordsEvenAfterShrinking) {
  CArray<PlainRecord, const PlainRecord&> records;
  records.SetSize(3);
  std::memset(static_cast<void*>(records.GetData()), 0xAB, 3 * sizeof(PlainRecord));
  records.SetSize(1);
  records.SetSize(3);  // the storage is reused: elements 1 and 2 must be zero again
  const std::string zeros(2 * sizeof(PlainRecord), '\0');
  EXPECT_EQ(0, std::memcmp(records.GetData() + 1, zeros.data(), zeros.size()));
  EXPECT_EQ(static_cast<char>(0xAB), records[0].tag);
}

TEST(CArray, IndexOutOfRangeThrowsAndChangesNothing) {
  CArray<int, int> values;
  values.Add(1);
  values.Add(2);
  EXPECT_TRUE(ThrowsInvalidArg([&] { values.GetAt(2); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { values.ElementAt(-1); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { values.SetAt(5, 9); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { values.RemoveAt(1, 2); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { values.InsertAt(-1, 3); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { values.SetSize(-1); }));
  ASSERT_EQ(2, values.GetSize());
  EXPECT_EQ(1, values[0]);
  EXPECT_EQ(2, values[1]);
}

TEST(CArray, InsertRemoveAndGrow) {
  CStringArray texts;
  texts.Add("a");
  texts.Add("d");
  texts.InsertAt(1, "b", 2);  // a b b d
  texts.SetAt(2, "c");         // a b c d
  texts.SetAtGrow(5, "f");     // a b c d "" f
  ASSERT_EQ(6, texts.GetSize());
  EXPECT_STREQ("c", texts[2]);
  EXPECT_TRUE(texts[4].IsEmpty());
  texts.RemoveAt(0, 2);  // c d "" f
  EXPECT_STREQ("c", texts[0]);
  EXPECT_STREQ("f", texts[3]);
  texts.InsertAt(7, "h");  // beyond the end: the gap is filled with empty texts
  EXPECT_EQ(8, texts.GetSize());
  texts.Add(texts[0]);  // an element of the array itself survives the growth
  EXPECT_STREQ("c", texts[8]);
  texts.RemoveAll();
  EXPECT_TRUE(texts.IsEmpty());
}

TEST(CArraySerialize, PlainRecordsAreCountThenRawBytes) {
  CArray<PlainRecord, const PlainRecord&> records;
  records.SetSize(2);
  records[0].tag = 'x';
  records[0].value = 0x01020304;
  records[1].real = 1.5;
  const std::string bytes = Stored([&](CArchive& ar) { records.Serialize(ar); });
  ASSERT_EQ(2u + 2 * sizeof(PlainRecord), bytes.size());
  EXPECT_EQ(std::string("\x02\x00", 2), bytes.substr(0, 2));
  EXPECT_EQ(0, std::memcmp(bytes.data() + 2, records.GetData(), 2 * sizeof(PlainRecord)));

  CArray<PlainRecord, const PlainRecord&> loaded;
  Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
  ASSERT_EQ(2, loaded.GetSize());
  EXPECT_EQ(0x01020304, loaded[0].value);
  EXPECT_EQ(1.5, loaded[1].real);
}

TEST(CArraySerialize, TruncatedOrOversizedCountIsEndOfFile) {
  CArray<PlainRecord, const PlainRecord&> loaded;
  // Count 3, but only one record follows.
  const std::string short_data = std::string("\x03\x00", 2) + std::string(sizeof(PlainRecord), 'r');
  EXPECT_EQ(CArchiveException::endOfFile,
            CauseOf<CArchiveException>([&] { Load(short_data, [&](CArchive& ar) { loaded.Serialize(ar); }); }));
  // A count far beyond the data is refused before any memory is taken for it.
  const std::string huge = std::string("\xFF\xFF\xFF\xFF\xFF\xFF", 6) + "\xFF\xFF\xFF\x7F\x00\x00\x00\x00";
  CByteArray bytes;
  EXPECT_EQ(CArchiveException::endOfFile,
            CauseOf<CArchiveException>([&] { Load(huge, [&](CArchive& ar) { bytes.Serialize(ar); }); }));
}

TEST(CArraySerialize, StringsAndWordCounts) {
  CStringArray texts;
  texts.Add("ab");
  texts.Add("");
  EXPECT_EQ(std::string("\x02\x00\x02" "ab\x00", 6), Stored([&](CArchive& ar) { texts.Serialize(ar); }));

  // 0xFFFE elements still take the two-byte count; 0xFFFF needs the escape.
  CByteArray bytes;
  bytes.SetSize(0xFFFE);
  std::string image = Stored([&](CArchive& ar) { bytes.Serialize(ar); });
  EXPECT_EQ(std::string("\xFE\xFF", 2), image.substr(0, 2));
  EXPECT_EQ(2u + 0xFFFE, image.size());
  bytes.Add(7);
  image = Stored([&](CArchive& ar) { bytes.Serialize(ar); });
  EXPECT_EQ(std::string("\xFF\xFF\xFF\xFF\x00\x00", 6), image.substr(0, 6));
  CByteArray loaded;
  Load(image, [&](CArchive& ar) { loaded.Serialize(ar); });
  ASSERT_EQ(0xFFFF, loaded.GetSize());
  EXPECT_EQ(7, loaded[0xFFFE]);
}

class CTestPoint : public CObject {
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << x;
    } else {
      ar >> x;
    }
  }
  LONG x = 0;
};

TEST(CArraySerialize, ObjectElementsUseTheirOwnSerialize) {
  CArray<CTestPoint, const CTestPoint&> points;
  points.SetSize(2);
  points[1].x = 5;
  const std::string image = Stored([&](CArchive& ar) { points.Serialize(ar); });
  EXPECT_EQ(std::string("\x02\x00\x00\x00\x00\x00\x05\x00\x00\x00", 10), image);
  CArray<CTestPoint, const CTestPoint&> loaded;
  Load(image, [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(5, loaded[1].x);
}

TEST(CTypedPtrArray, HoldsTypedPointers) {
  int a = 1;
  int b = 2;
  CTypedPtrArray<CPtrArray, int*> pointers;
  pointers.Add(&a);
  pointers.InsertAt(0, &b);
  EXPECT_EQ(&b, pointers[0]);
  EXPECT_EQ(2, *pointers.GetAt(0));
  pointers.ElementAt(1) = &b;
  EXPECT_EQ(&b, pointers[1]);
  EXPECT_TRUE(ThrowsInvalidArg([&] { pointers.GetAt(2); }));
}

}  // namespace

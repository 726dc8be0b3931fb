// CMap: the framework's iteration order (buckets ascending, newest first in a
// bucket) for integer and text keys, updates in place, removal, the guard on
// InitHashTable and the archive form.
#include "platform/mfc/map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/mem_file.h"
#include "tests/platform/mfc/expect_exception.h"

namespace {

using zav_test::ThrowsInvalidArg;
using IntMap = CMap<int, int, int, int>;

std::vector<int> KeysInOrder(const IntMap& map) {
  std::vector<int> keys;
  int key = 0;
  int value = 0;
  for (POSITION position = map.GetStartPosition(); position != nullptr;) {
    map.GetNextAssoc(position, key, value);
    keys.push_back(key);
  }
  return keys;
}

TEST(CMap, IterationOrderOfIntegerKeys) {
  // Bucket of a key: (unsigned key >> 4) % table size. With 17 buckets,
  // 5, 272 and 544 share bucket 0, 16 is in 1, 33 in 2, 48 in 3, -1 in 15.
  // With 7: 5 in 0; 16 and -1 in 1; 33 in 2; 272 and 48 in 3; 544 in 6.
  const int inserted[] = {5, 16, 272, 33, 48, -1, 544};
  struct Case {
    UINT table_size;
    std::vector<int> expected;
  } cases[] = {
      {17, {544, 272, 5, 16, 33, 48, -1}},
      {7, {5, -1, 16, 33, 48, 272, 544}},
  };
  for (const Case& c : cases) {
    IntMap map;
    map.InitHashTable(c.table_size);
    for (int key : inserted) map.SetAt(key, key * 10);
    EXPECT_EQ(c.expected, KeysInOrder(map)) << "table size " << c.table_size;
  }
  IntMap fresh;
  EXPECT_EQ(17u, fresh.GetHashTableSize());
}

TEST(CMap, UpdateLookupAndRemove) {
  IntMap map;
  map.SetAt(5, 1);
  map.SetAt(272, 2);
  map.SetAt(5, 3);  // an update keeps the entry where it was
  EXPECT_EQ((std::vector<int>{272, 5}), KeysInOrder(map));
  int value = 0;
  ASSERT_TRUE(map.Lookup(5, value));
  EXPECT_EQ(3, value);
  EXPECT_FALSE(map.Lookup(6, value));
  EXPECT_EQ(0, map[7]);  // operator[] adds a zero value
  EXPECT_EQ(3, map.GetCount());
  EXPECT_TRUE(map.RemoveKey(272));
  EXPECT_FALSE(map.RemoveKey(272));
  EXPECT_EQ((std::vector<int>{7, 5}), KeysInOrder(map));  // 7 shares bucket 0 and is newer

  EXPECT_TRUE(ThrowsInvalidArg([&] { map.InitHashTable(31); }));  // not empty
  EXPECT_EQ(17u, map.GetHashTableSize());
  map.RemoveAll();
  EXPECT_EQ(nullptr, map.GetStartPosition());
  map.InitHashTable(31);
  EXPECT_EQ(31u, map.GetHashTableSize());
}

TEST(CMap, TextKeysHashByTheirBytes) {
  // h = h * 33 + byte: "a" 97 (bucket 12), "b" 98 (13), "ab" 3299 (1).
  CMapStringToPtr map;
  int a = 0;
  map.SetAt("a", &a);
  map.SetAt("b", &a);
  map.SetAt("ab", &a);
  std::vector<std::string> keys;
  CString key;
  void* value = nullptr;
  for (POSITION position = map.GetStartPosition(); position != nullptr;) {
    map.GetNextAssoc(position, key, value);
    keys.emplace_back(key.GetString());
  }
  EXPECT_EQ((std::vector<std::string>{"ab", "a", "b"}), keys);
  EXPECT_TRUE(map.Lookup("ab", value));
  EXPECT_FALSE(map.Lookup("AB", value));

  CMap<CString, LPCSTR, int, int> by_name;
  by_name[CString("x")] = 4;
  int found = 0;
  EXPECT_TRUE(by_name.Lookup("x", found));
  EXPECT_EQ(4, found);
}

TEST(CMap, ArchiveFormRoundTrip) {
  IntMap map;
  map.SetAt(1, 100);
  map.SetAt(2, 200);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    map.Serialize(ar);
  }
  EXPECT_EQ(2u + 4 * 4, file.GetLength());
  file.SeekToBegin();
  IntMap loaded;
  {
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
  }
  int value = 0;
  ASSERT_TRUE(loaded.Lookup(2, value));
  EXPECT_EQ(200, value);
  EXPECT_EQ(2, loaded.GetCount());
}

}  // namespace

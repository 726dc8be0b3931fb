// CPtrList, CObList and CTypedPtrList: order of insertion and traversal,
// positions that survive other removals, finding, errors on empty lists and
// CObList's archive form with a repeated object.
#include "platform/mfc/list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/mfc/mem_file.h"
#include "tests/platform/mfc/expect_exception.h"

namespace {

using zav_test::ThrowsInvalidArg;

// GetNext hands back the element at the position and moves the position on, leaving it null after
// the tail, so the loop has no step of its own. Each stored pointer is read as a const int, so
// this suits only lists whose entries point at living ints.
std::vector<int> Values(const CPtrList& list) {
  std::vector<int> values;
  for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
    values.push_back(*static_cast<const int*>(list.GetNext(position)));
  }
  return values;
}

TEST(CPtrList, OrderOfInsertionsAndTraversal) {
  int v[6] = {0, 1, 2, 3, 4, 5};
  CPtrList list(10);
  POSITION two = list.AddTail(&v[2]);
  list.AddHead(&v[0]);
  list.AddTail(&v[4]);
  // The list is 0, 2, 4 here. Inserting around `two` gives 0, 1, 2, 4 and then 0, 1, 2, 3, 4.
  list.InsertBefore(two, &v[1]);
  POSITION three = list.InsertAfter(two, &v[3]);
  list.InsertAfter(nullptr, &v[5]);  // null: at the tail
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), Values(list));
  EXPECT_EQ(6, list.GetCount());

  list.RemoveAt(two);  // other positions stay valid
  EXPECT_EQ(&v[3], list.GetAt(three));
  EXPECT_EQ((std::vector<int>{0, 1, 3, 4, 5}), Values(list));

  std::vector<int> backwards;
  for (POSITION position = list.GetTailPosition(); position != nullptr;) {
    backwards.push_back(*static_cast<int*>(list.GetPrev(position)));
  }
  EXPECT_EQ((std::vector<int>{5, 4, 3, 1, 0}), backwards);

  EXPECT_EQ(&v[0], list.RemoveHead());
  EXPECT_EQ(&v[5], list.RemoveTail());
  EXPECT_EQ(&v[1], list.GetHead());
  EXPECT_EQ(&v[4], list.GetTail());
}

TEST(CPtrList, FindAndFindIndex) {
  int a = 1;
  int b = 2;
  CPtrList list;
  list.AddTail(&a);
  POSITION second = list.AddTail(&b);
  POSITION third = list.AddTail(&a);
  EXPECT_EQ(second, list.Find(&b));
  // The search starts after the given position, so the head, which also holds &a, is passed over
  // and the third entry is found. Starting from `third` leaves nothing to search.
  EXPECT_EQ(third, list.Find(&a, list.GetHeadPosition()));
  EXPECT_EQ(nullptr, list.Find(&a, third));
  EXPECT_EQ(second, list.FindIndex(1));
  EXPECT_EQ(nullptr, list.FindIndex(3));
  EXPECT_EQ(nullptr, list.FindIndex(-1));
  list.SetAt(second, &a);
  EXPECT_EQ(&a, list.GetAt(second));
}

TEST(CPtrList, EmptyListAndNullPositionThrow) {
  CPtrList list;
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveHead(); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveTail(); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetHead(); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetAt(nullptr); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveAt(nullptr); }));
  EXPECT_TRUE(list.IsEmpty());
}

class CTestItem : public CObject {
  DECLARE_SERIAL(CTestItem)

 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << value;
    } else {
      ar >> value;
    }
  }
  // The only archived state. Serialize has to read it with the same type and in the same order as
  // it was written.
  LONG value = 0;
};
IMPLEMENT_SERIAL(CTestItem, CObject, 1)

TEST(CObList, ArchiveFormKeepsRepeatedObjectsShared) {
  CTestItem first;
  first.value = 11;
  CTestItem second;
  second.value = 22;
  CObList list;
  list.AddTail(&first);
  list.AddTail(&second);
  list.AddTail(&first);
  list.AddTail(static_cast<CObject*>(nullptr));

  CMemFile file;
  {
    // The inner scope ends the storing archive, which flushes its buffer into the file. The file
    // must not be rewound and read before that.
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
  }
  file.SeekToBegin();
  CObList loaded;
  {
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
  }
  ASSERT_EQ(4, loaded.GetCount());
  POSITION position = loaded.GetHeadPosition();
  // Loading creates the objects on the heap and the list does not delete them, so the two
  // unique_ptrs take them over. `again` stays a raw pointer because it is the same object as `a`,
  // and a second owner would delete it twice.
  std::unique_ptr<CObject> a(loaded.GetNext(position));
  std::unique_ptr<CObject> b(loaded.GetNext(position));
  CObject* again = loaded.GetNext(position);
  EXPECT_EQ(nullptr, loaded.GetNext(position));
  EXPECT_EQ(a.get(), again);  // one object, read once
  ASSERT_TRUE(a->IsKindOf(RUNTIME_CLASS(CTestItem)));
  EXPECT_EQ(11, static_cast<CTestItem*>(a.get())->value);
  EXPECT_EQ(22, static_cast<CTestItem*>(b.get())->value);
}

// The typed list returns CTestItem pointers from GetNext and RemoveHead, so the caller needs no
// cast.
TEST(CTypedPtrList, TypedAccess) {
  CTestItem item;
  CTypedPtrList<CObList, CTestItem*> list;
  list.AddTail(&item);
  POSITION position = list.GetHeadPosition();
  CTestItem* got = list.GetNext(position);
  EXPECT_EQ(&item, got);
  EXPECT_EQ(&item, list.RemoveHead());
  EXPECT_TRUE(list.IsEmpty());
}

}  // namespace

// Run-time classes: IsKindOf along the base chain, creation by class name,
// serial schemas, and the exception family standing on CObject.
#include "platform/mfc/object.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/mfc/exception.h"

namespace {

// Checks run-time class records on the chain CTestCircle, CTestShape, CObject, in which the circle
// is declared creatable and the shape only dynamic. The tests go up the chain from live objects,
// from a class name to a record or a new object, and from a caught exception to its place in the
// family. The IMPLEMENT macros tie each class to its base, so the base named there must match the
// C++ one.
class CTestShape : public CObject {
  DECLARE_DYNAMIC(CTestShape)
};
IMPLEMENT_DYNAMIC(CTestShape, CObject)

class CTestCircle : public CTestShape {
  DECLARE_DYNCREATE(CTestCircle)

 public:
  // Non-zero, so that CreatesObjectsByName can tell a constructed circle from zeroed storage.
  int radius = 7;
};
IMPLEMENT_DYNCREATE(CTestCircle, CTestShape)

}  // namespace

TEST(RuntimeClass, IsKindOfFollowsTheBaseChain) {
  CTestCircle circle;
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CTestCircle)));
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CTestShape)));
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CObject)));
  CTestShape shape;
  EXPECT_FALSE(shape.IsKindOf(RUNTIME_CLASS(CTestCircle)));
  EXPECT_FALSE(shape.IsSerializable());
  EXPECT_STREQ("CTestCircle", circle.GetRuntimeClass()->m_lpszClassName);
  EXPECT_EQ(&circle, DYNAMIC_DOWNCAST(CTestCircle, static_cast<CObject*>(&circle)));
  // The shape is no circle, so the checked cast gives null, not a wrongly typed pointer.
  EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CTestCircle, static_cast<CObject*>(&shape)));
}

TEST(RuntimeClass, CreatesObjectsByName) {
  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CTestCircle"));
  ASSERT_NE(nullptr, made);
  ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(CTestCircle)));
  EXPECT_EQ(7, static_cast<CTestCircle*>(made.get())->radius);

  EXPECT_EQ(RUNTIME_CLASS(CTestShape), CRuntimeClass::FromName("CTestShape"));
  EXPECT_EQ(nullptr, CRuntimeClass::CreateObject("CTestShape"));   // dynamic, not creatable
  EXPECT_EQ(nullptr, CRuntimeClass::CreateObject("ctestcircle"));  // names are case-sensitive
  EXPECT_EQ(nullptr, CRuntimeClass::FromName(nullptr));
}

TEST(ExceptionFamily, StandsOnCObject) {
  try {
    AfxThrowInvalidArgException();
  } catch (CException* e) {
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CInvalidArgException)));
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CSimpleException)));
    EXPECT_FALSE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    char text[64];
    EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
    EXPECT_STREQ("Encountered an improper argument.", text);
    // Framework exceptions are thrown by pointer and released through Delete, after the last use
    // of e.
    e->Delete();
  }
}

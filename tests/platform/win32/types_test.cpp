// The Windows integer types keep their Windows widths, on which every
// shared-memory record and file layout depends.
#include "platform/win32/types.h"

#include <gtest/gtest.h>

TEST(WindowsTypes, KeepTheirWindowsWidths) {
  EXPECT_EQ(4u, sizeof(DWORD));
  EXPECT_EQ(4u, sizeof(LONG));
  EXPECT_EQ(4u, sizeof(BOOL));
  EXPECT_EQ(2u, sizeof(WORD));
  EXPECT_EQ(8u, sizeof(LONGLONG));
  EXPECT_LT(LONG{-1}, 0);
}

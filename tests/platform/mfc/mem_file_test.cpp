// CMemFile: growth in steps, zero-filled gaps, a fixed attached buffer that
// cannot grow, and Detach handing the memory over.
#include "platform/mfc/mem_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/platform/mfc/expect_exception.h"

namespace {

using zav_test::CauseOf;

TEST(CMemFile, GrowsAndFillsGapsWithZeros) {
  CMemFile file(16);
  file.Write("abc", 3);
  EXPECT_EQ(10u, file.Seek(7, CFile::current));
  file.Write("z", 1);
  EXPECT_EQ(11u, file.GetLength());
  file.SeekToBegin();
  char buffer[16];
  ASSERT_EQ(11u, file.Read(buffer, sizeof buffer));
  EXPECT_EQ(0, std::memcmp("abc\0\0\0\0\0\0\0z", buffer, 11));
  EXPECT_EQ(CFileException::badSeek, CauseOf<CFileException>([&] { file.Seek(-12, CFile::end); }));
  file.SetLength(2);
  EXPECT_EQ(2u, file.GetPosition());  // pulled back to the new end
}

TEST(CMemFile, AttachedBufferWithoutGrowByIsFixed) {
  BYTE buffer[4] = {1, 2, 3, 4};
  CMemFile file(buffer, sizeof buffer);
  EXPECT_EQ(4u, file.GetLength());  // the whole buffer is the file
  file.Write("xy", 2);
  EXPECT_EQ('x', buffer[0]);
  file.SeekToEnd();
  try {
    file.Write("!", 1);
    ADD_FAILURE() << "grew a fixed buffer";
  } catch (CMemoryException* e) {
    e->Delete();
  }
  EXPECT_EQ(buffer, file.Detach());
  EXPECT_EQ(0u, file.GetLength());
}

TEST(CMemFile, DetachHandsOverGrownMemory) {
  auto* start = static_cast<BYTE*>(std::malloc(2));
  CMemFile file;
  file.Attach(start, 2, 8);  // with a grow-by the file starts empty
  EXPECT_EQ(0u, file.GetLength());
  file.Write("0123456789", 10);
  BYTE* memory = file.Detach();
  ASSERT_NE(nullptr, memory);
  EXPECT_EQ(0, std::memcmp("0123456789", memory, 10));
  std::free(memory);
}

}  // namespace

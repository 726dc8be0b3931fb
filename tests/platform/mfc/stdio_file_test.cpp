// CStdioFile: lines with "\n" and "\r\n" ends, a last line without an end,
// fgets-style reads, and line reads mixed with plain reads.
#include "platform/mfc/stdio_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/mfc/temp_folder.h"

namespace {

// Passes files with known bytes through CStdioFile to pin down what each mode does to line ends.
// The CString form of ReadString drops the "\n" and answers false at the end, while the buffer
// form keeps it and answers null. Each test declares its folder before the file, so the file is
// closed before the folder is removed.
TEST(CStdioFile, ReadsLinesOfBothEnds) {
  zav_test::TempFolder folder;
  folder.Write("t.txt", "one\r\ntwo\n\nlast");
  CStdioFile file(folder.Path("t.txt").c_str(), CFile::modeRead | CFile::typeText);
  std::vector<std::string> lines;
  CString line;
  while (file.ReadString(line)) lines.emplace_back(line.GetString());
  // The "\n\n" yields an empty line, which does not end the loop, and "last" counts without a line
  // end.
  EXPECT_EQ((std::vector<std::string>{"one", "two", "", "last"}), lines);
  EXPECT_TRUE(line.IsEmpty());
}

TEST(CStdioFile, BinaryModeKeepsCarriageReturns) {
  zav_test::TempFolder folder;
  folder.Write("t.txt", "a\r\nb");
  CStdioFile file(folder.Path("t.txt").c_str(), CFile::modeRead | CFile::typeBinary);
  CString line;
  ASSERT_TRUE(file.ReadString(line));
  // Only the "\n" is taken off.
  EXPECT_STREQ("a\r", line);
}

TEST(CStdioFile, FgetsFormAndPositionAfterTheLine) {
  zav_test::TempFolder folder;
  folder.Write("t.txt", "abcdef\r\nrest");
  CStdioFile file(folder.Path("t.txt").c_str(), CFile::modeRead);
  char buffer[4];
  ASSERT_NE(nullptr, file.ReadString(buffer, sizeof buffer));
  EXPECT_STREQ("abc", buffer);  // at most size - 1 bytes
  EXPECT_EQ(3u, file.GetPosition());
  char tail[16];
  ASSERT_NE(nullptr, file.ReadString(tail, sizeof tail));
  // The five bytes "def\r\n" arrive as four characters, and the file position moves past both end
  // bytes.
  EXPECT_STREQ("def\n", tail);
  char raw[8] = {};
  EXPECT_EQ(4u, file.Read(raw, sizeof raw));  // plain reads continue after the line
  EXPECT_STREQ("rest", raw);
  EXPECT_EQ(nullptr, file.ReadString(tail, sizeof tail));
}

TEST(CStdioFile, WriteStringKeepsTheBytes) {
  zav_test::TempFolder folder;
  {
    // The inner scope closes the file, so its bytes are written out before the folder reads them.
    CStdioFile file(folder.Path("w.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    file.WriteString("x\n");
    file.WriteString("y");
  }
  EXPECT_EQ("x\ny", folder.Read("w.txt"));
}

}  // namespace

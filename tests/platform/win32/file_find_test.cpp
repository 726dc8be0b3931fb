// Folder searches: wildcards that ignore case, exact names that do not, the
// dot entries, the errors of a search that finds nothing, and handles that
// are checked.
#include "platform/win32/file_find.h"

#include "tests/platform/win32/scratch_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using FileFind = zav_test::ScratchFolderTest;

// Every name a search yields, or the error of its first step.
struct Found {
  std::set<std::string> names;
  DWORD error = ERROR_SUCCESS;
};

Found Search(const std::string& pattern) {
  Found found;
  WIN32_FIND_DATAA data{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) {
    found.error = GetLastError();
    return found;
  }
  do {
    found.names.insert(data.cFileName);
  } while (FindNextFileA(search, &data));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
  EXPECT_TRUE(FindClose(search));
  return found;
}

using Names = std::set<std::string>;

}  // namespace

TEST_F(FileFind, WildcardsIgnoreCaseAndExactNamesDoNot) {
  WriteFile("a.txt");
  WriteFile("B.TXT");
  WriteFile("c.dat");
  WriteFile("noext");
  MakeFolder("sub");

  EXPECT_EQ((Names{"a.txt", "B.TXT"}), Search(Win("*.txt")).names);
  EXPECT_EQ((Names{".", "..", "a.txt", "B.TXT", "c.dat", "noext", "sub"}), Search(Win("*.*")).names);
  EXPECT_EQ((Names{".", "..", "noext", "sub"}), Search(Win("*.")).names);
  EXPECT_EQ((Names{"a.txt"}), Search(Win("a.txt")).names);
  EXPECT_EQ((Names{"B.TXT"}), Search("C:" + Win("b.*")).names);

  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Search(Win("A.TXT")).error);  // an exact name is exact
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Search(Win("*.xml")).error);
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Search(Win("sub\\")).error);  // a trailing separator
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), Search(Win("missing\\*.*")).error);
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), Search(Win("s*\\*.*")).error);
}

TEST_F(FileFind, EntriesCarryAttributesAndSizes) {
  WriteFile("five.bin", "12345");
  MakeFolder("sub");
  WIN32_FIND_DATAA data{};
  HANDLE search = FindFirstFileA(Win("five.bin").c_str(), &data);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  EXPECT_EQ(5u, data.nFileSizeLow);
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), data.dwFileAttributes);
  EXPECT_STREQ("", data.cAlternateFileName);
  FindClose(search);
  search = FindFirstFileA(Win("su?").c_str(), &data);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  EXPECT_STREQ("sub", data.cFileName);
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(search);
}

TEST_F(FileFind, DeletingWhileWalkingDoesNotDisturbTheWalk) {
  for (const char* name : {"1.tmp", "2.tmp", "3.tmp", "4.tmp"}) WriteFile(name);
  WIN32_FIND_DATAA data{};
  HANDLE search = FindFirstFileA(Win("*.tmp").c_str(), &data);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  int seen = 0;
  do {
    ++seen;
    EXPECT_EQ(0, std::remove(DiskOf(data.cFileName).c_str())) << data.cFileName;
  } while (FindNextFileA(search, &data));
  FindClose(search);
  EXPECT_EQ(4, seen);
}

TEST_F(FileFind, NamesComeBackInTheAnsiCodePage) {
  WriteFile("caf\xC3\xA9.txt");  // UTF-8 on the disk
  EXPECT_EQ((Names{"caf\xE9.txt"}), Search(Win("CAF\xC9*")).names);
  EXPECT_EQ((Names{"caf\xE9.txt"}), Search(Win() + "\\caf\xE9.txt").names);
}

TEST_F(FileFind, HandlesAreChecked) {
  WriteFile("a.txt");
  WIN32_FIND_DATAA data{};
  HANDLE search = FindFirstFileA(Win("*.txt").c_str(), &data);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  EXPECT_TRUE(FindClose(search));
  EXPECT_FALSE(FindClose(search));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_FALSE(FindNextFileA(search, &data));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

// Folder searches: wildcards that ignore case, exact names that do not, the
// dot entries, the errors of a search that finds nothing, and handles that
// are checked.
#include "platform/win32/file_find.h"

#include "platform/win32/code_page.h"
#include "platform/win32/file_system.h"

#include "tests/platform/win32/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <set>
#include <string>

namespace {

using FileFind = zav_test::ScratchFolderTest;

// Every name a search yields, or the error of its first step.
struct Found {
  std::set<std::string> names;
  DWORD error = ERROR_SUCCESS;
};

// Walks the search to its end and gathers the names in a set, so the order of the walk plays no
// part in the comparisons. A walk that starts must also end in ERROR_NO_MORE_FILES and close its
// handle, so the tests that call this check those as well. The checks are EXPECT because a failed
// ASSERT returns no value and cannot stand in a function that returns one.
Found Search(const std::string& pattern) {
  Found found;
  WIN32_FIND_DATAA data{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) {
    // Read at once, before another call can replace the last error; names stays empty in this
    // case.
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
  // "*.*" takes names without a dot too, while "*." takes just those without an extension, the dot
  // entries among them.
  EXPECT_EQ((Names{".", "..", "a.txt", "B.TXT", "c.dat", "noext", "sub"}), Search(Win("*.*")).names);
  EXPECT_EQ((Names{".", "..", "noext", "sub"}), Search(Win("*.")).names);
  EXPECT_EQ((Names{"a.txt"}), Search(Win("a.txt")).names);
  // A drive letter before the path leads to the same folder, and the lower-case "b" finds "B.TXT"
  // because the pattern holds a wildcard.
  EXPECT_EQ((Names{"B.TXT"}), Search("C:" + Win("b.*")).names);

  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Search(Win("A.TXT")).error);  // an exact name is exact
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Search(Win("*.xml")).error);
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Search(Win("sub\\")).error);  // a trailing separator
  // A missing folder and a wildcard in the folder part give different errors, even though "s*"
  // would match the existing "sub".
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
  // FILE_ATTRIBUTE_NORMAL is valid only when it stands alone, so it is compared whole; the folder
  // below is tested by its bit, since other bits may accompany that one.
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
    // The entry just returned is deleted before the next step. A name given twice would fail here,
    // as its file is already gone, and a name skipped would leave the count below 4.
    EXPECT_EQ(0, std::remove(DiskOf(data.cFileName).c_str())) << data.cFileName;
  } while (FindNextFileA(search, &data));
  FindClose(search);
  EXPECT_EQ(4, seen);
}

TEST_F(FileFind, NamesComeBackInTheAnsiCodePage) {
  WriteFile("caf\xC3\xA9.txt");  // UTF-8 on the disk
  // The letter é is C3 A9 in UTF-8 and the single byte E9 in the ANSI code page. C9 is its
  // capital, so the wildcard search must fold case outside ASCII as well.
  EXPECT_EQ((Names{"caf\xE9.txt"}), Search(Win("CAF\xC9*")).names);
  EXPECT_EQ((Names{"caf\xE9.txt"}), Search(Win() + "\\caf\xE9.txt").names);
}

TEST_F(FileFind, HandlesAreChecked) {
  WriteFile("a.txt");
  WIN32_FIND_DATAA data{};
  HANDLE search = FindFirstFileA(Win("*.txt").c_str(), &data);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  EXPECT_TRUE(FindClose(search));
  // The closed handle must be recognised as stale by both FindClose and FindNextFileA, not just by
  // the call that closed it.
  EXPECT_FALSE(FindClose(search));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_FALSE(FindNextFileA(search, &data));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

// Whatever bytes a Linux name holds, the name a search gives names its file
// again: for attributes, and for an open that reads what the file holds.
TEST_F(FileFind, EveryFoundNameNamesItsFileAgain) {
  // These names mix bytes that are not valid UTF-8, UTF-8 letters, wildcard characters and a
  // drive-like prefix. The third and fourth could collide: converted letter by letter the third
  // becomes 81 D0 9A, which is also the fourth's D0 9A behind an 81 mark, the form the question
  // mark test expects. The literal "a\x81" is split because the b after it would be read as a hex
  // digit.
  std::set<std::string> disk_names = {"a\x81" "b.clr", "x\xE9y.clr", "\xC2\x81\xC3\x90\xC5\xA1.clr",
                                      "\xD0\x9A.clr", "\xC2\x81\xC2\x81", "\xFF\xFE", "?*:<>|\"", "C:a"};
  std::mt19937 engine(1217);
  std::uniform_int_distribution<int> length(1, 48);
  // Zero is left out because it would end the C string. The loop below also redraws '/', which no
  // Linux name can hold, and '\\', which would split the path built later.
  std::uniform_int_distribution<int> byte(1, 255);
  // The set drops repeats, so the loop runs until there are 300 different names, the eight above
  // included.
  while (disk_names.size() < 300) {
    std::string name(static_cast<std::size_t>(length(engine)), '\0');
    for (char& ch : name) {
      do ch = static_cast<char>(byte(engine)); while (ch == '/' || ch == '\\');
    }
    if (name != "." && name != "..") disk_names.insert(name);
  }
  // Each file holds its own disk name, so the content read later tells which file was really
  // opened.
  for (const std::string& name : disk_names) WriteFile(name, name);

  Found found = Search(Win("*"));
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), found.error);
  found.names.erase(".");
  found.names.erase("..");
  std::set<std::string> named_again;
  for (const std::string& name : found.names) {
    const std::string path = Win() + "\\" + name;
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << name;
    const std::string disk = Zav::platform::ToDiskPath(path.c_str());
    const int file = ::open(disk.c_str(), O_RDONLY);
    EXPECT_NE(-1, file) << name;
    if (file == -1) continue;
    // Names are at most 48 bytes long, so one read into 300 bytes takes the whole content.
    std::string content(300, '\0');
    const ssize_t read = ::read(file, content.data(), content.size());
    ::close(file);
    content.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    named_again.insert(content);
  }
  // If two found names led to the same file, the other file's name would be missing from this set.
  EXPECT_EQ(disk_names, named_again);
}

// A name whose ANSI form does not fit cFileName is said, after every name
// that fits, by a failure of its own; the walk goes on past it.
TEST_F(FileFind, NamesTooLongForTheAnsiFormAreSaid) {
  std::string long_name;
  for (int i = 0; i < 70; ++i) long_name += "\xE5\x9C\xB0";  // 70 CJK letters, 210 bytes on the disk
  // The name is 214 bytes with its extension, within the 255 bytes Linux allows, so the file can
  // be made although its ANSI form does not fit cFileName.
  WriteFile(long_name + ".clr");
  WriteFile(long_name + ".dat");
  WriteFile("short.clr");

  WIN32_FIND_DATAA data{};
  HANDLE search = FindFirstFileA(Win("*.*").c_str(), &data);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  std::set<std::string> names{data.cFileName};
  while (FindNextFileA(search, &data)) names.insert(data.cFileName);
  // The loop stopped at the first name that does not fit, not at the end of the walk, so the
  // handle is still good for further steps.
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE), GetLastError());
  EXPECT_EQ((Names{".", "..", "short.clr"}), names);
  EXPECT_FALSE(FindNextFileA(search, &data));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE), GetLastError());  // the second such name
  EXPECT_FALSE(FindNextFileA(search, &data));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
  EXPECT_TRUE(FindClose(search));

  // With no fitting name to return first, FindFirstFileA itself fails with this error instead of
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE), Search(Win("*.dat")).error);
  const std::string exact = Win() + "\\" + Zav::platform::Utf8ToAnsi(long_name) + ".dat";
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE), Search(exact).error);
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(exact.c_str()));  // the file itself is reached
}

TEST_F(FileFind, QuestionMarkStandsForOneLetter) {
  WriteFile("\xD0\x96.clr");    // Ж.clr
  WriteFile("\xD0\x96\xD0\x96.clr");
  // The one letter Ж comes back as three bytes, 81 D0 96, yet a single "?" covers it; the name
  // with two such letters does not match.
  EXPECT_EQ((Names{"\x81\xD0\x96.clr"}), Search(Win("?.clr")).names);
  EXPECT_EQ((Names{"\x81\xD0\x96.clr"}), Search(Win() + "\\\x81\xD0\xB6.*").names);  // ж folds with Ж
}

// File and folder calls with Windows semantics: the refusals Windows makes
// that Linux would not (read-only files, existing targets, folders), the error
// codes, the path forms handed back, and the buffer rules.
#include "platform/win32/file_system.h"

#include "platform/win32/path_mapping.h"
#include "tests/platform/win32/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using FileSystem = zav_test::ScratchFolderTest;

// The calls' last error as a plain number, for readable expectations.
DWORD Error() { return GetLastError(); }

// Restores the current folder after a test that changes it.
class CurrentFolderGuard {
 public:
  // The current folder belongs to the whole process, so a test that left it changed would alter
  // how relative paths resolve in later tests. Declare the guard before the first change: its
  // destructor then also runs when a failed ASSERT returns early.
  CurrentFolderGuard() : saved_(std::filesystem::current_path()) {}
  ~CurrentFolderGuard() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

}  // namespace

TEST_F(FileSystem, AttributesOfFilesAndFolders) {
  WriteFile("a.txt");
  MakeFolder("sub");
  // FILE_ATTRIBUTE_NORMAL means that no other attribute is set, so the comparison is for the exact
  // value, not for one bit.
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), GetFileAttributesA(Win("a.txt").c_str()));
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), GetFileAttributesA(Win("sub").c_str()));
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), GetFileAttributesA(Win("sub\\").c_str()));
  // A drive letter in front of the rooted path must lead to the same file as the path without it.
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), GetFileAttributesA(("C:" + Win("a.txt")).c_str()));

  // The two failures differ in which part is absent: a missing last name in an existing folder
  // gives ERROR_FILE_NOT_FOUND, while a missing folder on the way there gives
  // ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Win("missing.txt").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Error());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Win("nowhere\\missing.txt").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), Error());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(""));
}

TEST_F(FileSystem, ReadOnlyAttributeIsTheOwnersWritePermission) {
  WriteFile("a.txt");
  ASSERT_TRUE(SetFileAttributesA(Win("a.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_READONLY), GetFileAttributesA(Win("a.txt").c_str()));
  struct stat info {};
  ::stat(DiskOf("a.txt").c_str(), &info);
  // Setting the attribute must clear the write bits of owner, group and others alike. Reading the
  // mode through stat checks the disk itself, apart from the call that reads the attribute back.
  EXPECT_EQ(0u, info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
  // Setting FILE_ATTRIBUTE_NORMAL is also the way to take the read-only attribute off again, which
  // later tests use to make a file deletable.
  ASSERT_TRUE(SetFileAttributesA(Win("a.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), GetFileAttributesA(Win("a.txt").c_str()));
  EXPECT_FALSE(SetFileAttributesA(Win("missing").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Error());
}

TEST_F(FileSystem, AttributeDataHoldsSizeAndTimes) {
  WriteFile("a.txt", "12345");
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExA(Win("a.txt").c_str(), GetFileExInfoStandard, &data));
  // The size is split into two 32-bit halves, so a 5-byte file has 5 in the low half and 0 in the
  // high one.
  EXPECT_EQ(5u, data.nFileSizeLow);
  EXPECT_EQ(0u, data.nFileSizeHigh);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // FILETIME counts steps of 100 ns, so dividing by 1e7 gives seconds. Converting to double before
  // subtracting lets the age come out negative when the file's time is slightly ahead of the
  // clock; the rounding this costs is a few ticks, far below the bounds tested.
  const double age = (static_cast<double>(Zav::platform::FileTimeTicks(now)) -
                      static_cast<double>(Zav::platform::FileTimeTicks(data.ftLastWriteTime))) / 1e7;
  // The two seconds of slack below zero allow for a file time and a system time that are not taken
  // from exactly the same clock reading.
  EXPECT_GE(age, -2.0);
  EXPECT_LT(age, 60.0);
  EXPECT_FALSE(GetFileAttributesExA(Win("missing").c_str(), GetFileExInfoStandard, &data));
}

TEST_F(FileSystem, DeleteRefusesReadOnlyFilesAndFolders) {
  WriteFile("a.txt");
  MakeFolder("sub");
  // On Linux, unlinking depends on the folder's permissions and not on the file's, so this refusal
  // has to come from DeleteFileA itself.
  SetFileAttributesA(Win("a.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFileA(Win("a.txt").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), Error());
  EXPECT_TRUE(Exists("a.txt"));
  SetFileAttributesA(Win("a.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFileA(Win("a.txt").c_str()));
  EXPECT_FALSE(Exists("a.txt"));

  EXPECT_FALSE(DeleteFileA(Win("sub").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), Error());
  // The file was deleted above, so the same path now gives "not found" instead of "access denied".
  EXPECT_FALSE(DeleteFileA(Win("a.txt").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Error());
}

TEST_F(FileSystem, CreateAndRemoveFolders) {
  EXPECT_TRUE(CreateDirectoryA(Win("new").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(Win("new").c_str(), nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), Error());
  // Only the last name of the path is created. Here "a" and "a\b" do not exist either, so the call
  // fails; SHCreateDirectoryExA is the one that builds the whole chain.
  EXPECT_FALSE(CreateDirectoryA(Win("a\\b\\c").c_str(), nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), Error());

  WriteFile("new/x.txt");
  EXPECT_FALSE(RemoveDirectoryA(Win("new").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), Error());
  // A file is refused with ERROR_DIRECTORY, which tells "not a folder" apart from "folder not
  // empty" and "not there".
  EXPECT_FALSE(RemoveDirectoryA(Win("new\\x.txt").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIRECTORY), Error());
  ::unlink(DiskOf("new/x.txt").c_str());
  // The folder is empty only after the unlink above. The trailing backslash must not get in the
  // way of removing it.
  EXPECT_TRUE(RemoveDirectoryA(Win("new\\").c_str()));
  EXPECT_FALSE(Exists("new"));
  EXPECT_FALSE(RemoveDirectoryA(Win("new").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Error());
}

TEST_F(FileSystem, CreateFolderTreeAsTheShellDoes) {
  // SHCreateDirectoryExA hands its error code back as the result, so these expectations compare
  // the return value and do not ask for the last error.
  EXPECT_EQ(ERROR_SUCCESS, SHCreateDirectoryExA(nullptr, Win("a\\b\\c").c_str(), nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(DiskOf("a/b/c")));
  // An existing target gives different codes by kind: ERROR_ALREADY_EXISTS for a folder,
  // ERROR_FILE_EXISTS for a file.
  EXPECT_EQ(ERROR_ALREADY_EXISTS, SHCreateDirectoryExA(nullptr, Win("a\\b").c_str(), nullptr));
  WriteFile("f");
  EXPECT_EQ(ERROR_FILE_EXISTS, SHCreateDirectoryExA(nullptr, Win("f").c_str(), nullptr));
  EXPECT_EQ(ERROR_BAD_PATHNAME, SHCreateDirectoryExA(nullptr, "relative\\folder", nullptr));
  // "f" is a file, so no folder can be made below it, although the call would create missing
  // parents.
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, SHCreateDirectoryExA(nullptr, Win("f\\below").c_str(), nullptr));
}

TEST_F(FileSystem, CopyKeepsOrRefusesTheTarget) {
  WriteFile("source.txt", "new content");
  WriteFile("target.txt", "old content");
  // The last argument says whether to fail if the target exists: TRUE protects the old content,
  // FALSE overwrites it.
  EXPECT_FALSE(CopyFileA(Win("source.txt").c_str(), Win("target.txt").c_str(), TRUE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), Error());
  EXPECT_EQ("old content", ReadFile("target.txt"));

  EXPECT_TRUE(CopyFileA(Win("source.txt").c_str(), Win("target.txt").c_str(), FALSE));
  EXPECT_EQ("new content", ReadFile("target.txt"));

  // The target stays read-only for the rest of the test; the later copies use other targets.
  SetFileAttributesA(Win("target.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(CopyFileA(Win("source.txt").c_str(), Win("target.txt").c_str(), FALSE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), Error());

  // Copying a file onto itself has to be refused before the target is opened for writing, since
  // truncating the target would also empty the source. The content check below would catch that.
  EXPECT_FALSE(CopyFileA(Win("source.txt").c_str(), Win("source.txt").c_str(), FALSE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), Error());
  EXPECT_EQ("new content", ReadFile("source.txt"));

  EXPECT_FALSE(CopyFileA(Win("missing.txt").c_str(), Win("x.txt").c_str(), FALSE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Error());
  MakeFolder("sub");
  EXPECT_FALSE(CopyFileA(Win("sub").c_str(), Win("x.txt").c_str(), FALSE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), Error());
  EXPECT_FALSE(CopyFileA(Win("source.txt").c_str(), Win("nowhere\\x.txt").c_str(), FALSE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), Error());

  // Failed copies leave nothing half-written behind.
  std::size_t entries = 0;
  // "x.txt" was the target of two refused copies, so a leftover from either would raise the count
  // to 4. The iterator does not descend into "sub", which counts as one entry.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Disk())) ++entries;
  EXPECT_EQ(3u, entries);  // source.txt, target.txt, sub
}

TEST_F(FileSystem, CopyCarriesReadOnlyAttributeAndWriteTime) {
  WriteFile("source.txt");
  // With a source two days old, a copy that merely got the current time could not pass the
  // comparison below.
  const auto old_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  std::filesystem::last_write_time(DiskOf("source.txt"), old_time);
  SetFileAttributesA(Win("source.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(CopyFileA(Win("source.txt").c_str(), Win("copy.txt").c_str(), TRUE));
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_READONLY), GetFileAttributesA(Win("copy.txt").c_str()));
  EXPECT_EQ(std::filesystem::last_write_time(DiskOf("source.txt")), std::filesystem::last_write_time(DiskOf("copy.txt")));
}

TEST_F(FileSystem, MoveKeepsOrReplacesTheTarget) {
  WriteFile("a.txt", "a");
  WriteFile("b.txt", "b");
  // A plain POSIX rename would silently replace "b.txt", so the refusal has to be made by
  // MoveFileA. Only MOVEFILE_REPLACE_EXISTING permits replacing.
  EXPECT_FALSE(MoveFileA(Win("a.txt").c_str(), Win("b.txt").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), Error());
  EXPECT_EQ("b", ReadFile("b.txt"));
  EXPECT_TRUE(MoveFileExA(Win("a.txt").c_str(), Win("b.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ("a", ReadFile("b.txt"));
  EXPECT_FALSE(Exists("a.txt"));

  WriteFile("c.txt", "c");
  SetFileAttributesA(Win("b.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  // The replace flag does not override the read-only attribute, nor does it let a file take the
  // place of a folder, as the next case shows.
  EXPECT_FALSE(MoveFileExA(Win("c.txt").c_str(), Win("b.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), Error());
  MakeFolder("sub");
  EXPECT_FALSE(MoveFileExA(Win("c.txt").c_str(), Win("sub").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), Error());

  EXPECT_TRUE(MoveFileA(Win("sub").c_str(), Win("renamed").c_str()));  // folders move too
  EXPECT_TRUE(std::filesystem::is_directory(DiskOf("renamed")));
  EXPECT_FALSE(MoveFileA(Win("missing").c_str(), Win("x").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Error());
  // "c.txt" still exists because both moves above were refused, so the null target is what makes
  // this call fail.
  EXPECT_FALSE(MoveFileExA(Win("c.txt").c_str(), nullptr, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), Error());
}

TEST_F(FileSystem, TempPathComesFromTheEnvironmentInBackslashForm) {
  // With all three variables out of the way the fallback is seen first. They are then set from the
  // weakest to the strongest, TMPDIR, TEMP, TMP, without removing the earlier ones, so each step
  // also proves which variable wins.
  SetEnv("TMP", nullptr);
  SetEnv("TEMP", nullptr);
  SetEnv("TMPDIR", nullptr);
  char buffer[MAX_PATH + 1];
  EXPECT_EQ(5u, GetTempPathA(sizeof buffer, buffer));
  EXPECT_STREQ("\\tmp\\", buffer);

  SetEnv("TMPDIR", "/var/tmp/zav");
  // The call runs before the string constructor reads the buffer, since arguments are evaluated
  // first; its result is the length without the zero.
  EXPECT_EQ(std::string("\\var\\tmp\\zav\\"), std::string(buffer, GetTempPathA(sizeof buffer, buffer)));
  // A value that already ends in a backslash must not get a second one, and its drive letter is
  // kept.
  SetEnv("TEMP", "D:\\Temp\\");
  GetTempPathA(sizeof buffer, buffer);
  EXPECT_STREQ("D:\\Temp\\", buffer);
  SetEnv("TMP", Disk().c_str());
  const std::string expected = Win() + "\\";
  EXPECT_EQ(expected.size() + 1, GetTempPathA(0, nullptr));  // size query counts the zero
  // A buffer of exactly size() characters has no room for the closing zero, so the needed size is
  // returned. One more character is enough, and then the result is the length without the zero.
  // For "\tmp\" that would be 6 needed and 5 returned.
  EXPECT_EQ(expected.size() + 1, GetTempPathA(static_cast<DWORD>(expected.size()), buffer));
  EXPECT_EQ(expected.size(), GetTempPathA(static_cast<DWORD>(expected.size() + 1), buffer));
  EXPECT_EQ(expected, std::string(buffer));
}

TEST_F(FileSystem, TempFileNamesAreReservedAndUnique) {
  char first[MAX_PATH], second[MAX_PATH];
  // Only the first three characters of the prefix are used, so "zavtest" gives a name that starts
  // with "zav".
  const UINT one = GetTempFileNameA(Win().c_str(), "zavtest", 0, first);
  const UINT two = GetTempFileNameA((Win() + "\\").c_str(), "zav", 0, second);
  ASSERT_NE(0u, one);
  ASSERT_NE(0u, two);
  EXPECT_STRNE(first, second);
  char hex[8];
  // The returned number is the one in the file name, written as upper-case hex without leading
  // zeros.
  std::snprintf(hex, sizeof hex, "%X", one);
  EXPECT_EQ(Win() + "\\zav" + hex + ".tmp", std::string(first));
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), GetFileAttributesA(first));  // created, empty

  char formed[MAX_PATH];
  // Only the low 16 bits of a given number count: 0x51234 becomes 0x1234, both in the result and
  // in the name.
  EXPECT_EQ(0x1234u, GetTempFileNameA(Win().c_str(), "ab", 0x51234, formed));
  EXPECT_EQ(Win() + "\\ab1234.tmp", std::string(formed));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(formed));  // a given number creates nothing

  EXPECT_EQ(0u, GetTempFileNameA(Win("missing").c_str(), "zav", 0, formed));
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIRECTORY), Error());
}

TEST_F(FileSystem, CurrentFolderInBackslashForm) {
  CurrentFolderGuard guard;
  MakeFolder("sub");
  ASSERT_TRUE(SetCurrentDirectoryA(Win("sub").c_str()));
  char buffer[MAX_PATH * 4];
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  EXPECT_EQ(Win("sub"), std::string(buffer, length));
  // A size query and a buffer one character short both give the length plus one for the zero,
  // while success gives the length alone.
  EXPECT_EQ(length + 1, GetCurrentDirectoryA(0, nullptr));
  EXPECT_EQ(length + 1, GetCurrentDirectoryA(length, buffer));

  EXPECT_FALSE(SetCurrentDirectoryA(Win("missing").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Error());
  WriteFile("file");
  EXPECT_FALSE(SetCurrentDirectoryA(Win("file").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIRECTORY), Error());
}

TEST_F(FileSystem, FullPathNamesAreResolvedAsText) {
  CurrentFolderGuard guard;
  // The relative cases below are resolved against the current folder, so it is set to the scratch
  // folder to make their results predictable.
  ASSERT_TRUE(SetCurrentDirectoryA(Win().c_str()));
  struct Case {
    const char* path;
    std::string full;
  };
  // The cases rest on three rules. A ".." at the root has nothing to remove, so the third one in
  // "\x\y\..\..\..\z" is dropped and "\z" remains. In a network path, server and share stay in
  // place as the root. "C:x.txt" has no backslash after the drive, so it is relative to the
  // current folder. The names need not exist on disk.
  const Case cases[] = {
      {"C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
      {"C:/a/b/", "C:\\a\\b\\"},
      {"\\x\\y\\..\\..\\..\\z", "\\z"},
      {"\\\\server\\share\\a\\..\\b", "\\\\server\\share\\b"},
      {"a\\b.txt", Win("a\\b.txt")},
      {"..\\up.txt", Win().substr(0, Win().find_last_of('\\')) + "\\up.txt"},
      {"C:x.txt", Win("x.txt")},
      {"\\missing\\is\\fine", "\\missing\\is\\fine"},
  };
  for (const auto& c : cases) {
    char buffer[MAX_PATH * 4];
    char* file_part = nullptr;
    const DWORD length = GetFullPathNameA(c.path, sizeof buffer, buffer, &file_part);
    EXPECT_EQ(c.full, std::string(buffer, length)) << c.path;
    // A path that ends in a backslash names a folder and has no file part, so the pointer must be
    // null; otherwise it must lead to the last name.
    if (c.full.back() == '\\') {
      EXPECT_EQ(nullptr, file_part) << c.path;
    } else {
      ASSERT_NE(nullptr, file_part) << c.path;
      EXPECT_EQ(c.full.substr(c.full.find_last_of('\\') + 1), std::string(file_part)) << c.path;
    }
  }
  char small[4];
  // The full path has 8 characters, so with the zero 9 are needed, and a buffer of 4 gets that
  // number back instead of a path.
  EXPECT_EQ(9u, GetFullPathNameA("C:\\a\\b\\c", sizeof small, small, nullptr));
  EXPECT_EQ(0u, GetFullPathNameA("", sizeof small, small, nullptr));
}

TEST_F(FileSystem, ExistenceAndLongNames) {
  WriteFile("a.txt");
  EXPECT_TRUE(PathFileExistsA(Win("a.txt").c_str()));
  EXPECT_TRUE(PathFileExistsA(Win().c_str()));
  EXPECT_FALSE(PathFileExistsA(Win("A.TXT").c_str()));  // exact names are case-sensitive
  EXPECT_FALSE(PathFileExistsA(nullptr));

  char buffer[MAX_PATH * 4];
  const std::string path = Win("a.txt");
  // The file has no separate long and short name here, so both calls return the path unchanged,
  // with its length not counting the zero.
  EXPECT_EQ(path.size(), GetLongPathNameA(path.c_str(), buffer, sizeof buffer));
  EXPECT_EQ(path, std::string(buffer));
  std::strcpy(buffer, path.c_str());
  // Input and output are the same buffer, so the call must not overwrite the path before it has
  // finished reading it.
  EXPECT_EQ(path.size(), GetShortPathNameA(buffer, buffer, sizeof buffer));  // in place
  EXPECT_EQ(path, std::string(buffer));
  EXPECT_EQ(0u, GetLongPathNameA(Win("missing").c_str(), buffer, sizeof buffer));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Error());
}

TEST_F(FileSystem, DiskSpaceOfAFolder) {
  ULARGE_INTEGER free_to_caller{}, total{}, total_free{};
  ASSERT_TRUE(GetDiskFreeSpaceExA(Win().c_str(), &free_to_caller, &total, &total_free));
  EXPECT_GT(total.QuadPart, 0u);
  // The space open to the caller can be smaller than the total free space, for example because of
  // blocks reserved for the administrator, so only the order of the values is tested.
  EXPECT_LE(free_to_caller.QuadPart, total_free.QuadPart);
  EXPECT_LE(total_free.QuadPart, total.QuadPart);
  // A null folder stands for the current one, and outputs the caller does not want may be null.
  EXPECT_TRUE(GetDiskFreeSpaceExA(nullptr, nullptr, &total, nullptr));
  WriteFile("a.txt");
  EXPECT_FALSE(GetDiskFreeSpaceExA(Win("a.txt").c_str(), &free_to_caller, nullptr, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIRECTORY), Error());
}

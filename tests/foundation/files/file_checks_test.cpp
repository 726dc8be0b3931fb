// Existence and access tests on a real temporary tree: folder and pattern
// searches that never move the current directory, the probe of a folder's
// write access, opens that fail quietly or loudly, and creating a file's
// folders only for the test.
#include "foundation/files/file_checks.h"

#include "foundation/files/folder_operations.h"
#include "platform/mfc/file.h"
#include "platform/win32/file_access_check.h"
#include "platform/win32/file_system.h"
#include "tests/foundation/files/files_test_tree.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <string>

namespace {

using zav_test::WindowsTree;

std::string CurrentFolder() {
  char buffer[4096] = {};
  GetCurrentDirectoryA(sizeof buffer, buffer);
  return buffer;
}

TEST(FileChecks, FileExistsForNamesPatternsAndFolders) {
  WindowsTree tree;
  tree.File("data\\a.xml", "x");
  tree.File("data\\b.TXT");
  tree.Folder("empty");
  const CString data = tree.Path("data");
  const std::string before = CurrentFolder();

  struct Case {
    CString pattern;
    bool has_pattern;
    CString folder;
    bool has_folder;
    bool found;
  };
  const Case cases[] = {
      {data, true, {}, false, true},                          // a folder by its path
      {data + "\\", true, {}, false, false},                  // ... but not with a trailing backslash
      {data + "\\*.xml", true, {}, false, true},
      {data + "\\*.XML", true, {}, false, true},              // wildcards ignore case
      {data + "\\*.txt", true, {}, false, true},
      {data + "\\*.dat", true, {}, false, false},
      {data + "\\A.xml", true, {}, false, false},             // an exact name keeps its case
      {"*.xml", true, data, true, true},                      // folder + "\" + pattern
      {"a.xml", true, data, true, true},
      {"*.dat", true, data, true, false},
      {{}, false, data, true, true},                          // any entry at all
      {{}, false, tree.Path("empty"), true, false},
      {"*.xml", true, tree.Path("missing"), true, false},
      {data + "\\a.xml", true, tree.Path("empty"), true, true},  // a complete pattern ignores the folder
      {{}, false, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern.GetString()) + " in " + c.folder.GetString());
    EXPECT_EQ(c.found, FileExists(c.has_pattern ? c.pattern.GetString() : nullptr,
                                  c.has_folder ? c.folder.GetString() : nullptr));
  }
  EXPECT_EQ(before, CurrentFolder());
}

TEST(FileChecks, FileExistsLeavesTheCallersFinderOnTheMatch) {
  WindowsTree tree;
  tree.File("data\\only.xml");
  CFileFind finder;
  ASSERT_TRUE(FileExists("*.xml", tree.Path("data"), &finder));
  finder.FindNextFile();
  EXPECT_EQ(CString("only.xml"), finder.GetFileName());

  CFileFind unused;
  EXPECT_FALSE(FileExists(tree.Path("data\\only.xml"), nullptr, &unused));  // pattern + finder, no folder
}

TEST(FileChecks, IsDirectory) {
  WindowsTree tree;
  tree.File("file.txt");
  EXPECT_TRUE(IsDirectory(tree.Root()));
  EXPECT_TRUE(IsDirectory(tree.Root() + "\\"));
  EXPECT_FALSE(IsDirectory(tree.Path("file.txt")));
  EXPECT_FALSE(IsDirectory(tree.Path("missing")));
  EXPECT_FALSE(IsDirectory(nullptr));
}

TEST(FileChecks, IsFolderReadOnlyProbesWithAFreshFileAndLeavesNothing) {
  WindowsTree tree;
  tree.File("~1BBC170.tmp", "keep me");  // the name a fixed probe would have truncated
  EXPECT_FALSE(IsFolderReadOnly(tree.Root()));
  EXPECT_EQ("keep me", tree.Read("~1BBC170.tmp"));
  int entries = 0;
  for (boost::filesystem::directory_iterator it(tree.Temp().path()), end; it != end; ++it) ++entries;
  EXPECT_EQ(1, entries);  // the probe is gone again

  EXPECT_TRUE(IsFolderReadOnly(nullptr));
  EXPECT_TRUE(IsFolderReadOnly(tree.Path("missing")));
}

TEST(FileChecks, CanOpenFileFailsQuietlyOnlyForAccessAndSharing) {
  WindowsTree tree;
  tree.File("file.txt", "abc");
  tree.File("locked.txt", "abc");
  tree.File("readonly.txt", "abc");
  ASSERT_TRUE(SetReadOnly(tree.Path("readonly.txt"), true));

  EXPECT_TRUE(CanOpenFile(tree.Path("file.txt"), CFile::modeRead));
  EXPECT_TRUE(CanOpenFile(tree.Path("file.txt"), CFile::modeReadWrite | CFile::shareExclusive));
  EXPECT_FALSE(CanOpenFile(tree.Path("readonly.txt"), CFile::modeWrite));  // access denied
  {
    CFile holder(tree.Path("locked.txt"), CFile::modeRead | CFile::shareExclusive);
    EXPECT_FALSE(CanOpenFile(tree.Path("locked.txt"), CFile::modeRead | CFile::shareDenyNone));  // sharing
  }
  EXPECT_TRUE(CanOpenFile(tree.Path("locked.txt"), CFile::modeRead | CFile::shareDenyNone));
  EXPECT_FALSE(CanOpenFile(nullptr, CFile::modeRead));

  try {
    CanOpenFile(tree.Path("missing.txt"), CFile::modeRead);
    FAIL() << "a missing file must be passed on";
  } catch (CFileException* error) {
    EXPECT_EQ(CFileException::fileNotFound, error->m_cause);
    error->Delete();
  }
  SetReadOnly(tree.Path("readonly.txt"), false);
}

TEST(FileChecks, HasFileAccessMapsTheGenericBitsInPlace) {
  WindowsTree tree;
  tree.File("file.txt");
  DWORD mask = GENERIC_READ | GENERIC_WRITE;
  EXPECT_TRUE(HasFileAccess(tree.Path("file.txt"), mask));
  EXPECT_EQ(FILE_GENERIC_READ | FILE_GENERIC_WRITE, mask);

  DWORD specific = FILE_READ_DATA;
  EXPECT_TRUE(HasFileAccess(tree.Root(), specific));
  EXPECT_EQ(static_cast<DWORD>(FILE_READ_DATA), specific);

  DWORD read = GENERIC_READ;
  EXPECT_FALSE(HasFileAccess(tree.Path("missing.txt"), read));
  EXPECT_FALSE(HasFileAccess(nullptr, read));
}

TEST(FileChecks, CanCreateFileLeavesNoFolderBehind) {
  WindowsTree tree;
  tree.File("existing.txt", "abc");
  EXPECT_TRUE(CanCreateFile(tree.Path("new\\deeper\\deepest\\file.txt")));
  EXPECT_FALSE(tree.Exists("new"));
  EXPECT_TRUE(CanCreateFile(tree.Path("file.txt")));
  EXPECT_FALSE(tree.Exists("file.txt"));
  EXPECT_TRUE(CanCreateFile(tree.Path("existing.txt")));
  EXPECT_EQ("abc", tree.Read("existing.txt"));

  // A file where a folder is needed: the folders made before are removed.
  tree.File("blocker");
  EXPECT_FALSE(CanCreateFile(tree.Path("blocker\\sub\\file.txt")));
  EXPECT_FALSE(CanCreateFile(tree.Path("made\\blocked\\x")) && tree.Exists("made"));
  EXPECT_FALSE(tree.Exists("made"));

  // A top folder that is missing: the walk ends at a text without a backslash.
  EXPECT_FALSE(CanCreateFile("\\zav-no-such-top-folder\\sub\\file.txt"));
  EXPECT_FALSE(boost::filesystem::exists("/zav-no-such-top-folder"));
  EXPECT_FALSE(CanCreateFile(nullptr));
}

TEST(FileChecks, GetFileLength) {
  WindowsTree tree;
  tree.File("empty.txt");
  tree.File("five.txt", "12345");
  EXPECT_EQ(-1, GetFileLength(tree.Path("missing.txt")));
  EXPECT_EQ(0, GetFileLength(tree.Path("empty.txt")));
  EXPECT_EQ(5, GetFileLength(tree.Path("five.txt")));
  EXPECT_EQ(-1, GetFileLength(tree.Root()));
  EXPECT_EQ(-1, GetFileLength(nullptr));
  CFile open_file(tree.Path("five.txt"), CFile::modeReadWrite | CFile::shareExclusive);
  EXPECT_EQ(5, GetFileLength(tree.Path("five.txt")));  // an open file can be measured
}

}  // namespace

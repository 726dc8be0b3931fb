// Standard folders with their Windows variables pointed at a test tree, the
// temporary folder and the current folder.
#include "foundation/files/standard_folders.h"

#include "foundation/files/file_checks.h"
#include "platform/win32/special_folders.h"
#include "tests/foundation/files/files_test_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include "tests/support/cstring_text.h"

namespace {

using zav_test::WindowsTree;
using zav_test::S;

// Sets an environment variable for one test and restores it afterwards.
class ScopedVariable {
 public:
  // Keeps only the pointer to the name, so the text must outlive the object; the tests pass string
  // literals.
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    // The old value is copied into a string before setenv, because the pointer from getenv may not
    // survive a change to the environment.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    // An empty optional means the variable did not exist, which is not the same as existing with
    // empty text, so it is removed again rather than set to "".
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(StandardFolders, SpecialFolderPathJoinsAndCreates) {
  WindowsTree tree;
  tree.Folder("local");
  // Declared after the tree and so destroyed before it: the variable is put back while the tree
  // still stands.
  ScopedVariable local("LOCALAPPDATA", tree.Path("local").GetString());

  CString path;
  EXPECT_TRUE(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA, "", path, false));
  EXPECT_EQ(S(tree.Path("local")), S(path));
  // Even when the result is false the joined path is handed back, as the next line checks.
  EXPECT_FALSE(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA, "ZAV\\Logs", path, false));  // missing, not made
  EXPECT_EQ(S(tree.Path("local\\ZAV\\Logs")), S(path));
  EXPECT_FALSE(IsDirectory(path));
  // The leading backslash changes nothing: the same path comes out as without it, with a single
  // separator. This time the missing folders are made.
  EXPECT_TRUE(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA, "\\ZAV\\Logs", path, true));
  EXPECT_EQ(S(tree.Path("local\\ZAV\\Logs")), S(path));
  EXPECT_TRUE(IsDirectory(path));
  EXPECT_FALSE(GetSpecialFolderPath(0x7F, "x", path, false));  // a folder the shell does not know
}

TEST(StandardFolders, LocalAppDataWithTheMakersFolder) {
  WindowsTree tree;
  tree.Folder("local");
  ScopedVariable local("LOCALAPPDATA", tree.Path("local").GetString());
  // With false the bare base folder comes back and nothing is made; with true ZAV is appended and
  // created.
  EXPECT_EQ(S(tree.Path("local")), S(GetLocalAppDataFolder(false)));
  EXPECT_FALSE(tree.Exists("local\\ZAV"));
  EXPECT_EQ(S(tree.Path("local\\ZAV")), S(GetLocalAppDataFolder(true)));
  EXPECT_TRUE(IsDirectory(tree.Path("local\\ZAV")));
  EXPECT_EQ(S(tree.Path("local\\ZAV")), S(GetLocalAppDataFolder(true)));  // already there
}

TEST(StandardFolders, DocumentsAndCommonFiles) {
  WindowsTree tree;
  ScopedVariable profile("USERPROFILE", tree.Root().GetString());
  ScopedVariable common("CommonProgramFiles", tree.Path("Common Files").GetString());
  // The test makes neither folder, so these two calls are checked for the path they build from the
  // variable, not for a folder on disk.
  EXPECT_EQ(S(tree.Path("Documents")), S(GetDocumentsFolder()));
  EXPECT_EQ(S(tree.Path("Common Files")), S(GetCommonFilesFolder()));
}

TEST(StandardFolders, TemporaryFolderEndsInABackslash) {
  WindowsTree tree;
  ScopedVariable tmp("TMP", tree.Root().GetString());
  EXPECT_EQ(S(tree.Root()) + "\\", S(GetTempFolder()));
}

TEST(StandardFolders, CurrentFolder) {
  WindowsTree tree;
  // The current folder belongs to the whole process, so it is kept here and set back at the end;
  // an empty one could not be restored, hence the ASSERT.
  const CString before = GetCurrentFolder(false);
  ASSERT_FALSE(before.IsEmpty());
  SetCurrentFolder(tree.Root());
  EXPECT_EQ(S(tree.Root()), S(GetCurrentFolder(false)));
  EXPECT_EQ(S(tree.Root()) + "\\", S(GetCurrentFolder(true)));
  SetCurrentFolder(nullptr);  // ignored
  EXPECT_EQ(S(tree.Root()), S(GetCurrentFolder(false)));
  SetCurrentFolder(tree.Path("missing"));  // a failure is ignored
  EXPECT_EQ(S(tree.Root()), S(GetCurrentFolder(false)));
  SetCurrentFolder(before);
  EXPECT_EQ(S(before), S(GetCurrentFolder(false)));
}

}  // namespace

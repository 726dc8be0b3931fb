// Folder trees, copies, emptying, the recycle bin, unique names and the
// read-only attribute on real temporary trees. Running as root lifts every
// permission, so failures are provoked by what the platform refuses to
// anyone: a folder where a file must go, a file where a folder must go, and
// files with the read-only attribute.
#include "foundation/files/folder_operations.h"

#include "foundation/files/file_checks.h"
#include "platform/mfc/file_find.h"
#include "platform/win32/file_system.h"
#include "platform/win32/message_box.h"
#include "tests/foundation/files/files_test_tree.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <string>
#include <vector>
#include "tests/support/cstring_text.h"

namespace {

using zav_test::WindowsTree;
using zav_test::S;

// Runs the folder functions on real files in a new WindowsTree per test and judges them by their
// result and by what is on the disk afterwards. CopyFolderTest builds a source tree and makes
// chosen copies fail by placing a folder where the file must go. RecycleBin points XDG_DATA_HOME
// into the tree before each test and restores it afterwards, and its tests answer the question to
// the user through a message box hook. The other tests cover creating and emptying folders, unique
// names and file attributes.
TEST(FolderOperations, CreateFolderTree) {
  WindowsTree tree;
  tree.File("file");
  EXPECT_TRUE(CreateFolderTree(tree.Root()));                       // exists already
  EXPECT_TRUE(CreateFolderTree(tree.Path("a\\b\\c")));
  EXPECT_TRUE(IsDirectory(tree.Path("a\\b\\c")));
  EXPECT_TRUE(CreateFolderTree(tree.Path("t\\u\\")));                // a trailing backslash
  EXPECT_TRUE(IsDirectory(tree.Path("t\\u")));
  EXPECT_FALSE(CreateFolderTree(tree.Path("file\\sub")));            // a file in the way
  EXPECT_FALSE(CreateFolderTree("zav-relative-folder\\sub"));        // no drive, not rooted
  // Looks in the working directory, where a relative path would have ended up.
  EXPECT_FALSE(boost::filesystem::exists("zav-relative-folder"));
  // Root() begins with one backslash, so one more turns the path into "\\tmp\...", which reads as
  // a server and a share.
  EXPECT_FALSE(CreateFolderTree(CString("\\") + tree.Path("unc\\x")));  // UNC needs the UNC form
  // Linux treats the doubled slash like a single one, so a folder made by mistake would appear
  // here in the tree.
  EXPECT_FALSE(tree.Exists("unc"));
  EXPECT_FALSE(CreateFolderTree(nullptr));
}

TEST(FolderOperations, CreateFolderTreeUncNeedsAnExistingServerAndShare) {
  WindowsTree tree;
  // "\tmp\zav-test-..." read as "\\tmp\zav-test-...": server "tmp", share the
  // test folder, which Linux finds at the same place.
  const CString unc = CString("\\") + tree.Root();
  EXPECT_TRUE(CreateFolderTreeUnc(unc + "\\x\\y"));
  EXPECT_TRUE(IsDirectory(tree.Path("x\\y")));
  EXPECT_FALSE(CreateFolderTreeUnc("\\\\zav-no-server\\share\\x"));
  // The missing server must not be created as a plain folder at the root of the disk.
  EXPECT_FALSE(boost::filesystem::exists("/zav-no-server"));
  EXPECT_FALSE(CreateFolderTreeUnc("\\\\server-only"));
  EXPECT_TRUE(CreateFolderTreeUnc(tree.Path("drive\\form")));  // rooted paths still work
}

class CopyFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each file holds its own name without the extension, so reading a copy shows which file
    // arrived. The bad files are ordinary ones until a test blocks their place in the target.
    tree.File("source\\a.txt", "a");
    tree.File("source\\bad.txt", "bad");
    tree.File("source\\z.txt", "z");
    tree.File("source\\sub\\c.txt", "c");
    tree.File("source\\sub\\bad1.txt", "bad1");
    tree.Folder("target");
  }
  // A folder in the target where a file of that name must go: no one may
  // overwrite it, so that copy fails.
  void Block(const std::string& relative) { tree.Folder("target\\" + relative); }

  // The source folder's entries in the order a search gives them.
  std::vector<std::string> SourceOrder(const std::string& relative) const {
    std::vector<std::string> names;
    CFileFind finder;
    // FindNextFile loads the current entry and returns whether another one follows. The name may
    // therefore be read only after that call, and the last entry is still handled in the pass
    // where it returns FALSE.
    for (BOOL more = finder.FindFile(tree.Path(relative + "\\*.*")); more;) {
      more = finder.FindNextFile();
      // The search also gives "." and "..", which are not entries to copy.
      if (!finder.IsDots()) names.emplace_back(finder.GetFileName().GetString());
    }
    return names;
  }

  WindowsTree tree;
};

TEST_F(CopyFolderTest, CopiesEverythingWhenNothingFails) {
  EXPECT_TRUE(CopyFolder(tree.Path("source"), tree.Path("target"), true));
  EXPECT_EQ("a", tree.Read("target\\a.txt"));
  EXPECT_EQ("c", tree.Read("target\\sub\\c.txt"));
  EXPECT_EQ("bad1", tree.Read("target\\sub\\bad1.txt"));
}

TEST_F(CopyFolderTest, WithoutRecursionFoldersAreSkipped) {
  // Leaving out a subfolder is no failure, so the result stays true.
  EXPECT_TRUE(CopyFolder(tree.Path("source"), tree.Path("target"), false));
  EXPECT_EQ("z", tree.Read("target\\z.txt"));
  EXPECT_FALSE(tree.Exists("target\\sub"));
}

TEST_F(CopyFolderTest, StopAtFirstFailureEndsTheLevelAndEveryLevelAbove) {
  // The failure lies one level down, so the test can see whether it also ends the level above.
  Block("sub\\bad1.txt");
  CString failed;
  EXPECT_FALSE(CopyFolder(tree.Path("source"), tree.Path("target"), true, true, failed));
  // The name given back is that of the source file, not of the blocked target.
  EXPECT_EQ(S(tree.Path("source\\sub\\bad1.txt")), S(failed));

  // What was copied follows the search order: everything before the failure,
  // nothing after it at its level or above.
  const std::vector<std::string> top = SourceOrder("source");
  // A disk promises no order of entries, so the expected result is worked out from the order the
  // search really gives. This relies on CopyFolder meeting the entries in that same order.
  const std::vector<std::string> sub = SourceOrder("source\\sub");
  // Turns true at the blocked file. If the order is c.txt, bad1.txt, then c.txt must be there; if
  // it is the other way round, c.txt must be missing.
  bool after = false;
  for (const std::string& name : sub) {
    if (name == "bad1.txt") {
      after = true;
      continue;
    }
    EXPECT_EQ(!after, tree.Exists("target\\sub\\" + name)) << name;
  }
  // The same check one level up, where the folder sub stands for the failure. bad.txt is not
  // blocked here and follows the rule like any other file.
  after = false;
  for (const std::string& name : top) {
    if (name == "sub") {
      after = true;
      continue;
    }
    EXPECT_EQ(!after, tree.Exists("target\\" + name)) << name;
  }
}

TEST_F(CopyFolderTest, WithoutTheStopFlagEveryOtherEntryIsCopied) {
  // One blocked file on each level, so both levels have to go on after a failure of their own.
  Block("bad.txt");
  Block("sub\\bad1.txt");
  CString failed;
  EXPECT_FALSE(CopyFolder(tree.Path("source"), tree.Path("target"), true, false, failed));
  EXPECT_EQ("a", tree.Read("target\\a.txt"));
  EXPECT_EQ("z", tree.Read("target\\z.txt"));
  EXPECT_EQ("c", tree.Read("target\\sub\\c.txt"));
  // Whatever the order, the level below writes its failure last or alone.
  EXPECT_EQ(S(tree.Path("source\\sub\\bad1.txt")), S(failed));
}

TEST_F(CopyFolderTest, AFolderThatCannotBeMadeIsNamed) {
  tree.File("target\\sub", "a file where the folder must go");
  CString failed;
  EXPECT_FALSE(CopyFolder(tree.Path("source"), tree.Path("target"), true, true, failed));
  EXPECT_EQ(S(tree.Path("source\\sub")), S(failed));
}

TEST(FolderOperations, EmptyFolderKeepsWhatCannotBeDeletedAndNeverFollowsLinks) {
  WindowsTree tree;
  tree.File("folder\\a.txt");
  tree.File("folder\\sub\\b.txt");
  tree.File("folder\\sub\\deeper\\c.txt");
  tree.File("folder\\keep\\locked.txt");
  tree.File("outside\\precious.txt", "precious");
  // The read-only attribute stops the deletion, and the folder keep then stays because it is not
  // empty. Without the attribute the checks below would mean nothing, hence the ASSERT.
  ASSERT_TRUE(SetReadOnly(tree.Path("folder\\keep\\locked.txt"), true));
  // A link to a folder outside. Emptying must remove the link itself and leave the files behind it
  // alone.
  boost::filesystem::create_directory_symlink(tree.Disk("outside"), tree.Disk("folder\\link"));

  // Called with a trailing backslash here and without one further down; both forms must work.
  EmptyFolder(tree.Path("folder") + "\\");
  EXPECT_TRUE(IsDirectory(tree.Path("folder")));
  EXPECT_FALSE(tree.Exists("folder\\a.txt"));
  EXPECT_FALSE(tree.Exists("folder\\sub"));
  EXPECT_TRUE(tree.Exists("folder\\keep\\locked.txt"));
  // Exists looks at the link itself and not at its target, so false means that the link is gone.
  EXPECT_FALSE(tree.Exists("folder\\link"));
  EXPECT_EQ("precious", tree.Read("outside\\precious.txt"));

  // Once the attribute is off, a second call can remove what the first had to leave.
  SetReadOnly(tree.Path("folder\\keep\\locked.txt"), false);
  EmptyFolder(tree.Path("folder"));
  EXPECT_FALSE(tree.Exists("folder\\keep"));
  EmptyFolder(nullptr);
}

class RecycleBin : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Remembers whether the variable was set at all, because an empty value and a missing one are
    // restored differently.
    had_old_ = old != nullptr;
    // Copied at once, since the setenv below may invalidate the pointer from getenv.
    if (had_old_) old_ = old;
    // Sends the trash into the temporary tree, so the tests never touch the user's own.
    setenv("XDG_DATA_HOME", tree.Disk("xdg").c_str(), 1);
    // Boxes recorded by earlier tests would spoil the check that no question was asked.
    Zav::platform::clear_recorded_message_boxes();
  }
  void TearDown() override {
    // A hook may hold references to locals of the test that has just ended, so it must not outlive
    // it.
    Zav::platform::set_message_box_hook({});
    if (had_old_) {
      setenv("XDG_DATA_HOME", old_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }

  WindowsTree tree;
  bool had_old_ = false;
  std::string old_;
};

TEST_F(RecycleBin, MovesFilesAndFoldersIntoTheTrashWithTheirRecord) {
  tree.File("work\\old.txt", "old");
  tree.File("work\\folder\\x.txt", "x");
  EXPECT_TRUE(MoveToRecycleBin(tree.Path("work\\old.txt"), nullptr));
  EXPECT_FALSE(tree.Exists("work\\old.txt"));
  EXPECT_EQ("old", tree.Read("xdg\\Trash\\files\\old.txt"));
  const std::string record = tree.Read("xdg\\Trash\\info\\old.txt.trashinfo");
  // The record holds the original path in disk form. The line break at the end makes sure that the
  // path is complete and not just the start of a longer one.
  EXPECT_NE(std::string::npos, record.find("[Trash Info]\nPath=" + tree.Disk("work\\old.txt").string() + "\n"))
      << record;
  EXPECT_NE(std::string::npos, record.find("DeletionDate=")) << record;

  tree.File("work\\old.txt", "second");  // the same name again gets its own entry
  EXPECT_TRUE(MoveToRecycleBin(tree.Path("work\\old.txt"), nullptr));
  // The first old.txt keeps its place in the trash, and the newcomer gets a number after its whole
  // name.
  EXPECT_EQ("second", tree.Read("xdg\\Trash\\files\\old.txt.2"));

  EXPECT_TRUE(MoveToRecycleBin(tree.Path("work\\folder"), nullptr));
  EXPECT_EQ("x", tree.Read("xdg\\Trash\\files\\folder\\x.txt"));
  EXPECT_TRUE(Zav::platform::recorded_message_boxes().empty());  // no owner: no question
}

TEST_F(RecycleBin, AsksWhenAnOwnerIsGivenAndADeclineCountsAsDone) {
  tree.File("work\\a.txt");
  int asked = 0;
  Zav::platform::set_message_box_hook([&](HWND, const char*, const char*, UINT) {
    ++asked;
    return IDNO;
  });
  // A made-up value; what matters is that it is not null, because an owner is what brings up the
  // question.
  HWND owner = reinterpret_cast<HWND>(0x1234);
  // The result is true although the file stays, so a caller cannot tell from it whether the item
  // was moved.
  EXPECT_TRUE(MoveToRecycleBin(tree.Path("work\\a.txt"), owner));
  EXPECT_EQ(1, asked);
  EXPECT_TRUE(tree.Exists("work\\a.txt"));

  Zav::platform::set_message_box_hook([&](HWND, const char*, const char*, UINT) { return IDYES; });
  EXPECT_TRUE(MoveToRecycleBin(tree.Path("work\\a.txt"), owner));
  EXPECT_FALSE(tree.Exists("work\\a.txt"));
}

TEST_F(RecycleBin, RefusesLongPathsAndMissingItems) {
  // Longer than the 260 characters of MAX_PATH by itself, however short the temporary folder's
  // path is.
  const std::string long_name(300, 'n');
  // The folder exists, so the second call below fails because of the missing file alone.
  tree.Folder("work");
  EXPECT_FALSE(MoveToRecycleBin(tree.Path("work\\" + long_name), nullptr));
  EXPECT_FALSE(MoveToRecycleBin(tree.Path("work\\missing.txt"), nullptr));
  EXPECT_FALSE(MoveToRecycleBin(nullptr, nullptr));
}

TEST(FolderOperations, MakeUniqueFileName) {
  WindowsTree tree;
  tree.File("report.txt");
  tree.File("report (1).txt");
  EXPECT_EQ("report (2).txt", S(MakeUniqueFileName(tree.Root(), "report", "txt", false)));
  // Gives number 2 again, since the call before only worked out a name and created nothing. The
  // last argument chooses between the bare name and the full path.
  EXPECT_EQ(S(tree.Path("report (2).txt")), S(MakeUniqueFileName(tree.Root(), "report", "txt", true)));
  EXPECT_EQ("other.txt", S(MakeUniqueFileName(tree.Root(), "other", "txt", false)));
  tree.Folder("log.dat");  // a folder takes the name too
  EXPECT_EQ("log (1).dat", S(MakeUniqueFileName(tree.Root(), "log", "dat", false)));
}

TEST(FolderOperations, ReadOnlyAndOtherAttributes) {
  WindowsTree tree;
  tree.File("file.txt");
  const CString file = tree.Path("file.txt");
  EXPECT_TRUE(SetReadOnly(file, true));
  EXPECT_NE(0u, GetFileAttributesA(file) & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(SetReadOnly(file, true));  // already so
  EXPECT_TRUE(SetReadOnly(file, false));
  EXPECT_EQ(0u, GetFileAttributesA(file) & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(SetReadOnly(tree.Path("missing"), true));
  EXPECT_FALSE(SetReadOnly(nullptr, true));

  // True means that something was really cleared, so a file without the attribute gives false.
  EXPECT_FALSE(ClearFileAttributes(file, FILE_ATTRIBUTE_READONLY));  // nothing to clear
  ASSERT_TRUE(SetReadOnly(file, true));
  // One of the given attributes is enough; the file was never hidden.
  EXPECT_TRUE(ClearFileAttributes(file, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(0u, GetFileAttributesA(file) & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(ClearFileAttributes(tree.Path("missing"), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(ClearFileAttributes(nullptr, FILE_ATTRIBUTE_READONLY));
}

}  // namespace

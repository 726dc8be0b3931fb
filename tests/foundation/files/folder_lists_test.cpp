// Folder lists of the standard layout over a temporary tree that stands in for
// the common documents and the current folder.
#include "foundation/files/folder_lists.h"

#include "tests/foundation/files/standard_layout_tree.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zav_test::StandardLayoutTree;

// Pins what the standard folder lists contain and what they yield on disk. The first test compares
// each list's folder ids and patterns with a fixed table. The later ones put files into a
// StandardLayoutTree and call the collecting functions with the list number.
// GetExistingListFolders appends to the vector it is given, while GetListFiles replaces its
// contents, so several tests start from a vector that already holds an entry. The order of ids in
// the table decides the order of the results, and which file wins when only one per name is kept.
TEST(FolderLists, Definitions) {
  struct Case {
    int list;
    std::vector<int> ids;
    std::vector<std::string> patterns;
  };
  const std::vector<Case> cases = {
      {0, {11, 9, 10}, {"*\\DRIVERS.IO", "*\\DRIVERS.IO.json"}},
      {1, {5, 3, 4}, {"*.ini"}},
      {2, {8, 6, 7}, {"*.XML"}},
      {3, {12, 13}, {"*.XML"}},
      {4, {30}, {"*.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("list " + std::to_string(c.list));
    const StandardFolderListDefinition list = GetStandardFolderList(c.list);
    EXPECT_EQ(c.ids, list.folderIds);
    EXPECT_EQ(c.patterns, list.patterns);
  }
}

TEST(FolderLists, UnknownListThrowsOrGivesNothing) {
  StandardLayoutTree layout;
  layout.Tree().File("current\\x.ini");
  // Lists run from 0 to 4, so these are the first number past the end and one below the start.
  for (const int list : {5, -1}) {
    SCOPED_TRACE("list " + std::to_string(list));
    try {
      GetStandardFolderList(list);
      // Reached only when the call returns normally. It records the failure without leaving the
      // test, so the collecting functions below are still checked.
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ("", error.what());
    }

    std::vector<std::string> folders;
    GetExistingListFolders(list, folders);
    EXPECT_TRUE(folders.empty());

    // The old entry must go even though the list is unknown.
    std::vector<std::string> files = {"stale"};
    GetListFiles(list, files, false);
    EXPECT_TRUE(files.empty());
  }
}

TEST(FolderLists, ExistingFoldersAreAppendedInListOrder) {
  StandardLayoutTree layout;
  layout.Tree().Folder("public\\Documents\\ZAV\\Sorim\\Drivers\\Definitions\\Input");  // id 4
  layout.Tree().Folder("current\\Ini Files");                                           // id 5
  std::vector<std::string> folders = {"kept"};
  GetExistingListFolders(1, folders);  // 5, 3 (missing), 4
  EXPECT_EQ((std::vector<std::string>{"kept", layout.Path("current\\Ini Files\\"),
                                      layout.Path("public\\Documents\\ZAV\\Sorim\\Drivers\\Definitions\\Input\\")}),
            folders);
}

// The initialisation files: x.ini in id 5 and id 4, y.ini only in id 3.
class InitialisationFiles : public ::testing::Test {
 protected:
  InitialisationFiles() {
    // The two x.ini files differ only in folder. notes.txt fails the pattern *.ini, and z.ini lies
    // one level too deep, so neither may show up in a result. Y.INI shows that the pattern ignores
    // case.
    layout_.Tree().File("current\\Ini Files\\x.ini", "5");
    layout_.Tree().File("current\\Ini Files\\notes.txt");
    layout_.Tree().File("current\\Ini Files\\deeper\\z.ini");
    layout_.Tree().File("current\\Drivers\\Definitions\\Input\\Y.INI", "3");
    layout_.Tree().File(std::string(kInput4) + "\\x.ini", "4");
  }

  static constexpr char kInput4[] = "public\\Documents\\ZAV\\Sorim\\Drivers\\Definitions\\Input";
  StandardLayoutTree layout_;
};

TEST_F(InitialisationFiles, AllFilesInFolderOrder) {
  std::vector<std::string> files = {"stale"};
  // With false every match stays, so x.ini comes twice, in the id order 5, 3, 4 and not sorted by
  // name.
  GetListFiles(1, files, false);
  EXPECT_EQ((std::vector<std::string>{layout_.Path("current\\Ini Files\\x.ini"),
                                      layout_.Path("current\\Drivers\\Definitions\\Input\\Y.INI"),
                                      layout_.Path(std::string(kInput4) + "\\x.ini")}),
            files);
}

TEST_F(InitialisationFiles, OnePerNameKeepsTheLastFolderAndSortsByName) {
  layout_.Tree().File(std::string(kInput4) + "\\X.ini");  // another name: case counts
  std::vector<std::string> files;
  // The x.ini of id 5 gives way to the one of id 4, which comes later in the list. X is byte 0x58,
  // Y 0x59 and x 0x78, which gives the order below.
  GetListFiles(1, files, true);
  // Sorted by the bytes of the names: upper case first.
  EXPECT_EQ((std::vector<std::string>{layout_.Path(std::string(kInput4) + "\\X.ini"),
                                      layout_.Path("current\\Drivers\\Definitions\\Input\\Y.INI"),
                                      layout_.Path(std::string(kInput4) + "\\x.ini")}),
            files);
}

// A file where a folder of the list should be cannot be listed; it adds
// nothing and the other folders still count.
TEST_F(InitialisationFiles, FolderThatCannotBeListedAddsNothing) {
  // The folder must be gone first, because a file cannot be created under a name that a folder
  // holds.
  boost::filesystem::remove_all(layout_.Tree().Disk("current\\Drivers\\Definitions\\Input"));
  layout_.Tree().File("current\\Drivers\\Definitions\\Input");  // now a file in its place
  std::vector<std::string> files;
  GetListFiles(1, files, true);
  EXPECT_EQ((std::vector<std::string>{layout_.Path(std::string(kInput4) + "\\x.ini")}), files);
}

TEST(FolderLists, EveryPatternOfAFolderInPatternOrder) {
  StandardLayoutTree layout;
  layout.Tree().File("current\\drivers.io.json");
  layout.Tree().File("current\\Drivers.io");
  // Matches neither pattern of list 0, so it must stay out.
  layout.Tree().File("current\\other.io");
  layout.Tree().File("public\\Documents\\ZAV\\Sorim\\Drivers\\DRIVERS.IO");  // id 10
  std::vector<std::string> files;
  GetListFiles(0, files, false);  // 11 (the current folder), 9 (missing), 10
  EXPECT_EQ((std::vector<std::string>{layout.Path("current\\Drivers.io"), layout.Path("current\\drivers.io.json"),
                                      layout.Path("public\\Documents\\ZAV\\Sorim\\Drivers\\DRIVERS.IO")}),
            files);
}

}  // namespace

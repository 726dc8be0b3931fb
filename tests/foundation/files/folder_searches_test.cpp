// Folder searches on a small real tree: files never listed as folders and
// folders never as files, recursion through every folder for files but only
// through matching folders for folders, bare names and full paths.
#include "foundation/files/folder_searches.h"

#include "tests/foundation/files/files_test_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zav_test::WindowsTree;

std::vector<std::string> Items(const CStringArray& list) {
  std::vector<std::string> items;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) items.emplace_back(list[i].GetString());
  return items;
}

std::vector<std::string> SortedNames(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

class FolderSearches : public testing::Test {
 protected:
  void SetUp() override {
    tree.File("a.txt");
    tree.File("b.XML");
    tree.File("sub1\\c.txt");
    tree.File("sub1\\deep\\d.txt");
    tree.File("sub2\\e.dat");
    tree.Folder("folder.txt");  // a folder whose name looks like a file
  }
  std::string P(const std::string& relative) const { return tree.Path(relative).GetString(); }

  WindowsTree tree;
};

TEST_F(FolderSearches, FindFirstFileInFolderSkipsFolders) {
  EXPECT_EQ(P("b.XML"), std::string(FindFirstFileInFolder(tree.Root(), "*.xml").GetString()));
  EXPECT_EQ(P("a.txt"), std::string(FindFirstFileInFolder(tree.Root(), "*.txt").GetString()));  // not folder.txt
  EXPECT_EQ("", std::string(FindFirstFileInFolder(tree.Root(), "*.none").GetString()));
  EXPECT_EQ("", std::string(FindFirstFileInFolder(tree.Path("missing"), "*.*").GetString()));
}

TEST_F(FolderSearches, FindFiles) {
  CStringArray list;
  list.Add("left over");
  EXPECT_TRUE(FindFiles(list, tree.Root(), "*.txt", false, false));
  EXPECT_EQ(std::vector<std::string>{"a.txt"}, Items(list));

  EXPECT_TRUE(FindFiles(list, tree.Root(), "*.TXT", true, false));
  EXPECT_EQ((std::vector<std::string>{"a.txt", "c.txt", "d.txt"}), SortedNames(Items(list)));
  EXPECT_EQ("a.txt", Items(list).front());  // the folder's own files come first

  EXPECT_TRUE(FindFiles(list, tree.Root(), "*.*", true, true));
  EXPECT_EQ((std::vector<std::string>{P("a.txt"), P("b.XML"), P("sub1\\c.txt"), P("sub1\\deep\\d.txt"),
                                      P("sub2\\e.dat")}),
            SortedNames(Items(list)));

  EXPECT_FALSE(FindFiles(list, tree.Root(), "*.none", true, true));
  EXPECT_EQ(0, list.GetSize());
  EXPECT_FALSE(FindFiles(list, tree.Path("missing"), "*.*", true, true));
}

TEST_F(FolderSearches, FindFoldersDescendsOnlyIntoMatchingFolders) {
  CStringArray list;
  EXPECT_TRUE(FindFolders(list, tree.Root(), "*", true, false));
  const std::vector<std::string> all = Items(list);
  EXPECT_EQ((std::vector<std::string>{"deep", "folder.txt", "sub1", "sub2"}), SortedNames(all));
  // Each folder is followed at once by the folders below it.
  const auto sub1 = std::find(all.begin(), all.end(), "sub1");
  ASSERT_NE(all.end(), sub1);
  ASSERT_NE(all.end(), sub1 + 1);
  EXPECT_EQ("deep", *(sub1 + 1));

  EXPECT_TRUE(FindFolders(list, tree.Root(), "sub*", true, true));
  EXPECT_EQ((std::vector<std::string>{P("sub1"), P("sub2")}), SortedNames(Items(list)));  // "deep" is not searched

  EXPECT_TRUE(FindFolders(list, tree.Root(), "*.txt", false, false));
  EXPECT_EQ(std::vector<std::string>{"folder.txt"}, Items(list));

  EXPECT_FALSE(FindFolders(list, tree.Path("sub2"), "*", true, true));
  EXPECT_EQ(0, list.GetSize());
}

}  // namespace

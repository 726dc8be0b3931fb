// Wildcard searches and copy-from-first on a real folder tree: case-blind
// matching of the whole path, recursion on request only, folders never
// listed, the list left alone for a missing folder, and no overwriting copy.
#include "foundation/files/file_search.h"

#include "tests/foundation/files/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The order in which a directory is listed is not specified, so results from one folder are sorted
// before they are compared.
std::vector<std::string> Sorted(std::vector<std::string> list) {
  std::sort(list.begin(), list.end());
  return list;
}

class FileSearch : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test gets its own tree. The folder
  // named folder.xml is there to match the *.xml searches by name and still be left out, and b.XML
  // is there for the case rule.
  void SetUp() override {
    temp_.Write("a.xml");
    temp_.Write("b.XML");
    temp_.Write("c.txt");
    temp_.Write("sub/d.xml");
    temp_.Write("sub/deeper/e.xml");
    temp_.MakeFolder("folder.xml");
  }
  zav_test::TempFolder temp_;
};

TEST_F(FileSearch, MissingFolderLeavesTheListUntouched) {
  // The entry already in the list shows whether a search clears it: a failed one leaves it alone,
  // and in the next test a successful one adds to it.
  std::vector<std::string> found = {"kept"};
  EXPECT_FALSE(fs_find_files(found, temp_.str() + "/missing", "*", true, true));
  EXPECT_EQ(std::vector<std::string>{"kept"}, found);
}

TEST_F(FileSearch, MatchesIgnoringCaseAndNeverListsFolders) {
  std::vector<std::string> found = {"kept"};
  // The first flag asks for subfolders and the second for full paths; with both off, bare names
  // from the top folder are added.
  EXPECT_TRUE(fs_find_files(found, temp_.str(), "*.XML", false, false));
  EXPECT_EQ((std::vector<std::string>{"a.xml", "b.XML", "kept"}), Sorted(found));
}

TEST_F(FileSearch, RecursiveOnlyWhenAskedAndFullPaths) {
  std::vector<std::string> found;
  EXPECT_TRUE(fs_find_files(found, temp_.str(), "*.xml", true, true));
  const std::string root = temp_.str();
  EXPECT_EQ((std::vector<std::string>{root + "/a.xml", root + "/b.XML", root + "/sub/d.xml",
                                      root + "/sub/deeper/e.xml"}),
            Sorted(found));
}

TEST_F(FileSearch, WholePathIsMatchedWithABackslashBeforeTheName) {
  std::vector<std::string> found;
  // The wildcard is matched against the folder, a backslash and the name, even when only the bare
  // name is returned.
  EXPECT_TRUE(fs_find_files(found, temp_.str(), "*\\e.xml", true, false));
  EXPECT_EQ(std::vector<std::string>{"e.xml"}, found);
  found.clear();
  EXPECT_TRUE(fs_find_files(found, temp_.str() + "/", "*/a.xml", false, false));  // no "\" after a "/"
  EXPECT_EQ(std::vector<std::string>{"a.xml"}, found);
  found.clear();
  EXPECT_FALSE(fs_find_files(found, temp_.str(), "a.xml", false, false));  // the folder part must match too
  EXPECT_FALSE(fs_find_files(found, temp_.str(), "*.csv", false, false));
  EXPECT_TRUE(found.empty());
  EXPECT_TRUE(fs_find_files(found, temp_.str(), "", false, false));  // empty wildcard: every file
  // These are a.xml, b.XML and c.txt; the folders sub and folder.xml are not counted.
  EXPECT_EQ(3u, found.size());
}

TEST_F(FileSearch, InFoldersInOrderAndStopAtFirst) {
  const std::vector<std::string> folders = {temp_.str() + "/none", temp_.str() + "/sub/deeper", temp_.str() + "/sub"};
  std::vector<std::string> found;
  // The missing first folder is passed over without an error. The search ends after sub/deeper
  // because that folder had a match, so d.xml in sub is not reached.
  EXPECT_TRUE(fs_find_files_in(found, folders, "*.xml", false, false, true));
  EXPECT_EQ(std::vector<std::string>{"e.xml"}, found);
  found.clear();
  EXPECT_TRUE(fs_find_files_in(found, folders, "*.xml", false, false, false));
  // No sorting is needed here: each folder holds one match, and the results follow the order of
  // the folder list.
  EXPECT_EQ((std::vector<std::string>{"e.xml", "d.xml"}), found);
  found.clear();
  EXPECT_FALSE(fs_find_files_in(found, folders, "*.csv", false, false, false));
}

// A missing folder is an ordinary false, but a path that exists and cannot be listed throws, so
// callers have to expect both.
TEST_F(FileSearch, ErrorsPassToTheCaller) {
  std::vector<std::string> found;
  // A file is no folder to list.
  EXPECT_THROW(fs_find_files(found, temp_.str() + "/c.txt", "*", false, false),
               boost::filesystem::filesystem_error);
}

TEST_F(FileSearch, CopyFromFirstFolderThatHoldsTheFile) {
  temp_.Write("one/grid.gsb", "first");
  temp_.Write("two/grid.gsb", "second");
  temp_.MakeFolder("three/grid.gsb");  // a folder of that name does not count
  const std::string target = temp_.MakeFolder("target").string();
  // The first two entries hold no such file, so the copy comes from "one", and its text tells it
  // apart from the one in "two".
  const std::vector<std::string> folders = {temp_.str() + "/none", temp_.str() + "/three", temp_.str() + "/one",
                                            temp_.str() + "/two"};
  EXPECT_TRUE(fs_copy_from_first("grid.gsb", folders, target));
  EXPECT_EQ("first", zav_test::ReadText(temp_.path() / "target/grid.gsb"));
  // The copy made above is still in the target, which is enough for false although the sources are
  // still there.
  EXPECT_FALSE(fs_copy_from_first("grid.gsb", folders, target));  // never overwrites
  EXPECT_FALSE(fs_copy_from_first("absent.gsb", folders, target));
  EXPECT_FALSE(fs_copy_from_first("grid.gsb", {}, target));
}

}  // namespace

// Standard folders by id over a temporary tree that stands in for the common
// documents, the common program-files folders and the current folder.
#include "foundation/files/standard_folder_layout.h"

#include "tests/foundation/files/standard_layout_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zav_test::StandardLayoutTree;

// Each id's folder below the tree: a wrong kind or sub-folder in the table
// sends a program to the wrong place.
struct IdCase {
  int id;
  std::string relative;
};

const std::vector<IdCase> kIdCases = {
    {0, "public\\Documents\\ZAV\\Sorim\\Drivers\\Settings"},
    {1, "current"},
    {2, "current\\Drivers\\Settings"},
    {3, "current\\Drivers\\Definitions\\Input"},
    {4, "public\\Documents\\ZAV\\Sorim\\Drivers\\Definitions\\Input"},
    {5, "current\\Ini Files"},
    {6, "current\\Drivers\\Definitions\\Output"},
    {7, "public\\Documents\\ZAV\\Sorim\\Drivers\\Definitions\\Output"},
    {8, "current\\XML\\Driver"},
    {9, "current\\Drivers"},
    {10, "public\\Documents\\ZAV\\Sorim\\Drivers"},
    {11, "current"},
    {12, "current\\XML\\Eventing"},
    {13, "public\\Documents\\ZAV\\Sorim\\Eventing"},
    {14, "current"},
    {15, "current\\Settings"},
    {16, "public\\Documents\\ZAV\\Sorim\\Settings"},
    {17, "common\\ZAV\\Drivers\\Settings"},
    {18, "public\\Documents\\ZAV\\Shared\\Drivers\\Settings"},
    {19, "public\\Documents\\ZAV\\Sorim"},
    {20, "common\\ZAV\\CadIcons"},
    {21, "common86\\ZAV\\CadIcons"},
    {22, "current"},
    {23, "common\\ZAV\\Geo"},
    {24, "common86\\ZAV\\Geo"},
    {25, "public\\Documents\\ZAV\\Shared\\Geo"},
    {26, "public\\Documents\\ZAV\\Shared\\Geo\\Geoid"},
    {27, "current\\XML\\Driver\\Tide"},
    {28, "common\\ZAV\\Tide"},
    {29, "public\\Documents\\ZAV\\Shared\\Tide"},
    {30, "current\\Drivers\\Schema"},
};

TEST(StandardFolderLayout, EveryIdNamesItsFolderAndExistsOnlyWhenMade) {
  StandardLayoutTree layout;
  for (const IdCase& c : kIdCases) {
    SCOPED_TRACE("id " + std::to_string(c.id));
    const bool exists_already = layout.Tree().Exists(c.relative);  // the current folder and its aliases
    std::string path;
    EXPECT_EQ(exists_already, GetStandardFolderPath(c.id, path, false, false));
    EXPECT_EQ(layout.Path(c.relative), path);
    EXPECT_TRUE(GetStandardFolderPath(c.id, path, true, true));
    EXPECT_EQ(layout.Path(c.relative) + "\\", path);
    EXPECT_TRUE(layout.Tree().Exists(c.relative));
  }
}

TEST(StandardFolderLayout, CommonFilesGeoFolderTrueOnlyWhenItExists) {
  StandardLayoutTree layout;
  std::string path;
  EXPECT_FALSE(GetStandardFolderPath(23, "", path, false, true));
  EXPECT_EQ(layout.Path("common\\ZAV\\Geo\\"), path);
  EXPECT_FALSE(layout.Tree().Exists("common\\ZAV\\Geo"));  // asked without create

  layout.Tree().Folder("common\\ZAV\\Geo");
  path.clear();
  EXPECT_TRUE(GetStandardFolderPath(23, "", path, false, true));
  EXPECT_EQ(layout.Path("common\\ZAV\\Geo\\"), path);
}

TEST(StandardFolderLayout, SubPathFollowsAfterABackslash) {
  StandardLayoutTree layout;
  std::string path;
  EXPECT_FALSE(GetStandardFolderPath(1, "a\\b", path, false, false));
  EXPECT_EQ(layout.Path("current\\a\\b"), path);

  EXPECT_TRUE(GetStandardFolderPath(16, "x\\y", path, true, true));
  EXPECT_EQ(layout.Path("public\\Documents\\ZAV\\Sorim\\Settings\\x\\y\\"), path);
  EXPECT_TRUE(layout.Tree().Exists("public\\Documents\\ZAV\\Sorim\\Settings\\x\\y"));
}

TEST(StandardFolderLayout, GeoidFolderIsCreatedWhenAsked) {
  StandardLayoutTree layout;
  std::string path;
  EXPECT_TRUE(GetStandardFolderPath(26, "", path, true, false));
  EXPECT_EQ(layout.Path("public\\Documents\\ZAV\\Shared\\Geo\\Geoid"), path);
  EXPECT_TRUE(layout.Tree().Exists("public\\Documents\\ZAV\\Shared\\Geo\\Geoid"));
}

TEST(StandardFolderLayout, CurrentFolderAliasesAreTheCurrentFolderItself) {
  StandardLayoutTree layout;
  for (const int id : {1, 11, 14, 22}) {
    SCOPED_TRACE("id " + std::to_string(id));
    std::string path;
    EXPECT_TRUE(GetStandardFolderPath(id, path, false, false));
    EXPECT_EQ(layout.Path("current"), path);
  }
}

TEST(StandardFolderLayout, UnknownIdsGiveFalseAndLeaveThePath) {
  StandardLayoutTree layout;
  for (const int id : {31, -1, 1000}) {
    SCOPED_TRACE("id " + std::to_string(id));
    std::string path = "unchanged";
    EXPECT_FALSE(GetStandardFolderPath(id, path, true, true));
    EXPECT_EQ("unchanged", path);
  }
}

// A shell folder that cannot be made (a file stands where its parent should
// be) makes its ids unavailable; the others still work.
TEST(StandardFolderLayout, ShellFolderThatCannotBeHadMakesItsIdsFalse) {
  StandardLayoutTree layout;
  layout.Tree().File("blocker");
  zav_test::ScopedVariable common("CommonProgramFiles", layout.Path("blocker\\common"));

  std::string folder = "unchanged";
  EXPECT_FALSE(GetApplicationFolder(2, folder));
  EXPECT_EQ("unchanged", folder);
  for (const int id : {17, 20, 23, 28}) {
    SCOPED_TRACE("id " + std::to_string(id));
    std::string path = "unchanged";
    EXPECT_FALSE(GetStandardFolderPath(id, path, true, false));
    EXPECT_EQ("unchanged", path);
  }
  std::string path;
  EXPECT_TRUE(GetStandardFolderPath(24, path, true, false));  // the 32-bit folder is elsewhere
}

// The sub-folder cannot be made below a file: the failure is swallowed and the
// result says the folder is not there.
TEST(StandardFolderLayout, CreationFailureIsReportedByTheResult) {
  StandardLayoutTree layout;
  layout.Tree().File("current\\Settings");
  std::string path;
  EXPECT_FALSE(GetStandardFolderPath(15, "inner", path, true, false));
  EXPECT_EQ(layout.Path("current\\Settings\\inner"), path);
}

TEST(StandardFolderLayout, ApplicationFolderKinds) {
  StandardLayoutTree layout;
  const std::vector<std::pair<int, std::string>> cases = {
      {0, layout.Path("public\\Documents\\ZAV\\Sorim")},
      {1, layout.Path("current")},
      {2, layout.Path("common\\ZAV")},
      {3, layout.Path("public\\Documents\\ZAV\\Shared")},
      {4, layout.Path("common86\\ZAV")},
      {5, ""},
      {-1, ""},
  };
  for (const auto& [kind, expected] : cases) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    std::string folder = "unchanged";
    EXPECT_TRUE(GetApplicationFolder(kind, folder));
    EXPECT_EQ(expected, folder);
  }
  // The shell folder itself is made on the way; the maker's folder below is not.
  EXPECT_TRUE(layout.Tree().Exists("common"));
  EXPECT_FALSE(layout.Tree().Exists("common\\ZAV"));
}

// The base folders come as UTF-8 and the path is checked on the disk in the
// same text, so a folder name beyond ASCII is found.
TEST(StandardFolderLayout, FolderNameBeyondAsciiIsUtf8Throughout) {
  StandardLayoutTree layout;
  const std::string name = "Me\xc3\x9f" "daten";  // "Meßdaten" in UTF-8
  layout.Tree().Temp().MakeFolder("current/" + name);
  SetCurrentFolder((layout.Tree().Path("current\\Me") + "\xdf" + "daten"));  // the same folder in ANSI

  std::string folder;
  EXPECT_TRUE(GetApplicationFolder(1, folder));
  EXPECT_EQ(layout.Path("current\\" + name), folder);
  std::string path;
  EXPECT_TRUE(GetStandardFolderPath(1, path, false, false));
  EXPECT_EQ(layout.Path("current\\" + name), path);
  EXPECT_TRUE(GetStandardFolderPath(15, path, true, false));
  EXPECT_TRUE(boost::filesystem::is_directory(layout.Tree().Temp().path() / "current" / name / "Settings"));
}

TEST(StandardFolderLayout, SettingsFoldersSearchedFromSharedToCurrent) {
  StandardLayoutTree layout;
  std::string path = "unchanged";
  EXPECT_FALSE(FindFileInStandardFolders("a.xml", path));
  EXPECT_EQ("unchanged", path);

  layout.Tree().File("current\\a.xml", "14");
  EXPECT_TRUE(FindFileInStandardFolders("a.xml", path));
  EXPECT_EQ(layout.Path("current\\a.xml"), path);

  layout.Tree().File("current\\Settings\\a.xml", "15");
  EXPECT_TRUE(FindFileInStandardFolders("a.xml", path));
  EXPECT_EQ(layout.Path("current\\Settings\\a.xml"), path);

  layout.Tree().File("public\\Documents\\ZAV\\Sorim\\Settings\\A.XML", "16");
  EXPECT_TRUE(FindFileInStandardFolders("a.xml", path));  // names compare without case
  EXPECT_EQ(layout.Path("public\\Documents\\ZAV\\Sorim\\Settings\\A.XML"), path);
}

TEST(StandardFolderLayout, FileSearchLooksOnlyInTheFoldersThemselves) {
  StandardLayoutTree layout;
  layout.Tree().File("current\\deeper\\Rgb.txt");
  layout.Tree().File("current\\xRgb.txt");
  std::string path;
  EXPECT_FALSE(FindFileInStandardFolders("Rgb.txt", path));
  EXPECT_FALSE(FindFileInStandardFolders("deeper", path));  // a folder is no file
}

TEST(StandardFolderLayout, DriverFoldersSearchedInTheirOrder) {
  StandardLayoutTree layout;
  // Added from the last folder of the order (8) to the first (0): each new
  // one must take over.
  const std::vector<std::string> in_search_order_reversed = {
      "current\\XML\\Driver\\d.io",
      "current\\d.io",
      "current\\Drivers\\Settings\\d.io",
      "public\\Documents\\ZAV\\Sorim\\Drivers\\Settings\\d.io",
  };
  for (const std::string& file : in_search_order_reversed) {
    SCOPED_TRACE(file);
    layout.Tree().File(file);
    std::string path;
    EXPECT_TRUE(FindFileInDriverFolders("d.io", path));
    EXPECT_EQ(layout.Path(file), path);
  }
}

TEST(StandardFolderLayout, FindFileInFoldersSkipsUnknownIds) {
  StandardLayoutTree layout;
  layout.Tree().File("common\\ZAV\\Tide\\t.txt");
  std::string path;
  EXPECT_TRUE(FindFileInFolders(path, {-1, 31, 29, 28}, "t.txt"));
  EXPECT_EQ(layout.Path("common\\ZAV\\Tide\\t.txt"), path);
  EXPECT_FALSE(FindFileInFolders(path, {}, "t.txt"));
}

TEST(StandardFolderLayout, SelectionIds) {
  EXPECT_EQ((std::vector<int>{4, 7, 13, 16, 17, 18, 19, 26, 29}), GetStandardFolderSelection());
}

}  // namespace

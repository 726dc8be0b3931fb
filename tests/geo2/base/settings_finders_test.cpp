// Tests of the settings' folder and file finders on a temporary tree: search
// order, existing folders, and names read from data that must not leave the
// model folders.
#include <string>
#include <vector>

#include <boost/algorithm/string/replace.hpp>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "geo2/base/settings.h"
#include "tests/geo2/base/settings_test_support.h"

namespace {

using Zav::geo2::settings;

// Locations 0 ("zero") and 3 ("three") and 4 ("four"), directories 1
// "Geoid", 2 an absolute folder, 4 "Setup".
class SettingsFinderTest : public zav_test::SettingsFileTest {
 protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    settings::set_locations({{0, Folder("zero")}, {3, Folder("three")}, {4, Folder("four")}});
    settings::set_directories({{1, "Geoid"}, {2, Folder("absolute")}, {4, "Setup"}});
  }
};

TEST_F(SettingsFinderTest, SubFolderFirstThenLocationsInIdOrder) {
  folder_.Write("absolute/n.gsb");
  folder_.Write("zero/absolute/n.gsb");
  EXPECT_EQ(settings::find_file_in_directory("n.gsb", 2), Folder("absolute"));

  folder_.Write("three/Geoid/m.gtx");
  EXPECT_EQ(settings::find_file_in_directory("m.gtx", 1), Folder("three/Geoid"));
  folder_.Write("zero/Geoid/m.gtx");
  EXPECT_EQ(settings::find_file_in_directory("m.gtx", 1), Folder("zero/Geoid")) << "id 0 is searched first";
  EXPECT_EQ(settings::find_file_in_directory("none.gtx", 1), "");
}

TEST_F(SettingsFinderTest, FindFileTriesTheDirectoriesInOrder) {
  folder_.Write("four/Setup/EPSGGeodeticDataset.db");
  EXPECT_EQ(settings::find_file("EPSGGeodeticDataset.db"), Folder("four/Setup"));
  folder_.Write("three/Geoid/EPSGGeodeticDataset.db");
  EXPECT_EQ(settings::find_file("EPSGGeodeticDataset.db"), Folder("three/Geoid"));
  EXPECT_EQ(settings::find_file("absent.db"), "");
}

TEST_F(SettingsFinderTest, FindModelFileGivesTheFullPathOrNothing) {
  folder_.Write("three/Geoid/m.gtx");
  folder_.Write("three/Geoid/sub/x.gsb");
  EXPECT_EQ(settings::find_model_file("m.gtx", 1), Folder("three/Geoid") + "m.gtx");
  EXPECT_EQ(settings::find_model_file("sub/x.gsb", 1), Folder("three/Geoid") + "sub/x.gsb");
  EXPECT_EQ(settings::find_model_file("sub\\x.gsb", 1), Folder("three/Geoid") + "sub\\x.gsb");
  EXPECT_EQ(settings::find_model_file("m.gtx", 4), "");
  EXPECT_EQ(settings::find_model_file("none.gtx", 1), "");
}

// A name that is absolute or climbs out with ".." is not found, even where a
// file of that name exists when resolved naively.
TEST_F(SettingsFinderTest, NamesLeavingTheModelFoldersAreNotFound) {
  const std::string outside = folder_.Write("three/x.gsb").string();
  folder_.Write("three/Geoid/C:/x.gsb");  // what "C:\x.gsb" would reach below the folder
  folder_.Write("three/Geoid/sub/keep.gsb");
  const std::string backslashed = boost::replace_all_copy(outside, "/", "\\");
  const std::vector<std::string> names = {"../x.gsb", "Geoid/../../x.gsb", "..\\x.gsb", "sub/../../x.gsb",
                                          outside,    backslashed,         "C:\\x.gsb", "c:x.gsb",
                                          ".."};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(settings::find_file_in_directory(name, 1), "");
    EXPECT_EQ(settings::find_model_file(name, 1), "");
    EXPECT_EQ(settings::find_file(name), "");
    EXPECT_EQ(settings::location_path(name, 3, 1), "");
    std::string found = "stale";
    EXPECT_FALSE(settings::file_in_folder(name, Folder("three/Geoid"), found));
    EXPECT_EQ(found, "");
  }
  EXPECT_EQ(settings::find_model_file("sub/keep.gsb", 1), Folder("three/Geoid") + "sub/keep.gsb");
  EXPECT_EQ(settings::find_model_file("..name.gsb", 1), "") << "a name merely starting with dots is fine";
  EXPECT_TRUE(settings::is_relative_file_name("..name.gsb"));
  EXPECT_TRUE(settings::is_relative_file_name("a..b/c"));
}

TEST_F(SettingsFinderTest, FileInFolderUsesTheGenericFolder) {
  folder_.Write("three/f.txt");
  std::string found;
  EXPECT_TRUE(settings::file_in_folder("f.txt", " " + folder_.str() + "\\three ", found));
  EXPECT_EQ(found, Folder("three"));
  EXPECT_FALSE(settings::file_in_folder("g.txt", folder_.str() + "/three", found));
  EXPECT_EQ(found, "");
}

// Only expanded locations whose joined folder exists; none for an absent
// directory.
TEST_F(SettingsFinderTest, ExistingFoldersSkipUnexpandedAndMissingOnes) {
  settings::set_locations({{0, Folder("zero")}, {3, Folder("three")}, {4, Folder("four")}, {5, "$UNSET_X$"}});
  folder_.MakeFolder("zero/Geoid");
  folder_.MakeFolder("four/Geoid");
  EXPECT_EQ(settings::existing_folders(1), (std::vector<std::string>{Folder("zero/Geoid"), Folder("four/Geoid")}));
  EXPECT_TRUE(settings::existing_folders(3).empty());
  EXPECT_EQ(settings::locations().size(), 3u) << "the unexpanded location is left out";
}

// Whether a full path lies inside the searched folders: true for a found
// path, false for the folders' parents and for any path with "..".
TEST_F(SettingsFinderTest, InsideTheModelFolders) {
  folder_.Write("three/Geoid/m.gtx");
  const std::string found = settings::find_model_file("m.gtx", 1);
  ASSERT_FALSE(found.empty());
  EXPECT_TRUE(settings::is_in_model_folders(found));
  EXPECT_TRUE(settings::is_in_model_folders(Folder("absolute") + "n.gsb")) << "a directory's own folder";
  EXPECT_TRUE(settings::is_in_model_folders("Setup/x.db")) << "a relative directory searched below the working directory";
  EXPECT_FALSE(settings::is_in_model_folders(Folder("three") + "x.gsb"));
  EXPECT_FALSE(settings::is_in_model_folders(Folder("three/Geoid")));
  EXPECT_FALSE(settings::is_in_model_folders(Folder("three/Geoid") + "../x.gsb"));
  EXPECT_FALSE(settings::is_in_model_folders(Folder("three/Geoid") + "sub/../m.gtx"));
  EXPECT_FALSE(settings::is_in_model_folders("/etc/passwd"));
}

// A location named through "..", "." or a link holds the paths composed from
// it as well as the plain spelling of those paths; the part below the folder
// may not climb out. A ".." after a link leads to the link target's parent,
// not back to the folder holding the link, so a folder of that name there is
// outside.
TEST_F(SettingsFinderTest, InsideAFolderNamedThroughParentsOrLinks) {
  folder_.Write("data/Geoid/m.gtx");
  folder_.Write("deep/Geoid/m.gtx");
  folder_.MakeFolder("side");
  boost::system::error_code ec;
  boost::filesystem::create_directory_symlink(folder_.path() / "data/Geoid", folder_.path() / "deep/link", ec);
  ASSERT_FALSE(ec) << ec.message();
  settings::set_directories({{1, "Geoid/"}});
  struct Case {
    const char* location;
    const char* path;
    bool inside;
  };
  const Case cases[] = {
      {"side/../data/", "side/../data/Geoid/m.gtx", true},
      {"side/../data/", "side/../data//Geoid/./m.gtx", true},
      {"side/../data/", "data/Geoid/m.gtx", true},
      {"side/../data/", "side/../data/Geoid", false},
      {"side/../data/", "side/../data/Geoid/../m.gtx", false},
      {"side/../data/", "side/../data/Geoid/sub/../m.gtx", false},
      {"side/../data/", "side/../data/Geoid/../../deep/Geoid/m.gtx", false},
      {"side/../data/", "other/../data/Geoid/m.gtx", false},
      {"data/Geoid/..", "data/Geoid/../Geoid/m.gtx", true},
      {"data/Geoid/..", "data/Geoid/m.gtx", true},
      {"data/Geoid/..", "data/m.gtx", false},
      {"./data/.", "./data/./Geoid/m.gtx", true},
      {"deep/link/../", "deep/link/../Geoid/m.gtx", true},
      {"deep/link/../", "data/Geoid/m.gtx", true},
      {"deep/link/../", "deep/Geoid/m.gtx", false},
  };
  // The plain spellings are compared with the folder found on the disk.
  const std::string root = boost::filesystem::canonical(folder_.path()).generic_string() + "/";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.location) + " holding " + c.path);
    settings::set_locations({{3, root + c.location}});
    EXPECT_EQ(settings::is_in_model_folders(root + c.path), c.inside);
  }
  settings::set_locations({{3, root + "deep/link/../"}});
  EXPECT_EQ(settings::find_model_file("m.gtx", 1), root + "deep/link/../Geoid/m.gtx");
  EXPECT_EQ(settings::find_model_file("../Geoid/m.gtx", 1), "");
}

}  // namespace

// File-system queries on a real temporary folder: neutral answers for missing
// paths and errors, relative forms with and without climbing out of the base.
#include "foundation/files/file_system.h"

#include "tests/foundation/files/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(FileSystem, ExistsAndIsDirectory) {
  zav_test::TempFolder temp;
  const std::string file = temp.Write("a.txt", "x").string();
  EXPECT_TRUE(fs_exists(file));
  EXPECT_TRUE(fs_exists(temp.str()));
  EXPECT_FALSE(fs_exists(temp.str() + "/missing"));
  EXPECT_FALSE(fs_exists(""));
  EXPECT_TRUE(fs_is_directory(temp.str()));
  EXPECT_FALSE(fs_is_directory(file));
  EXPECT_FALSE(fs_is_directory(temp.str() + "/missing"));
  // A path through a file is an error (not a directory), answered with false.
  EXPECT_FALSE(fs_exists(file + "/below"));
  EXPECT_FALSE(fs_is_directory(file + "/below"));
  // The Windows separator reaches the disk as a separator.
  EXPECT_TRUE(fs_exists(temp.str() + "\\a.txt"));
}

TEST(FileSystem, NameParts) {
  struct Case {
    const char* path;
    const char* name;
    const char* parent;
    const char* without_extension;
  };
  const Case cases[] = {
      {"a/x.txt", "x.txt", "a", "a/x"},
      {"a/b.c/d", "d", "a/b.c", "a/b.c/d"},
      {"x.tar.gz", "x.tar.gz", "", "x.tar"},
      {"a/", ".", "a", "a/"},
      {"", "", "", ""},
      {"C:\\grids\\egm.gtx", "egm.gtx", "C:/grids", "C:/grids/egm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.name, fs_file_name(c.path)) << c.path;
    EXPECT_EQ(c.parent, fs_parent_path(c.path)) << c.path;
    EXPECT_EQ(c.without_extension, fs_remove_extension(c.path)) << c.path;
  }
}

TEST(FileSystem, MakeRelative) {
  zav_test::TempFolder temp;
  temp.Write("a/b/c.txt");
  const std::string root = temp.str();
  EXPECT_EQ("b/c.txt", fs_make_relative(root + "/a/b/c.txt", root + "/a", false));
  EXPECT_EQ(root + "/x.txt", fs_make_relative(root + "/x.txt", root + "/a", false));
  EXPECT_EQ("../x.txt", fs_make_relative(root + "/x.txt", root + "/a", true));
  EXPECT_EQ(".", fs_make_relative(root + "/a", root + "/a", false));
  EXPECT_EQ("..", fs_make_relative(root, root + "/a", false));  // two characters only: kept
}

TEST(FileSystem, CurrentPathAndCreateDirectories) {
  EXPECT_EQ(boost::filesystem::current_path().string(), fs_current_path());

  zav_test::TempFolder temp;
  const std::string deep = temp.str() + "/x/y/z";
  EXPECT_TRUE(fs_create_directories(deep));
  EXPECT_TRUE(fs_is_directory(deep));
  EXPECT_FALSE(fs_create_directories(deep));  // existed already
  const std::string file = temp.Write("f").string();
  EXPECT_FALSE(fs_create_directories(file + "/sub"));  // error: a file in the way
}

}  // namespace

// Path texts: generic form, joining, clean-up and the lexical containment
// test, each a table of the cases that tell a right rule from a near miss.
#include "foundation/files/path_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PathText, ToGeneric) {
  struct Case {
    const char* path;
    bool trailing;
    const char* expected;
  };
  const Case cases[] = {
      {" C:\\data\\ ", true, "C:/data/"},
      {" C:\\data\\ ", false, "C:/data"},
      {"C:\\data", true, "C:/data/"},
      {"   ", true, ""},
      {"\t \n", false, ""},
      {"", true, ""},
      {"a//", false, "a/"},  // only one slash goes
      {"\\", false, ""},
      {"a\\b/c", false, "a/b/c"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, path_to_generic(c.path, c.trailing)) << '"' << c.path << '"';
  EXPECT_EQ(L"C:/data/", path_to_generic(std::wstring(L" C:\\data "), true));
  EXPECT_EQ(L"", path_to_generic(std::wstring(L"  "), true));
}

TEST(PathText, Join) {
  struct Case {
    const char* folder;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\data", "x.txt", "C:\\data\\x.txt"},
      {"out", "x.txt", "out/x.txt"},
      {"", "x.txt", "x.txt"},
      {"C:\\data\\", "x.txt", "C:\\data\\x.txt"},
      {"data/", "x.txt", "data/x.txt"},
      {"C:\\data\\GRIDS", "grids", "C:\\data\\GRIDS"},  // last component is the name
      {"grids", "GRIDS", "grids"},
      {"C:/data/grids", "data/grids", "C:/data/grids"},
      {"C:\\mygrids", "grids", "C:\\mygrids\\grids"},    // a mere text ending is no component
      {"/data/mygrids", "grids", "/data/mygrids/grids"},
      {"C:\\data", "", "C:\\data"},
      {"out", "/x", "out//x"},                         // name appended unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, path_join(c.folder, c.name)) << c.folder << " + " << c.name;
  EXPECT_EQ(L"C:\\data\\x.txt", path_join(std::wstring(L"C:\\data"), std::wstring(L"x.txt")));
  EXPECT_EQ(L"C:\\data\\GRIDS", path_join(std::wstring(L"C:\\data\\GRIDS"), std::wstring(L"grids")));
  EXPECT_EQ(L"C:\\mygrids\\grids", path_join(std::wstring(L"C:\\mygrids"), std::wstring(L"grids")));
}

TEST(PathText, CleanPath) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"././a/b/.", "a/b/"},
      {"../a", "../a"},
      {"a/./b", "a/./b"},
      {"./a", "a"},
      {".\\.\\a", "a"},
      {".//a", "a"},
      {"a/.", "a/"},
      {"a/./", "a/"},
      {"a/././", "a/"},
      {".", ""},
      {"file.", "file"},
      {"..", "."},
      {"", ""},
      {"./", ""},
      {"./.", ""},
      {"./././a", "a"},              // every run at the head goes
      {".\\./.\\\\a", "a"},          // with either separator, doubled or not
      {".//.\\\\a/.", "a/"},
      {"./a/./", "a/"},
      {".a", ".a"},                  // a dot without a separator stays
      {"a.b", "a.b"},
      {"a/./././.", "a/"},           // the runs before a final dot go with it
      {"a/.//./", "a/"},
      {"a\\.\\.", "a\\"},
      {"a./", "a"},
      {"a.\\", "a"},
      {"a/.\\", "a/"},
      {"...", ".."},                 // two dots side by side end the tail
      {"../..", "../."},
      {"a/b/..", "a/b/."},
      {"a/../.", "a/."},
      {"./a\n./b.", "a\nb"},         // each line on its own
      {"a.\r\n./b", "a\r\nb"},
      {"./a.\f./b", "a\fb"},
      {"a..", "a."},
      {".\\a/b.\\", "a/b"},
      {"./a\n./b/.", "a\nb/"},
      {"a/.\nb", "a/\nb"},
      {"a/.\r", "a/\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, fs_clean_path(c.path)) << c.path;
}

TEST(PathText, IsInside) {
  struct Case {
    const char* path;
    const char* folder;
    bool inside;
  };
  const Case cases[] = {
      {"C:/data/x", "C:/data/", true},
      {"C:/data/x", "C:/data", true},
      {"C:/data2", "C:/data", false},
      {"C:/Data/x", "C:/data", false},  // case counts
      {"C:/data", "C:/data", false},    // not inside itself
      {"C:/data/", "C:/data", true},    // trailing separator is one more element
      {"C:/data/a/../x", "C:/data", true},
      {"C:/data/../x", "C:/data", false},
      {"./C:/data/x/.", "C:/data", true},
      {"C:\\data\\x", "C:/data", true},
      {"/srv/a/b", "/srv/a", true},
      {"/srv/ab", "/srv/a", false},
      // A final ".." names the parent (fs_clean_path alone would leave ".").
      {"C:/data/x/..", "C:/data", false},
      {"C:/data/x/..", "C:/data/x", false},
      {"C:/data/y", "C:/data/x/..", true},
      {"C:/data/y", "C:/data/x/../", true},
      {"C:/data/x/y", "C:/data/x/..", true},
      {"C:/data", "C:/data/x/..", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.inside, fs_is_inside(c.path, c.folder)) << c.path << " in " << c.folder;
    EXPECT_EQ(c.inside, fs_elements_inside(fs_inside_path_elements(c.path), fs_inside_folder_elements(c.folder)))
        << c.path << " in " << c.folder;
  }
}

}  // namespace

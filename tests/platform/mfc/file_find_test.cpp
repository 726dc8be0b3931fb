// CFileFind: wildcard searches that ignore case, the dots and folders, the
// last-entry answer of FindNextFile, and exact names that do not.
#include "platform/mfc/file_find.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>

#include "tests/platform/mfc/temp_folder.h"

namespace {

// Collects the names a search yields into a set, so the order in which entries arrive doesn't
// affect the comparison. A search that finds nothing gives an empty set.
std::set<std::string> Found(const std::string& pattern, bool with_dots = false) {
  std::set<std::string> names;
  CFileFind finder;
  // FindFile only starts the search; FindNextFile loads an entry and says whether another follows.
  // The entry must therefore be read even when that call returns FALSE, or the last name would be
  // lost.
  for (BOOL more = finder.FindFile(pattern.c_str()); more;) {
    more = finder.FindNextFile();
    if (with_dots || !finder.IsDots()) names.insert(finder.GetFileName().GetString());
  }
  return names;
}

class CFileFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("a.xml", "<a/>");
    folder_.Write("B.XML", "");
    folder_.Write("c.txt", "");
    folder_.Write("noext", "");
    ::mkdir(folder_.Path("sub").c_str(), 0755);
  }
  std::string Pattern(const std::string& name) const { return folder_.WindowsPath(name); }

  zav_test::TempFolder folder_;
};

// "*.*" matches the same entries as "*", including "noext" and "sub", which have no dot. Each set
// must match exactly, so an extra entry fails too.
TEST_F(CFileFindTest, WildcardsIgnoreCase) {
  struct Case {
    const char* pattern;
    std::set<std::string> expected;
  } cases[] = {
      {"*.XML", {"a.xml", "B.XML"}},
      {"?.xml", {"a.xml", "B.XML"}},
      {"*.*", {"a.xml", "B.XML", "c.txt", "noext", "sub"}},
      {"*", {"a.xml", "B.XML", "c.txt", "noext", "sub"}},
      {"C*", {"c.txt"}},
      {"*.doc", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Found(Pattern(c.pattern))) << c.pattern;
  EXPECT_EQ(1u, Found(Pattern("*"), true).count(".."));
}

TEST_F(CFileFindTest, EntryDetails) {
  CFileFind finder;
  ASSERT_TRUE(finder.FindFile(Pattern("*.XML").c_str()));
  bool saw_a = false;
  for (BOOL more = TRUE; more;) {
    more = finder.FindNextFile();
    if (finder.GetFileName() == "a.xml") {
      saw_a = true;
      EXPECT_STREQ(Pattern("a.xml").c_str(), finder.GetFilePath());
      EXPECT_STREQ("a", finder.GetFileTitle());
      EXPECT_EQ(4u, finder.GetLength());
      EXPECT_FALSE(finder.IsDirectory());
    }
  }
  EXPECT_TRUE(saw_a);
  // The same finder starts a new search here, without a Close in between.
  ASSERT_TRUE(finder.FindFile(Pattern("sub").c_str()));  // an exact name
  EXPECT_FALSE(finder.FindNextFile());                   // the only entry is the last
  EXPECT_STREQ("sub", finder.GetFileName());
  EXPECT_TRUE(finder.IsDirectory());
  EXPECT_FALSE(finder.IsDots());
}

TEST_F(CFileFindTest, MissesAndExactNamesKeepCase) {
  CFileFind finder;
  EXPECT_FALSE(finder.FindFile(Pattern("A.XML").c_str()));  // exact names are case-sensitive
  EXPECT_FALSE(finder.FindFile(Pattern("none\\*.*").c_str()));
  // After a failed search, stepping on gives FALSE and the name stays empty.
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_TRUE(finder.GetFileName().IsEmpty());
}

}  // namespace

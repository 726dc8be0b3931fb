// The path rule at the disk: backslashes and drive prefixes mapped, ANSI names
// crossing to UTF-8, and the Windows folder-search wildcard match.
#include "platform/win32/path_mapping.h"

#include "platform/win32/code_page.h"

#include <gtest/gtest.h>

using Zav::platform::MatchesWildcard;
using Zav::platform::ToBackslashPath;
using Zav::platform::ToDiskPath;
using Zav::platform::ToWindowsPath;

TEST(PathMapping, WindowsPathsBecomeDiskPaths) {
  struct Case {
    const char* windows;
    const char* disk;
  };
  const Case cases[] = {
      {"\\home\\ann\\x.txt", "/home/ann/x.txt"},
      {"C:\\data\\x.txt", "/data/x.txt"},
      {"d:/data/x.txt", "/data/x.txt"},
      {"C:", "."},
      {"C:x.txt", "x.txt"},
      {"sub\\x.txt", "sub/x.txt"},
      {"\\\\?\\C:\\long\\x", "/long/x"},
      {"\\\\?\\UNC\\server\\share\\x", "//server/share/x"},
      {"\\\\server\\share\\x", "//server/share/x"},
      {"caf\xE9\\x", "caf\xC3\xA9/x"},  // the ANSI e-acute becomes UTF-8
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.disk, ToDiskPath(c.windows)) << c.windows;
  EXPECT_EQ("", ToDiskPath(nullptr));
}

TEST(PathMapping, DiskPathsComeBackInBackslashForm) {
  EXPECT_EQ("\\home\\ann\\x.txt", ToWindowsPath("/home/ann/x.txt"));
  EXPECT_EQ("\\tmp\\caf\xE9", ToWindowsPath("/tmp/caf\xC3\xA9"));
  // A character the code page lacks keeps its escaped form, so the path
  // still names its file on the way back to the disk.
  EXPECT_EQ("\\tmp\\\x81\xE2\x88\x9E", ToWindowsPath("/tmp/\xE2\x88\x9E"));
  EXPECT_EQ("/tmp/\xE2\x88\x9E", ToDiskPath(ToWindowsPath("/tmp/\xE2\x88\x9E").c_str()));
}

// Paths arriving in the Linux form take backslashes and keep their ANSI bytes,
// and reach the same place on disk.
TEST(PathMapping, LinuxFormPathsEnterInBackslashForm) {
  EXPECT_EQ("\\home\\u\\P1\\settings", ToBackslashPath("/home/u/P1/settings"));
  EXPECT_EQ("C:\\data\\x", ToBackslashPath("C:/data\\x"));
  EXPECT_EQ("caf\xE9\\x", ToBackslashPath("caf\xE9/x"));
  EXPECT_EQ("", ToBackslashPath(nullptr));
  for (const char* path : {"/home/u/P1/settings", "sub/x", "//server/share/x"}) {
    EXPECT_EQ(ToDiskPath(path), ToDiskPath(ToBackslashPath(path).c_str())) << path;
  }
}

// A whole path from outside opens the file it names: in the system's own
// form as it stands (a '\' there is part of a name), in the older backslash
// form mapped as before; the file name is split off by the separator of the
// path's form.
TEST(PathMapping, OutsidePathsOpenTheFileTheyName) {
  struct Case {
    const char* path;
    const char* disk;
    const char* name;
  };
  const Case cases[] = {
      {"/tmp/maps/test.clr", "/tmp/maps/test.clr", "test.clr"},
      {"/tmp/a\\b/test.clr", "/tmp/a\\b/test.clr", "test.clr"},
      {"/tmp/maps/a\\b.clr", "/tmp/maps/a\\b.clr", "a\\b.clr"},
      {"/tmp/caf\xE9/x.clr", "/tmp/caf\xC3\xA9/x.clr", "x.clr"},
      {"\\tmp\\maps\\test.clr", "/tmp/maps/test.clr", "test.clr"},
      {"C:\\Maps\\zav.clr", "/Maps/zav.clr", "zav.clr"},
      {"C:/Maps\\zav.clr", "/Maps/zav.clr", "zav.clr"},
      {"zav.clr", "zav.clr", "zav.clr"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.disk, Zav::platform::OutsidePathToDisk(c.path)) << c.path;
    const std::string_view path(c.path);
    EXPECT_EQ(c.name, path.substr(Zav::platform::FileNameStart(path))) << c.path;
  }
  EXPECT_EQ("", Zav::platform::OutsidePathToDisk(nullptr));
}

TEST(PathMapping, WildcardsMatchAsAWindowsFolderSearch) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"report.txt", "*.txt", true},      {"REPORT.TXT", "*.txt", true},     {"a.b.txt", "*.txt", true},
      {"a.txt.bak", "*.txt", false},      {"report", "*.*", true},           {"report.txt", "*.*", true},
      {"report", "*.", true},             {"report.txt", "*.", false},       {"data", "data.*", true},
      {"data.xml", "data.*", true},       {"database", "data.*", false},     {"a.txt", "?.txt", true},
      {"ab.txt", "?.txt", false},         {"a.txt", "a?.txt", true},         {"ab.txt", "a?.txt", true},
      {"x.ini", "*", true},               {"Settings.XML", "settings.xml", true},
      {"\xC4rger.txt", "\xE4*", true},    // A umlaut folds like an ASCII letter
      {"file1.dat", "file?.dat", true},   {"file12.dat", "file?.dat", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.matches, MatchesWildcard(c.name, c.pattern)) << c.name << " ~ " << c.pattern;
}

// Names and patterns in the ANSI form are matched by character: "?" stands
// for one escaped letter or carried byte, and case folds as the letters do.
TEST(PathMapping, WildcardsMatchByCharacter) {
  using Zav::platform::Utf8ToAnsi;
  struct Case {
    const char* name;  // UTF-8, or bytes that are not
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"\xD0\x96.clr", "?.clr", true},                       // Ж.clr
      {"\xD0\x96\xD0\x96.clr", "?.clr", false},
      {"\xE5\x9C\xB0\xE5\x9B\xBE.clr", "??.clr", true},   // two CJK letters
      {"\xF0\x9F\x98\x80", "?", true},                      // beyond 16 bits
      {"a\x81" "b.clr", "a?b.clr", true},                    // a carried byte
      {"x\xE9y.clr", "X?Y.*", true},
      {"x\xE9y.clr", "x\xC3\xA9y.clr", false},               // carried byte is not the letter
      {"\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD1\x8B", "\xD0\xBA\xD0\x90*", true},  // Карты ~ кА*
      {"\xD0\x9A.clr", "\xD0\x8A.clr", false},              // К is not Њ
      {"\xD0\x9C.clr", "\xD0\x8C*", false},                 // М is not Ќ
      {"\xC2\x81\xC3\x90\xC5\xA1.clr", "?\xC3\xB0\xC5\xA0.CLR", true},  // U+0081 Ðš ~ ? ð Š
      {"\xC2\x81\xC3\x90\xC5\xA1.clr", "\xD0\x9A.clr", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.matches, MatchesWildcard(Utf8ToAnsi(c.name), Utf8ToAnsi(c.pattern))) << c.name << " ~ " << c.pattern;
  }
}

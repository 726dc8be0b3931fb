// Path texts as the run-time and shell libraries handle them: splitting with
// the size rules of _splitpath_s, relative paths, and case-blind comparison.
#include "platform/win32/path_text.h"

#include "platform/win32/path_mapping.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// Holds the results as owned strings, so the tables can be written with literals and compared once
// the buffers in Split are gone.
struct Parts {
  std::string drive, dir, fname, ext;
};

errno_t Split(const char* path, Parts& parts) {
  // These are the run-time library's maximum sizes, terminator included, so ERANGE can come only
  // from a part beyond those limits. The buffers start uninitialized and are copied even after a
  // failure, which relies on _splitpath_s leaving a terminated string in each.
  char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  const errno_t result = _splitpath_s(path, drive, sizeof drive, dir, sizeof dir, fname, sizeof fname, ext, sizeof ext);
  parts = {drive, dir, fname, ext};
  return result;
}

std::string Relative(const char* from, DWORD from_attributes, const char* to, DWORD to_attributes, BOOL* ok) {
  // The starting text exposes a failing call that leaves the buffer alone: the tests for unrelated
  // paths expect "", and would get "untouched" instead.
  char path[MAX_PATH] = "untouched";
  *ok = PathRelativePathToA(path, from, from_attributes, to, to_attributes);
  return path;
}

}  // namespace

TEST(PathText, SplitPathGivesTheFourParts) {
  struct Case {
    const char* path;
    Parts parts;
  };
  // The directory runs through the last separator of either kind, and the extension starts at the
  // last dot after it. So file.tar.gz splits into file.tar and .gz, while the dot in \a.b\file
  // belongs to the directory and the extension stays empty. A server name is no drive and goes
  // into the directory.
  const Case cases[] = {
      {"C:\\data\\sub\\file.tar.gz", {"C:", "\\data\\sub\\", "file.tar", ".gz"}},
      {"\\home\\ann\\x.txt", {"", "\\home\\ann\\", "x", ".txt"}},
      {"C:/data/file", {"C:", "/data/", "file", ""}},
      {"file.txt", {"", "", "file", ".txt"}},
      {"C:\\a.b\\file", {"C:", "\\a.b\\", "file", ""}},
      {"\\\\server\\share\\x.dat", {"", "\\\\server\\share\\", "x", ".dat"}},
      {"C:", {"C:", "", "", ""}},
      {"", {"", "", "", ""}},
  };
  for (const auto& c : cases) {
    Parts parts;
    EXPECT_EQ(0, Split(c.path, parts)) << c.path;
    EXPECT_EQ(c.parts.drive, parts.drive) << c.path;
    EXPECT_EQ(c.parts.dir, parts.dir) << c.path;
    EXPECT_EQ(c.parts.fname, parts.fname) << c.path;
    EXPECT_EQ(c.parts.ext, parts.ext) << c.path;
  }
}

TEST(PathText, SplitPathEmptiesEveryPartWhenOneIsTooLong) {
  // _MAX_FNAME is 256 with the terminator, so 256 letters are one too many and the 255 used
  // further down just fit. Drive and directory would fit here, yet they must come back empty too.
  const std::string long_name = "C:\\data\\" + std::string(256, 'n') + ".txt";
  Parts parts;
  EXPECT_EQ(ERANGE, Split(long_name.c_str(), parts));
  EXPECT_EQ("", parts.drive);
  EXPECT_EQ("", parts.dir);
  EXPECT_EQ("", parts.fname);
  EXPECT_EQ("", parts.ext);
  const std::string name_255 = "C:\\data\\" + std::string(255, 'n') + ".txt";
  EXPECT_EQ(0, Split(name_255.c_str(), parts));

  // Starts non-empty, so the check for "" proves that the call cleared it although the path was
  // null.
  char drive[_MAX_DRIVE] = "x";
  EXPECT_EQ(EINVAL, _splitpath_s(nullptr, drive, sizeof drive, nullptr, 0, nullptr, 0, nullptr, 0));
  EXPECT_STREQ("", drive);
  EXPECT_EQ(EINVAL, _splitpath_s("C:\\x", drive, 0, nullptr, 0, nullptr, 0, nullptr, 0));  // size 0 with a buffer
  char ext[_MAX_EXT];
  EXPECT_EQ(0, _splitpath_s("C:\\x.txt", nullptr, 0, nullptr, 0, nullptr, 0, ext, sizeof ext));  // parts skipped
  EXPECT_STREQ(".txt", ext);
}

TEST(PathText, RelativePathBetweenFilesAndFolders) {
  struct Case {
    const char* from;
    DWORD from_attributes;
    const char* to;
    const char* relative;
  };
  const DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;
  // Without the folder attribute the last component of from is a file name and adds no level:
  // leaving settings\a.ini takes a single "..". With it every component counts, so \home\ann\p to
  // \home\bob\x shares \home and climbs two levels. The common part is matched without regard to
  // case, and a target in the same folder gets ".\" in front.
  const Case cases[] = {
      {"C:\\project\\settings\\a.ini", 0, "C:\\project\\data\\x.dat", "..\\data\\x.dat"},
      {"C:\\project\\settings", kFolder, "C:\\project\\settings\\x.dat", ".\\x.dat"},
      {"C:\\project\\settings", kFolder, "c:\\PROJECT\\data\\x.dat", "..\\data\\x.dat"},
      {"\\home\\ann\\p", kFolder, "\\home\\bob\\x", "..\\..\\bob\\x"},
      {"\\home\\ann\\p", kFolder, "\\srv\\x", "..\\..\\..\\srv\\x"},
      {"C:\\a\\b", kFolder, "C:\\a", ".."},
      {"C:/project/p.cfg", 0, "C:/project/x.dat", ".\\x.dat"},
      {"\\\\server\\share\\a", kFolder, "\\\\server\\share\\b\\x", "..\\b\\x"},
      {"data\\a", kFolder, "data\\b\\x", "..\\b\\x"},
  };
  for (const auto& c : cases) {
    BOOL ok = FALSE;
    EXPECT_EQ(c.relative, Relative(c.from, c.from_attributes, c.to, 0, &ok)) << c.from << " -> " << c.to;
    EXPECT_TRUE(ok) << c.from << " -> " << c.to;
  }
}

TEST(PathText, RelativePathNeedsACommonRoot) {
  // Each pair already differs in its first component, so no number of ".." steps leads across.
  // Compare \home and \srv in the table above, which still share the root.
  const char* const unrelated[][2] = {
      {"C:\\a\\b.txt", "D:\\a\\c.txt"},
      {"C:\\a\\b.txt", "\\a\\c.txt"},
      {"\\\\one\\share\\a", "\\\\two\\share\\a"},
      {"a\\b.txt", "c\\d.txt"},
  };
  for (const auto& pair : unrelated) {
    BOOL ok = TRUE;
    EXPECT_EQ("", Relative(pair[0], 0, pair[1], 0, &ok)) << pair[0] << " -> " << pair[1];
    EXPECT_FALSE(ok);
  }
  BOOL ok = TRUE;
  EXPECT_EQ("", Relative(nullptr, 0, "C:\\x", 0, &ok));
  EXPECT_FALSE(ok);
}

TEST(PathText, CaseBlindComparisons) {
  EXPECT_EQ(0, _stricmp("Settings.XML", "settings.xml"));
  EXPECT_LT(_stricmp("abc", "ABD"), 0);
  EXPECT_GT(_stricmp("b", "A"), 0);
  EXPECT_LT(_stricmp("ab", "abc"), 0);
  EXPECT_LT(_stricmp("_", "A"), 0);  // compared as lower case: '_' (0x5F) sorts before 'a' (0x61)
  EXPECT_NE(0, _stricmp("\xC4", "\xE4"));  // the C locale folds ASCII only
  // The count ends the comparison after three letters that differ only in case; with four, x
  // against y decides.
  EXPECT_EQ(0, _strnicmp("ABCx", "abcy", 3));
  EXPECT_NE(0, _strnicmp("ABCx", "abcy", 4));
  // Changes only the pointer type, so bytes above 0x7F reach _mbsicmp unchanged.
  const auto mb = [](const char* text) { return reinterpret_cast<const unsigned char*>(text); };
  EXPECT_EQ(0, _mbsicmp(mb("\xC4rger"), mb("\xE4RGER")));  // the code page folds accented letters
  EXPECT_NE(0, _mbsicmp(mb("a"), mb("b")));
  EXPECT_LT(_mbsicmp(mb("_"), mb("A")), 0);
  // Escaped letters compare whole: Cyrillic pairs fold, and letters whose
  // bytes look like a Windows-1252 pair do not.
  EXPECT_EQ(0, _mbsicmp(mb("\x81\xD0\x9A.clr"), mb("\x81\xD0\xBA.CLR")));  // К к
  // In Windows-1252 the bytes 0x8A and 0x9A are the pair Š and š, so folding byte by byte would
  // wrongly make these two letters equal. The next check does the same with 0x8E and 0x9E, Ž and
  // ž.
  EXPECT_NE(0, _mbsicmp(mb("\x81\xD0\x8A"), mb("\x81\xD0\x9A")));          // Њ К
  EXPECT_NE(0, _mbsicmp(mb("\x81\xD0\x8E"), mb("\x81\xD0\x9E")));          // Ў О
}

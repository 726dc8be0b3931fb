// Path and file-name texts: each table row is a path form that an off-by-one,
// a dot in a folder name or a separator at the joint would get wrong.
#include "foundation/files/path_names.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include "tests/support/cstring_text.h"

namespace {

using zav_test::S;

// Feeds tables of paths to the functions that split, join, clean and shorten path texts, and
// compares the results with texts written out by hand. A trace or message names the row that
// failed. Where a function also exists in a form that changes its argument, the same row is run
// through both. CompactPathToWidth measures through IWindowTextExtent, which FixedWidthWindow
// implements with a constant width per character, so the expected pixel widths can be worked out
// from text lengths.
TEST(PathNames, TakingPathsApart) {
  struct Case {
    const char* path;
    const char* name;
    const char* name_without_extension;
    const char* folder;
    const char* folder_without_backslash;
    const char* without_extension;
    const char* extension;
    const char* extension_with_dot;
  };
  // Only the backslash separates folders here, so "C:/data/file.txt" counts as one long name. The
  // last dot starts the extension, which makes "x.tar.gz" give "gz". Without a backslash
  // GetFileNameFromPath returns the text whole even when asked to drop the extension, while
  // RemoveFileExtension still cuts it. A dot at the very end gives an empty extension, or "." when
  // the dot is wanted.
  const Case cases[] = {
      {"C:\\data\\file.txt", "file.txt", "file", "C:\\data\\", "C:\\data", "C:\\data\\file", "txt", ".txt"},
      {"file.txt", "file.txt", "file.txt", "", "", "file", "txt", ".txt"},  // no backslash: name whole
      {"C:\\a.b\\file", "file", "file", "C:\\a.b\\", "C:\\a.b", "C:\\a.b\\file", "", ""},  // dot in a folder
      {"x.tar.gz", "x.tar.gz", "x.tar.gz", "", "", "x.tar", "gz", ".gz"},
      {"C:\\d\\x.tar.gz", "x.tar.gz", "x.tar", "C:\\d\\", "C:\\d", "C:\\d\\x.tar", "gz", ".gz"},
      {"C:\\data\\", "", "", "C:\\data\\", "C:\\data", "C:\\data\\", "", ""},
      {"\\x.", "x.", "x", "\\", "", "\\x", "", "."},
      {"C:/data/file.txt", "C:/data/file.txt", "C:/data/file.txt", "", "", "C:/data/file", "txt", ".txt"},
      {"", "", "", "", "", "", "", ""},
      {nullptr, "", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "(null)");
    EXPECT_EQ(c.name, S(GetFileNameFromPath(c.path, false)));
    EXPECT_EQ(c.name_without_extension, S(GetFileNameFromPath(c.path, true)));
    EXPECT_EQ(c.folder, S(GetFolderFromPath(c.path, false)));
    EXPECT_EQ(c.folder_without_backslash, S(GetFolderFromPath(c.path, true)));
    EXPECT_EQ(c.without_extension, S(RemoveFileExtension(c.path)));
    EXPECT_EQ(c.extension, S(GetFileExtension(c.path, false)));
    EXPECT_EQ(c.extension_with_dot, S(GetFileExtension(c.path, true)));
  }
}

TEST(PathNames, TextBeforeSpace) {
  EXPECT_EQ("abc", S(GetTextBeforeSpace("abc def")));
  EXPECT_EQ("abc\tdef", S(GetTextBeforeSpace("abc\tdef")));  // only the blank counts
  // The blank is the first character, so nothing stands before it.
  EXPECT_EQ("", S(GetTextBeforeSpace(" x")));
  EXPECT_EQ("", S(GetTextBeforeSpace(nullptr)));
}

TEST(PathNames, SplitPathGivesTheRunTimeLibraryParts) {
  struct Case {
    std::string path;
    std::string drive;
    std::string folder;
    std::string name;
    std::string extension;
  };
  // Only a letter with a colon counts as a drive, so the server and share of a UNC path go into
  // the folder part. The last dot splits off the extension. A part that is too long empties all
  // four results, not just its own.
  const Case cases[] = {
      {"C:\\data\\sub\\file.txt", "C:", "\\data\\sub\\", "file", ".txt"},
      {"file", "", "", "file", ""},
      {"\\\\server\\share\\x.y.z", "", "\\\\server\\share\\", "x.y", ".z"},
      {"C:file.txt", "C:", "", "file", ".txt"},
      {"C:\\" + std::string(255, 'n') + ".e", "C:", "\\", std::string(255, 'n'), ".e"},
      {"C:\\" + std::string(256, 'n') + ".e", "", "", "", ""},          // a name over 255: all empty
      {"C:\\" + std::string(256, 'f') + "\\x.e", "", "", "", ""},      // a folder over 255
  };
  for (const Case& c : cases) {
    // Cut to 40 characters, because some rows hold names of more than 250.
    SCOPED_TRACE(c.path.substr(0, 40));
    // The old texts show up in the comparison if a part is left unwritten instead of being
    // emptied.
    CString drive("old"), folder("old"), name("old"), extension("old");
    SplitPath(c.path.c_str(), drive, folder, name, extension);
    EXPECT_EQ(c.drive, S(drive));
    EXPECT_EQ(c.folder, S(folder));
    EXPECT_EQ(c.name, S(name));
    EXPECT_EQ(c.extension, S(extension));
  }
  CString drive("old"), folder("old"), name("old"), extension("old");
  SplitPath(nullptr, drive, folder, name, extension);
  EXPECT_TRUE(drive.IsEmpty() && folder.IsEmpty() && name.IsEmpty() && extension.IsEmpty());
}

TEST(PathNames, PathsEqualNoCaseFoldsTheCodePagesLetters) {
  EXPECT_TRUE(PathsEqualNoCase("C:\\Data\\X.TXT", "c:\\data\\x.txt"));
  // The bytes C4 and E4 are the capital and small a with diaeresis in the Windows Western code
  // page.
  EXPECT_TRUE(PathsEqualNoCase("\xc4rger", "\xe4RGER"));  // accented letters fold too
  // The texts are compared as they are; a trailing backslash makes a difference.
  EXPECT_FALSE(PathsEqualNoCase("C:\\data", "C:\\data\\"));
  EXPECT_FALSE(PathsEqualNoCase(nullptr, "x"));
  // Null equals nothing, not even another null.
  EXPECT_FALSE(PathsEqualNoCase(nullptr, nullptr));
}

TEST(PathNames, JoinPathPutsExactlyOneSeparatorAtTheJoint) {
  struct Case {
    const char* base;
    const char* sub;
    const char* joined;
  };
  // At most one separator is dropped at the joint, and the one at the end of the base wins, so
  // "C:\data\" and "/x.txt" keep the backslash. If neither side has one, a backslash is put in,
  // but not when one side is empty. In the last row two separators meet two and one is dropped,
  // which leaves three.
  const Case cases[] = {
      {"C:\\data\\", "\\x.txt", "C:\\data\\x.txt"},
      {"C:\\data", "x.txt", "C:\\data\\x.txt"},
      {"C:\\data\\", "x.txt", "C:\\data\\x.txt"},
      {"C:\\data", "\\x.txt", "C:\\data\\x.txt"},
      {"C:/data/", "x.txt", "C:/data/x.txt"},
      {"C:/data/", "/x.txt", "C:/data/x.txt"},
      {"C:\\data\\", "/x.txt", "C:\\data\\x.txt"},
      {"", "x", "x"},
      {"C:\\data", "", "C:\\data"},
      {nullptr, "x", "x"},
      {"C:\\\\data\\\\", "\\\\x", "C:\\\\data\\\\\\x"},  // doubled separators stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.joined, S(JoinPath(c.base, c.sub))) << (c.base ? c.base : "(null)") << " + " << c.sub;
  }
}

TEST(PathNames, SetFileExtension) {
  struct Case {
    const char* path;
    const char* extension;
    bool only_if_missing;
    const char* result;
  };
  // The new extension may come with or without its dot. An empty or null one removes the old
  // extension. With only_if_missing set, a path that already has an extension stays as it is.
  const Case cases[] = {
      {"a.txt", "dat", true, "a.txt"},
      {"a.txt", "dat", false, "a.dat"},
      {"a", ".dat", true, "a.dat"},
      {"a", "dat", false, "a.dat"},
      {"a.txt", "", false, "a"},
      {"a.txt", nullptr, false, "a"},
      {"C:\\x.y\\a", "dat", true, "C:\\x.y\\a.dat"},  // the folder's dot is no extension
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + (c.extension ? c.extension : "(null)"));
    EXPECT_EQ(c.result, S(SetFileExtension(c.path, c.extension, c.only_if_missing)));
    CString in_place(c.path);
    SetFileExtension(in_place, c.extension, c.only_if_missing);
    EXPECT_EQ(c.result, S(in_place));
  }
  EXPECT_EQ("", S(SetFileExtension(static_cast<LPCSTR>(nullptr), "dat", false)));
}

TEST(PathNames, ReplaceFileExtensionNeverChangesThePathsCase) {
  struct Case {
    const char* path;
    const char* old_extension;
    const char* new_extension;
    const char* result;
  };
  // The new extension takes on the case found in the path, whatever case the arguments have:
  // ".Dat" becomes ".DAT" where ".TXT" stood. Only all-lower and all-upper spellings are found,
  // and every place counts, folder names included.
  const Case cases[] = {
      {"a.txt", "txt", "dat", "a.dat"},
      {"a.TXT", "txt", "dat", "a.DAT"},
      {"a.Txt", "txt", "dat", "a.Txt"},                     // mixed case is left alone
      {"a.TXT", ".TXT", ".Dat", "a.DAT"},
      {"C:\\x.txt\\a.txt", "txt", "dat", "C:\\x.dat\\a.dat"},  // anywhere in the path
      {"a.bin", "txt", "dat", "a.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.result, S(ReplaceFileExtension(c.path, c.old_extension, c.new_extension)));
    CString in_place(c.path);
    ReplaceFileExtension(in_place, c.old_extension, c.new_extension);
    EXPECT_EQ(c.result, S(in_place));
  }
}

TEST(PathNames, GetRelativePath) {
  struct Case {
    const char* from;
    const char* to;
    bool ok;
    const char* relative;
  };
  // A file as the starting point counts from its folder, so "C:\proj\settings.xml" goes up from
  // C:\proj with "..", while a folder counts from itself and gives ".\". Case is ignored when the
  // common part is looked for.
  const Case cases[] = {
      {"C:\\proj\\settings.xml", "C:\\data\\x.dat", true, "..\\data\\x.dat"},   // from is a file
      {"C:\\proj\\settings", "C:\\proj\\settings\\x.dat", true, ".\\x.dat"},   // from is a folder
      {"C:\\proj", "c:\\PROJ\\x.dat", true, ".\\x.dat"},
      {"C:\\proj", "D:\\proj\\x.dat", false, ""},                               // no common root
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    // Filled beforehand to show that a failure empties the result and does not leave the old text.
    CString relative("old");
    EXPECT_EQ(c.ok, GetRelativePath(c.from, c.to, relative));
    EXPECT_EQ(c.relative, S(relative));
  }
  CString relative("old");
  EXPECT_FALSE(GetRelativePath(nullptr, "C:\\x", relative));
  EXPECT_TRUE(relative.IsEmpty());
}

TEST(PathNames, CleaningNames) {
  EXPECT_EQ("a_b_c", S(MakeValidFileName("a:b&c", true, '_')));
  EXPECT_EQ("abc", S(MakeValidFileName("a:b&c", false, '_')));
  // Ten forbidden characters become ten dashes: each one is replaced by itself, and a run is not
  // merged into one.
  EXPECT_EQ("----------x", S(MakeValidFileName("\\?*/&:><\"|x", true, '-')));
  EXPECT_EQ("x", S(MakeValidFileName("\\?*/&:><\"|x", false, '-')));
  EXPECT_EQ("", S(MakeValidFileName(nullptr, true, '_')));

  // The ampersand is refused as well, in line with the cleaning above, while a letter beyond ASCII
  // is accepted.
  const std::map<std::string, bool> valid = {
      {"report.txt", true}, {"R&D", false}, {"", false}, {"a/b", false}, {"a\\b", false},
      {"x?", false},        {"x|y", false}, {"\xe4.txt", true},
  };
  for (const auto& [name, expected] : valid) EXPECT_EQ(expected, IsValidFileName(name.c_str())) << name;
  EXPECT_FALSE(IsValidFileName(nullptr));

  EXPECT_TRUE(HasNoLeadingDot("a.txt"));
  EXPECT_FALSE(HasNoLeadingDot(".hidden"));
  // Empty and null texts give false although they have no leading dot, so true also means that
  // there is a name.
  EXPECT_FALSE(HasNoLeadingDot(""));
  EXPECT_FALSE(HasNoLeadingDot(nullptr));
}

TEST(PathNames, MakeValidPathKeepsSeparatorsAndTheDrivesColon) {
  struct Case {
    const char* path;
    bool replace;
    const char* result;
  };
  // A colon stays only in second place after a letter, and only if a separator or the end of the
  // path follows. That is why "C:" is kept, "C:x" becomes "C_x", and a later colon as in "12:30"
  // is replaced or dropped.
  const Case cases[] = {
      {"C:\\a?b\\c*d/e<f>g\"h|i.txt", true, "C:\\a_b\\c_d/e_f_g_h_i.txt"},
      {"C:\\a?b\\c*d/e<f>g\"h|i.txt", false, "C:\\ab\\cd/efghi.txt"},
      {"C:\\time 12:30\\x", true, "C:\\time 12_30\\x"},
      {"C:\\time 12:30\\x", false, "C:\\time 1230\\x"},
      {"C:/x:y", true, "C:/x_y"},
      {"C:", false, "C:"},
      {"C:x", true, "C_x"},            // no separator after the colon: no drive prefix
      {"1:\\x", true, "1_\\x"},         // not a letter
      {"\\\\srv\\a:b", true, "\\\\srv\\a_b"},
      {nullptr, true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, S(MakeValidPath(c.path, c.replace, '_'))) << (c.path ? c.path : "(null)");
  }
}

TEST(PathNames, ShortenPathReplacesLeadingFoldersOneAtATime) {
  struct Case {
    const char* path;
    int max_length;
    const char* result;
  };
  // The path with folders a, b and c has 17 characters. At a limit of 16, replacing a gives 19,
  // taking in b gives 17 and taking in c gives 15, which fits. A step may therefore lengthen the
  // text, and the search has to go on past it. The file name itself is never cut, so the result
  // can stay over the limit.
  const Case cases[] = {
      {"C:\\a\\b\\c\\file.txt", 100, "C:\\a\\b\\c\\file.txt"},  // short enough already
      {"C:\\a\\b\\c\\file.txt", 17, "C:\\a\\b\\c\\file.txt"},
      {"C:\\aaaa\\b\\c\\file.txt", 19, "C:\\...\\b\\c\\file.txt"},
      {"C:\\a\\bb\\c\\file.txt", 17, "C:\\...\\c\\file.txt"},  // the first step lengthens it
      {"C:\\a\\b\\c\\file.txt", 16, "C:\\...\\file.txt"},
      {"C:\\a\\b\\c\\file.txt", 3, "C:\\...\\file.txt"},      // stops there even when too long
      {"C:\\file.txt", 3, "C:\\file.txt"},                      // a single backslash never changes
      {"file.txt", 3, "file.txt"},
      {"C:\\folder\\sub\\x", 14, "C:\\...\\sub\\x"},
      {nullptr, 3, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, S(ShortenPath(c.path, c.max_length))) << (c.path ? c.path : "(null)") << " " << c.max_length;
  }
}

// Every character is 10 pixels wide in a window 260 pixels wide.
class FixedWidthWindow : public IWindowTextExtent {
 public:
  // Used only when no width is given, as in the row with -1.
  int GetClientWidth() const override { return 260; }
  int GetTextWidth(const CString& text) const override { return 10 * text.GetLength(); }
};

TEST(PathNames, CompactPathToWidth) {
  const FixedWidthWindow window;
  struct Case {
    const char* path;
    int width;
    const char* result;
  };
  // The path with aa, bb and cc has 20 characters and needs 200 pixels. At 190 the first step
  // needs 210 and the second, "C:\...\cc\file.txt", needs 180 and fits. Drive and name alone have
  // 10 characters, so below 100 pixels the path comes back unchanged, while from 100 on the
  // shortest form is given even though it needs 150. With -1 the limit is 260 - 4 = 256, and the
  // last row's result needs 250.
  const Case cases[] = {
      {"C:\\a\\b\\c\\file.txt", 170, "C:\\a\\b\\c\\file.txt"},   // fits as it is
      {"C:\\a\\b\\c\\file.txt", 190, "C:\\a\\b\\c\\file.txt"},
      {"C:\\aa\\bb\\cc\\file.txt", 190, "C:\\...\\cc\\file.txt"},  // 20 characters don't fit
      {"C:\\aa\\bb\\cc\\file.txt", 150, "C:\\...\\file.txt"},
      {"C:\\aa\\bb\\cc\\file.txt", 110, "C:\\...\\file.txt"},  // ends at the extreme form, too wide
      {"C:\\aa\\bb\\cc\\file.txt", 90, "C:\\aa\\bb\\cc\\file.txt"},   // not even drive and name fit
      {"C:\\aa\\bb\\cc\\file.txt", 100, "C:\\...\\file.txt"},         // the extreme: drive, \...\ and name
      {"file.txt", 10, "file.txt"},                                     // no folder part: any width
      {"C:\\aaaa\\bbbb\\cccc\\dddd\\file.txt", -1, "C:\\...\\cccc\\dddd\\file.txt"},  // client 260 - 4
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, S(CompactPathToWidth(c.path, &window, c.width))) << c.path << " " << c.width;
  }
  // Without a window there is nothing to measure with, so the path comes back unchanged whatever
  // the width.
  EXPECT_EQ("C:\\aa\\bb\\file.txt", S(CompactPathToWidth("C:\\aa\\bb\\file.txt", nullptr, 10)));
}

}  // namespace

// The resource compiler: the bytes of each resource kind, languages, the
// string-table blocks, and a "file:line: message" error for each kind of bad
// script or image.
#include "tools/resource_compiler/resource_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rc = Zav::ResourceCompiler;

namespace {

// A scratch folder for scripts and the images they name.
class ScriptFolder {
 public:
  // The process id keeps test programs that run side by side apart, and counter_ keeps folders
  // within one process apart: process 1234 makes zav_rc_1234_0, then zav_rc_1234_1.
  ScriptFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("zav_rc_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::create_directories(path_);
  }
  ~ScriptFolder() {
    // With an error_code, remove_all reports a failure there instead of throwing, which from a
    // destructor would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  // Binary mode keeps each byte as given. The stream closes when the call returns, so the file is
  // complete before a compiler opens it.
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Copies the text byte by byte, so escapes such as \xC3\x28 reach the script as they are, valid
  // UTF-8 or not.
  void WriteText(const std::string& name, const std::string& text) const {
    Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

// Low byte first, as the Windows formats store numbers: 0xE141 becomes 41 E1.
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, static_cast<std::uint16_t>(v));
  Put16(b, static_cast<std::uint16_t>(v >> 16));
}

// A 24-bit DIB (header and pixels) of the given size, every pixel `blue`.
std::vector<std::uint8_t> Dib(std::int32_t width, std::int32_t height, bool icon) {
  std::vector<std::uint8_t> b;
  // The header's own size. The fields add up to it: three of 4 bytes, two of 2 and six zeros of 4
  // give 40.
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  // In an icon the header's height counts the colour rows and the mask rows together, so a side of
  // 32 is stored as 64. The pixel bytes added below cover the colour rows only.
  Put32(b, static_cast<std::uint32_t>(icon ? height * 2 : height));
  Put16(b, 1);
  Put16(b, 24);
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  // Rows are padded to a multiple of 4 bytes. A width of 16 gives (384 + 31) / 32 = 12 words, so
  // 48 bytes.
  const std::size_t stride = ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
  // A height outside 1 to 64 gets a single row, so a header can claim a huge or negative height
  // without the test building that many pixels.
  b.resize(b.size() + stride * static_cast<std::size_t>(height > 0 && height <= 64 ? height : 1), 0xC0);
  return b;
}

std::vector<std::uint8_t> Bmp(std::int32_t width, std::int32_t height) {
  std::vector<std::uint8_t> dib = Dib(width, height, false);
  std::vector<std::uint8_t> b = {'B', 'M'};
  // The size of the whole file: 14 bytes of file header, then the DIB. For 16 by 15 that is 14 +
  // 40 + 15 * 48 = 774.
  Put32(b, static_cast<std::uint32_t>(14 + dib.size()));
  Put32(b, 0);
  // Where the pixels start: after the file header (14) and the DIB header (40).
  Put32(b, 54);
  b.insert(b.end(), dib.begin(), dib.end());
  return b;
}

std::vector<std::uint8_t> Ico(std::int32_t side) {
  std::vector<std::uint8_t> dib = Dib(side, side, true);
  std::vector<std::uint8_t> b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, 1);
  // The directory has one byte for each side, so 256 does not fit; the format writes it as 0.
  b.push_back(static_cast<std::uint8_t>(side >= 256 ? 0 : side));
  b.push_back(static_cast<std::uint8_t>(side >= 256 ? 0 : side));
  b.push_back(0);
  b.push_back(0);
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, static_cast<std::uint32_t>(dib.size()));
  // Where the image starts: after the 6-byte directory header and its single 16-byte entry.
  Put32(b, 22);
  b.insert(b.end(), dib.begin(), dib.end());
  return b;
}

// Writes the script as test.rc, over the one from an earlier call, and compiles it with a new
// Compiler, so no resource carries over between calls. A ScriptError passes through to the caller.
std::vector<rc::Resource> Compile(const ScriptFolder& folder, const std::string& script) {
  folder.WriteText("test.rc", script);
  rc::Compiler compiler;
  compiler.CompileFile(folder.path() / "test.rc");
  return compiler.Resources();
}

// Returns a pointer into `all`, so the vector must outlive it and stay unchanged; null when
// nothing matches. The default 0x0409 is US English, which the tests expect for scripts without a
// LANGUAGE statement.
const rc::Resource* Find(const std::vector<rc::Resource>& all, std::uint16_t type, std::uint16_t name,
                         std::uint16_t language = 0x0409) {
  for (const auto& r : all) {
    if (r.type == type && r.name == name && r.language == language) return &r;
  }
  return nullptr;
}

// Widens each character to two bytes and adds a two-byte terminator, so "&File" becomes 12 bytes.
// Only right for ASCII, as it decodes nothing.
std::vector<std::uint8_t> Utf16(const char* ascii) {
  std::vector<std::uint8_t> b;
  for (const char* p = ascii; *p; ++p) Put16(b, static_cast<std::uint8_t>(*p));
  Put16(b, 0);
  return b;
}

}  // namespace

TEST(ResourceCompiler, MenuCompilesToTheTemplateBytes) {
  ScriptFolder folder;
  const auto all = Compile(folder, "#define ID_APP_EXIT 57665\n"
                                   "128 MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n"
                                   "    MENUITEM \"E&xit\", ID_APP_EXIT\n  END\nEND\n");
  const rc::Resource* menu = Find(all, rc::kRtMenu, 128);
  ASSERT_NE(nullptr, menu);
  // Four zero bytes of header, then the popup's option word 0x0090: popup (0x10) and last item of
  // its level (0x80). A popup has no id, so its text follows at once.
  std::vector<std::uint8_t> expected = {0, 0, 0, 0, 0x90, 0x00};
  const auto file = Utf16("&File");
  expected.insert(expected.end(), file.begin(), file.end());
  // The item is the last of its level too (0x80), and then comes its id: 57665 is 0xE141, stored
  // as 41 E1.
  expected.insert(expected.end(), {0x80, 0x00, 0x41, 0xE1});
  const auto exit = Utf16("E&xit");
  expected.insert(expected.end(), exit.begin(), exit.end());
  EXPECT_EQ(expected, menu->bytes);
}

TEST(ResourceCompiler, MenuOptionsAndSeparators) {
  ScriptFolder folder;
  const auto all = Compile(folder, "1 MENU { POPUP \"a\" { MENUITEM \"b\", 2, CHECKED GRAYED\n"
                                   "MENUITEM SEPARATOR\nMENUITEM \"c\", 3, INACTIVE } }\n");
  const rc::Resource* menu = Find(all, rc::kRtMenu, 1);
  ASSERT_NE(nullptr, menu);
  // header (4), popup "a" (2 + 4), then item b with option CHECKED | GRAYED
  const std::vector<std::uint8_t>& b = menu->bytes;
  ASSERT_GE(b.size(), 12u);
  EXPECT_EQ(0x09, b[10]) << "CHECKED | GRAYED";
  const std::vector<std::uint8_t> separator = {0, 0, 0, 0, 0, 0};
  // The search starts at the text of b, past its option and id. A separator is an item whose
  // option, id and text are all zero; without it only three zero bytes would stand between the
  // letter b and the option of c.
  EXPECT_TRUE(std::search(b.begin() + 14, b.end(), separator.begin(), separator.end()) != b.end());
}

TEST(ResourceCompiler, AcceleratorsToolbarsAndLanguages) {
  ScriptFolder folder;
  const auto all = Compile(folder,
                           "LANGUAGE LANG_GERMAN, SUBLANG_GERMAN\n"
                           "7 ACCELERATORS\nBEGIN\n \"A\", 49015, VIRTKEY, CONTROL\n"
                           " VK_RETURN, 32772, VIRTKEY, ALT\n \"^B\", 5\nEND\n"
                           "9 TOOLBAR 16, 15\nBEGIN\n BUTTON 100\n SEPARATOR\n BUTTON 101\nEND\n");
  // The LANGUAGE line holds for both resources after it: sublanguage 1 shifted left by 10, plus
  // language 7, is 0x0407.
  const rc::Resource* accel = Find(all, rc::kRtAccelerator, 7, 0x0407);
  ASSERT_NE(nullptr, accel);
  // Each entry is 8 bytes: flags, key, id and padding. 0x09 is VIRTKEY (1) with CONTROL (8), 0x11
  // is VIRTKEY with ALT (0x10), and 0x80 marks the last entry. 49015 is 0xBF77, and "^B" becomes
  // the control character 2.
  const std::vector<std::uint8_t> expected_accel = {0x09, 0, 'A', 0, 0x77, 0xBF, 0, 0,
                                                    0x11, 0, 0x0D, 0, 0x04, 0x80, 0, 0,
                                                    0x80, 0, 0x02, 0, 5, 0, 0, 0};
  EXPECT_EQ(expected_accel, accel->bytes);
  const rc::Resource* toolbar = Find(all, rc::kRtToolbar, 9, 0x0407);
  ASSERT_NE(nullptr, toolbar);
  // Version, button width and height, number of items, then the ids. The separator counts as an
  // item with id 0, which makes three.
  const std::vector<std::uint8_t> expected_toolbar = {1, 0, 16, 0, 15, 0, 3, 0, 100, 0, 0, 0, 101, 0};
  EXPECT_EQ(expected_toolbar, toolbar->bytes);
}

TEST(ResourceCompiler, StringTablesAreBlocksOfSixteenUtf16Texts) {
  ScriptFolder folder;
  const auto all = Compile(folder, "STRINGTABLE\nBEGIN\n  17 \"Hi\"\n  18, \"\xD0\x9C\xD0\xB5\"\nEND\n"
                                   "LANGUAGE LANG_RUSSIAN, SUBLANG_DEFAULT\nSTRINGTABLE { 17 \"x\" }\n");
  // The block number is id / 16 + 1, so 17 / 16 + 1 = 2.
  const rc::Resource* block = Find(all, rc::kRtString, 2);  // ids 16 to 31
  ASSERT_NE(nullptr, block);
  // Each slot is a length in UTF-16 units followed by the text without a terminator. Id 16 is
  // unused and has length 0; the four UTF-8 bytes of string 18 become the two units 0x041C and
  // 0x0435.
  std::vector<std::uint8_t> expected = {0, 0, 2, 0, 'H', 0, 'i', 0, 2, 0, 0x1C, 0x04, 0x35, 0x04};
  // Ids 19 to 31 are the 13 empty slots left, each just a zero length.
  expected.resize(expected.size() + 13 * 2, 0);
  EXPECT_EQ(expected, block->bytes);
  // String 17 is in both tables, which is allowed because duplicates count only within one
  // language.
  EXPECT_NE(nullptr, Find(all, rc::kRtString, 2, 0x0419));
}

TEST(ResourceCompiler, BitmapsIconsAndDialogs) {
  ScriptFolder folder;
  folder.Write("pic.bmp", Bmp(16, 15));
  folder.Write("app.ico", Ico(32));
  const auto all = Compile(folder,
                           "10 BITMAP \"pic.bmp\"\n11 ICON \"app.ico\"\n"
                           "12 DIALOGEX 0, 0, 100, 50\nSTYLE DS_MODALFRAME | WS_POPUP\nCAPTION \"Hi\"\n"
                           "FONT 8, \"Sans\"\nBEGIN\n CONTROL \"OK\", IDOK, \"Button\", BS_DEFPUSHBUTTON | WS_TABSTOP,"
                           " 10, 10, 40, 14\nEND\n");
  const rc::Resource* bitmap = Find(all, rc::kRtBitmap, 10);
  ASSERT_NE(nullptr, bitmap);
  EXPECT_EQ(Bmp(16, 15).size() - 14, bitmap->bytes.size()) << "the file without its file header";
  const rc::Resource* group = Find(all, rc::kRtGroupIcon, 11);
  ASSERT_NE(nullptr, group);
  // A 6-byte header and one 14-byte entry, whose last two bytes, at offset 18, are the id of the
  // icon image.
  ASSERT_EQ(20u, group->bytes.size());
  std::uint16_t icon_id = 0;
  std::memcpy(&icon_id, group->bytes.data() + 18, 2);
  EXPECT_NE(nullptr, Find(all, rc::kRtIcon, icon_id));
  const rc::Resource* dialog = Find(all, rc::kRtDialog, 12);
  ASSERT_NE(nullptr, dialog);
  std::uint32_t style = 0;
  std::memcpy(&style, dialog->bytes.data() + 12, 4);
  // The script names only WS_POPUP and DS_MODALFRAME (0x80); CAPTION brings WS_CAPTION
  // (0x00C00000) and FONT brings DS_SETFONT (0x40).
  EXPECT_EQ(0x80000000u | 0x80u | 0x00C00000u | 0x40u, style) << "caption and font add their styles";
  std::uint16_t count = 0;
  std::memcpy(&count, dialog->bytes.data() + 16, 2);
  EXPECT_EQ(1, count);
}

TEST(ResourceCompiler, IncludedHeadersGiveTheirDefines) {
  ScriptFolder folder;
  folder.WriteText("ids.h", "#pragma once\n#define IDM_TEST 0x7001 // a menu\ninline constexpr int kIgnored = 1;\n");
  const auto all = Compile(folder, "#include \"ids.h\"\n1 MENU { MENUITEM \"t\", IDM_TEST }\n");
  const rc::Resource* menu = Find(all, rc::kRtMenu, 1);
  ASSERT_NE(nullptr, menu);
  // Without a popup the item follows the 4-byte header directly: option at 4, id at 6, low byte
  // first.
  EXPECT_EQ(0x01, menu->bytes[6]);
  EXPECT_EQ(0x70, menu->bytes[7]);
}

TEST(ResourceCompiler, BadScriptsStopWithFileLineAndMessage) {
  ScriptFolder folder;
  folder.Write("huge.bmp", Bmp(5000, 2));
  folder.Write("wrong.bmp", {'X', 'Y', 0, 0});
  // The header announces one image, but only 2 of its entry's 16 bytes follow.
  folder.Write("short.ico", {0, 0, 1, 0, 1, 0, 16, 16});
  std::string nine_deep = "1 MENU\n";
  for (int i = 0; i < 9; ++i) nine_deep += "{ POPUP \"p\"\n";
  nine_deep += "{ MENUITEM \"x\", 1 }";
  for (int i = 0; i < 9; ++i) nine_deep += " }";
  nine_deep += " }\n";
  struct Case {
    const char* what;
    std::string script;
    std::string expected;  // the message after "test.rc:"
  };
  const Case cases[] = {
      {"unknown statement", "\n1 VERSIONINFO\n", "2: unknown statement VERSIONINFO"},
      {"unknown top-level word", "FOO BAR\n", "1: unknown statement FOO"},
      {"unterminated text", "STRINGTABLE {\n 1 \"open\n}\n", "2: unterminated text"},
      {"id zero", "0 MENU { MENUITEM \"a\", 1 }\n", "1: resource id 0 outside 1 to 65535"},
      {"id too large", "1 MENU {\n MENUITEM \"a\", 65536 }\n", "2: menu item id 65536 outside 1 to 65535"},
      {"duplicate resource", "1 MENU { MENUITEM \"a\", 1 }\n1 MENU { MENUITEM \"b\", 2 }\n",
       "2: duplicate resource 1 in one language"},
      {"duplicate string", "STRINGTABLE {\n 5 \"a\"\n 5 \"b\" }\n", "3: duplicate string 5 in one language"},
      {"invalid UTF-8", "// ok\n// \xC3\x28\n", "2: invalid UTF-8"},
      {"nested too deep", nine_deep, "9: menus nested deeper than 8"},
      {"missing image", "1 BITMAP \"none.bmp\"\n", "1: missing image file none.bmp"},
      {"not a BMP", "1 BITMAP \"wrong.bmp\"\n", "1: wrong.bmp: not a BMP file"},
      {"image too large", "\n1 BITMAP \"huge.bmp\"\n", "2: huge.bmp: image of 5000 pixels a side (1 to 4096 allowed)"},
      {"truncated icon", "1 ICON \"short.ico\"\n", "1: short.ico: truncated icon directory"},
  };
  for (const Case& c : cases) {
    try {
      Compile(folder, c.script);
      ADD_FAILURE() << c.what << ": compiled";
    } catch (const rc::ScriptError& error) {
      // The whole text is compared, path and line included. An exception of another type is not
      // caught here and fails the test.
      EXPECT_EQ((folder.path() / "test.rc").string() + ":" + c.expected, error.what()) << c.what;
    }
  }
}

TEST(ResourceCompiler, GeneratedSourceRegistersEveryResource) {
  // The fields are type, name, language and bytes. The generated call shows them in decimal, so
  // 0x0407 reads 1031, and ends with the byte count.
  const std::string source = rc::GenerateSource({{rc::kRtMenu, 128, 0x0407, {1, 2, 3}}});
  EXPECT_NE(std::string::npos, source.find("kResource0[] = {\n    1, 2, 3,"));
  EXPECT_NE(std::string::npos,
            source.find("RegisterProgramResource(MAKEINTRESOURCEA(4), MAKEINTRESOURCEA(128), 1031, kResource0, 3)"));
}

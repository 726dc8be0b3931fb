// Font enumeration over the installed-font list: which fonts match the
// logical font asked for, what the callback sees, and stopping early.
#include "platform/win32/font_enumeration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Seen {
  std::vector<std::string> faces;
  std::vector<std::string> full_names;
  std::vector<DWORD> types;
  // The number of fonts after which Record returns 0. The default of -1 is never equal to a count,
  // so the enumeration runs to its end.
  int stop_after = -1;
};

int CALLBACK Record(const LOGFONTA* logical_font, const TEXTMETRICA*, DWORD font_type, LPARAM user_value) {
  auto* seen = reinterpret_cast<Seen*>(user_value);
  // The LOGFONTA is the first member of an ENUMLOGFONTEXA, so the pointer can be cast to the
  // larger record to reach the full name.
  const auto* record = reinterpret_cast<const ENUMLOGFONTEXA*>(logical_font);
  seen->faces.emplace_back(logical_font->lfFaceName);
  seen->full_names.emplace_back(reinterpret_cast<const char*>(record->elfFullName));
  seen->types.push_back(font_type);
  return static_cast<int>(seen->faces.size()) == seen->stop_after ? 0 : 1;
}

LOGFONTA Asking(const char* face, BYTE char_set) {
  LOGFONTA font{};
  // At most LF_FACESIZE - 1 characters are copied into a zeroed record, so the name stays
  // zero-terminated even when it is cut.
  std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  font.lfCharSet = char_set;
  return font;
}

class FontEnumerationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Setting the list returns the previous one, which TearDown puts back so that other tests do
    // not see these fonts. The last entry has names of 40 and 80 characters, too long for the
    // record's fields.
    saved_ = Zav::platform::set_installed_fonts({
        {"Arial", "Arial", "Regular", "Western", ANSI_CHARSET, TRUETYPE_FONTTYPE, 400, 0},
        {"Arial", "Arial Bold", "Bold", "Western", ANSI_CHARSET, TRUETYPE_FONTTYPE, 700, 0},
        {"Symbol", "Symbol", "Regular", "Symbol", SYMBOL_CHARSET, TRUETYPE_FONTTYPE, 400, 0},
        {std::string(40, 'L'), std::string(80, 'F'), "Regular", "Western", ANSI_CHARSET, RASTER_FONTTYPE, 400, 0},
    });
  }
  void TearDown() override { Zav::platform::set_installed_fonts(saved_); }

  std::vector<Zav::platform::InstalledFont> saved_;
};

}  // namespace

TEST_F(FontEnumerationTest, MatchesFaceNameAndCharacterSet) {
  struct Case {
    const char* face;
    BYTE char_set;
    std::vector<std::string> full_names;
  };
  // An empty face name and DEFAULT_CHARSET each match everything; otherwise both conditions must
  // hold, and case is ignored in the name. The 80-character name arrives as 63 characters, because
  // its field holds 64 with the zero.
  const Case cases[] = {
      {"", DEFAULT_CHARSET, {"Arial", "Arial Bold", "Symbol", std::string(63, 'F')}},  // names cut to their fields
      {"aRIAL", DEFAULT_CHARSET, {"Arial", "Arial Bold"}},
      {"", SYMBOL_CHARSET, {"Symbol"}},
      {"Arial", SYMBOL_CHARSET, {}},
      {"Helvetica", DEFAULT_CHARSET, {}},
  };
  for (const Case& c : cases) {
    Seen seen;
    LOGFONTA asking = Asking(c.face, c.char_set);
    // The result is 1 even when nothing matches and the callback is not called.
    EXPECT_EQ(1, EnumFontFamiliesExA(nullptr, &asking, Record, reinterpret_cast<LPARAM>(&seen), 0)) << c.face;
    EXPECT_EQ(c.full_names, seen.full_names) << c.face;
  }
}

TEST_F(FontEnumerationTest, ZeroFromTheCallbackStopsAndIsReturned) {
  Seen seen;
  // Four fonts match, but the callback returns 0 at the second. Both faces seen are "Arial"
  // because the regular and bold fonts share that face name.
  seen.stop_after = 2;
  LOGFONTA asking = Asking("", DEFAULT_CHARSET);
  EXPECT_EQ(0, EnumFontFamiliesExA(nullptr, &asking, Record, reinterpret_cast<LPARAM>(&seen), 0));
  EXPECT_EQ((std::vector<std::string>{"Arial", "Arial"}), seen.faces);
}

TEST_F(FontEnumerationTest, NullArgumentsEnumerateNothing) {
  Seen seen;
  EXPECT_EQ(1, EnumFontFamiliesExA(nullptr, nullptr, Record, reinterpret_cast<LPARAM>(&seen), 0));
  LOGFONTA asking = Asking("", DEFAULT_CHARSET);
  EXPECT_EQ(1, EnumFontFamiliesExA(nullptr, &asking, nullptr, 0, 0));
  EXPECT_TRUE(seen.faces.empty());
}

TEST(FontEnumeration, HeadlessDefaultListsTheBundledFamilies) {
  std::vector<std::string> faces;
  for (const auto& font : Zav::platform::default_installed_fonts()) faces.push_back(font.face_name);
  EXPECT_EQ((std::vector<std::string>{"Arial", "Courier New", "Times New Roman"}), faces);
}

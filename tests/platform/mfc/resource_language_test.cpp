// Resources compiled from the test script, looked up by language: string
// tables in the user-interface language with the English fallback (also for
// texts the framework registers), the Russian code page, menus by language,
// and the compiled menu and accelerator bytes as the loaders read them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/string_table.h"
#include "platform/win32/accelerator_table.h"
#include "platform/win32/code_page.h"
#include "platform/win32/menu.h"
#include "platform/win32/ui_language.h"
#include "resources/strings_framework.h"
#include "tests/platform/mfc/resources/test_resource_ids.h"

namespace {

constexpr LCID kEnglishUs = 0x0409;
constexpr LCID kGerman = 0x0407;
constexpr LCID kFrench = 0x040C;
constexpr LCID kRussian = 0x0419;

std::string MenuText(HMENU menu, int position) {
  char buffer[64] = {};
  GetMenuStringA(menu, static_cast<UINT>(position), buffer, sizeof buffer, MF_BYPOSITION);
  return buffer;
}

}  // namespace

TEST(ResourceLanguage, StringsFollowTheLanguageWithEnglishFallback) {
  struct Case {
    LCID language;
    UINT id;
    const char* expected;
  };
  const Case cases[] = {
      {kEnglishUs, IDS_TEST_OPEN, "Open"},
      {kGerman, IDS_TEST_OPEN, "\xD6" "ffnen"},  // Windows-1252 bytes
      {kGerman, IDS_TEST_ENGLISH_ONLY, "Only in English"},
      {kFrench, IDS_TEST_OPEN, "Open"},
      {kGerman, kIdsNoErrorMessage, "Zu dieser Ausnahme gibt es keine Meldung."},
  };
  for (const Case& c : cases) {
    Zav::platform::ScopedUiLanguage language(c.language);
    const LPCSTR text = AfxFindString(c.id);
    ASSERT_NE(nullptr, text) << c.id;
    EXPECT_STREQ(c.expected, text) << "language " << std::hex << c.language << " id " << std::dec << c.id;
  }
  const LPCSTR registered = AfxFindString(kIdsNoErrorMessage);
  ASSERT_NE(nullptr, registered);
  EXPECT_STRNE("Zu dieser Ausnahme gibt es keine Meldung.", registered) << "English keeps the registered text";
  EXPECT_EQ(nullptr, AfxFindString(31999));
}

TEST(ResourceLanguage, RussianSelectsCodePage1251) {
  {
    Zav::platform::ScopedUiLanguage language(kRussian);
    EXPECT_EQ(1251u, GetACP());
    const LPCSTR text = AfxFindString(IDS_TEST_MENU);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("\xCC\xE5\xED\xFE", text);
    char buffer[8] = {};
    EXPECT_EQ(4, LoadStringA(nullptr, IDS_TEST_MENU, buffer, sizeof buffer));
    EXPECT_EQ(0xEC, Zav::platform::AnsiToLower(0xCC)) << "case folding follows the code page";
    EXPECT_EQ("\xD0\x9C\xD0\xB5\xD0\xBD\xD1\x8E", Zav::platform::AnsiToUtf8(text));
  }
  EXPECT_EQ(1252u, GetACP());
}

TEST(ResourceLanguage, MenusInTheLanguageWinOverEnglish) {
  {
    Zav::platform::ScopedUiLanguage language(kFrench);
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_TEST_FRAME));
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ("&Fichier", MenuText(menu, 0));
    DestroyMenu(menu);
  }
  Zav::platform::ScopedUiLanguage language(kGerman);
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_TEST_FRAME));
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ("&File", MenuText(menu, 0)) << "no German menu: the English one";
  HMENU file = GetSubMenu(menu, 0);
  EXPECT_EQ(3, GetMenuItemCount(file));
  EXPECT_EQ(static_cast<UINT>(MF_SEPARATOR), GetMenuState(file, 1, MF_BYPOSITION));
  EXPECT_EQ(static_cast<UINT>(ID_APP_EXIT), GetMenuItemID(file, 2));
  EXPECT_EQ("&New\tCtrl+N", MenuText(file, 0));
  DestroyMenu(menu);
}

TEST(ResourceLanguage, CompiledAcceleratorsAndToolBarLoad) {
  HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDR_TEST_FRAME));
  ASSERT_NE(nullptr, table);
  ACCEL entries[2] = {};
  ASSERT_EQ(2, CopyAcceleratorTableA(table, entries, 2));
  EXPECT_EQ(FVIRTKEY | FCONTROL, entries[0].fVirt);
  EXPECT_EQ('A', entries[0].key);
  EXPECT_EQ(ID_TEST_SELECT_ALL, entries[0].cmd);
  DestroyAcceleratorTable(table);

  const HRSRC toolbar = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_TEST_FRAME), RT_TOOLBAR);
  ASSERT_NE(nullptr, toolbar);
  ASSERT_EQ(14u, SizeofResource(nullptr, toolbar));
  WORD header[4] = {};
  std::memcpy(header, LockResource(LoadResource(nullptr, toolbar)), sizeof header);
  EXPECT_EQ(1, header[0]);
  EXPECT_EQ(16, header[1]);
  EXPECT_EQ(15, header[2]);
  EXPECT_EQ(3, header[3]);
}

TEST(ResourceLanguage, UnknownLanguageNameStaysEnglish) {
  struct Case {
    const char* value;
    LCID expected;
  };
  const Case cases[] = {{"de-DE", kGerman}, {"RU-ru", kRussian}, {"xx-YY", kEnglishUs}, {"", kEnglishUs}};
  for (const Case& c : cases) {
    setenv(Zav::platform::kUiLanguageVariable, c.value, 1);
    EXPECT_EQ(c.expected, Zav::platform::ChooseUiLanguage()) << c.value;
    EXPECT_EQ(static_cast<LANGID>(c.expected), GetUserDefaultUILanguage());
  }
  unsetenv(Zav::platform::kUiLanguageVariable);
  Zav::platform::SetUiLanguage(kEnglishUs);
}

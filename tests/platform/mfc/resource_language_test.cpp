// Resources compiled from the test script, looked up by language: string
// tables in the user-interface language with the English fallback (also for
// texts the framework registers), Russian texts under the machine's code
// page, menus by language,
// and the compiled menu and accelerator bytes as the loaders read them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/string_table.h"
#include "platform/win32/accelerator_table.h"
#include "platform/win32/code_page.h"
#include "platform/win32/menu.h"
#include "platform/win32/object_notices.h"
#include "platform/win32/ui_language.h"
#include "resources/strings_framework.h"
#include "tests/platform/mfc/resources/test_resource_ids.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/unique_name.h"
#include "tests/support/scoped_notice_sink.h"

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

// The code page is the machine's: a Russian user interface keeps
// Windows-1252, and the Russian texts reach ANSI in the escaped form that
// shows them as they are.
TEST(ResourceLanguage, RussianTextsKeepTheMachinesCodePage) {
  const std::string menu_utf8 = "\xD0\x9C\xD0\xB5\xD0\xBD\xD1\x8E";  // Меню
  Zav::platform::ScopedUiLanguage language(kRussian);
  EXPECT_EQ(1252u, GetACP());
  const LPCSTR text = AfxFindString(IDS_TEST_MENU);
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(menu_utf8, Zav::platform::AnsiToUtf8(text));
  char buffer[32] = {};
  EXPECT_EQ(static_cast<int>(std::strlen(text)), LoadStringA(nullptr, IDS_TEST_MENU, buffer, sizeof buffer));
  EXPECT_STREQ(text, buffer);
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

// The language a user has: ZAV_UI_LANGUAGE over LC_ALL over LC_MESSAGES
// over LANG; Windows names, POSIX locales and bare languages; a region the
// table lacks takes its language's resources.
TEST(ResourceLanguage, TheLanguageComesFromTheUsersLocale) {
  struct Case {
    const char* override_value;  // ZAV_UI_LANGUAGE; null: unset
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    LCID expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, kEnglishUs},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", kGerman},
      {nullptr, nullptr, nullptr, "de_DE", kGerman},
      {nullptr, nullptr, nullptr, "de", kGerman},
      {nullptr, nullptr, nullptr, "de_AT", kGerman},
      {nullptr, nullptr, nullptr, "de-AT", kGerman},
      {nullptr, nullptr, nullptr, "de_CH.UTF-8@euro", kGerman},
      {nullptr, nullptr, nullptr, "ru_RU.UTF-8", kRussian},
      {nullptr, nullptr, nullptr, "fr_CA", kFrench},
      {nullptr, nullptr, nullptr, "en_GB.UTF-8", 0x0809},
      {nullptr, nullptr, nullptr, "en_AU", kEnglishUs},
      {nullptr, nullptr, nullptr, "C.UTF-8", kEnglishUs},
      {nullptr, nullptr, nullptr, "POSIX", kEnglishUs},
      {nullptr, nullptr, "ru_RU", "de_DE", kRussian},         // LC_MESSAGES over LANG
      {nullptr, "fr_FR", "ru_RU", "de_DE", kFrench},          // LC_ALL over both
      {nullptr, "", "", "de_DE", kGerman},                    // empty counts as unset
      {"RU-ru", "fr_FR", nullptr, "de_DE", kRussian},         // the override, any case
      {"de-DE", nullptr, nullptr, "ru_RU", kGerman},
      {"", nullptr, nullptr, "de_DE", kGerman},               // an empty override is none
      {"xx-YY", nullptr, nullptr, "de_DE", kEnglishUs},       // unknown: English, said
      {nullptr, nullptr, nullptr, "tlh_QO", kEnglishUs},
  };
  zav_test::ScopedEnvironment environment(
      {Zav::platform::kUiLanguageVariable, "LC_ALL", "LC_MESSAGES", "LANG"});
  Zav::platform::ScopedUiLanguage restore(kEnglishUs);
  const auto put = [](const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  };
  for (const Case& c : cases) {
    put(Zav::platform::kUiLanguageVariable, c.override_value);
    put("LC_ALL", c.lc_all);
    put("LC_MESSAGES", c.lc_messages);
    put("LANG", c.lang);
    const std::string label = std::string(c.override_value ? c.override_value : "-") + " / " +
                              (c.lc_all ? c.lc_all : "-") + " / " + (c.lc_messages ? c.lc_messages : "-") + " / " +
                              (c.lang ? c.lang : "-");
    EXPECT_EQ(c.expected, Zav::platform::ChooseUiLanguage()) << label;
    EXPECT_EQ(static_cast<LANGID>(c.expected), GetUserDefaultUILanguage()) << label;
  }
}

// A name no language of the table has is said once, naming the variable and
// its value, in the program's log (the notice sink the program installs).
TEST(ResourceLanguage, AnUnknownLanguageNameIsSaid) {
  zav_test::ScopedEnvironment environment(
      {Zav::platform::kUiLanguageVariable, "LC_ALL", "LC_MESSAGES", "LANG"});
  Zav::platform::ScopedUiLanguage restore(kEnglishUs);
  std::vector<std::string> lines;
  const zav_test::ScopedNoticeSink sink([&lines](const std::string& line) { lines.push_back(line); });

  const std::string unknown = "xx_" + zav_test::UniqueName("lang");  // new each run: said once per process
  unsetenv(Zav::platform::kUiLanguageVariable);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", unknown.c_str(), 1);
  EXPECT_EQ(kEnglishUs, Zav::platform::ChooseUiLanguage());
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("\"" + unknown + "\" (LANG)")) << lines[0];
  EXPECT_NE(std::string::npos, lines[0].find("English (United States)")) << lines[0];
  EXPECT_EQ(kEnglishUs, Zav::platform::ChooseUiLanguage());
  EXPECT_EQ(1u, lines.size()) << "said once";

  setenv("LANG", "de_AT.UTF-8", 1);
  EXPECT_EQ(kGerman, Zav::platform::ChooseUiLanguage());
  EXPECT_EQ(1u, lines.size()) << "a known language says nothing";
}

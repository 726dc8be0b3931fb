// The language choice: locale names looked up through the locale table's own
// LOCALE_SNAME texts, so the table stays the one list of languages.
#include "platform/win32/ui_language.h"

#include <cstdlib>
#include <string>

#include "platform/win32/code_page.h"
#include "platform/win32/debug_output.h"

namespace Zav::platform {

namespace {

constexpr LCID kEnglishUsLocale = 0x0409;
constexpr LCID kKnownLocales[] = {0x0409, 0x0809, 0x0407, 0x040C, 0x0413, 0x0419, 0x0411};

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

LCID LocaleOfName(const std::string& name) {
  for (const LCID locale : kKnownLocales) {
    char buffer[32] = {};
    if (GetLocaleInfoA(locale, LOCALE_SNAME, buffer, sizeof buffer) > 0 && SameNameIgnoringCase(buffer, name)) {
      return locale;
    }
  }
  return 0;
}

}  // namespace

bool SetUiLanguage(LCID locale) {
  if (SetDefaultLocale(locale) == 0) return false;
  SetAnsiCodePage(PRIMARYLANGID(LANGIDFROMLCID(locale)) == LANG_RUSSIAN ? 1251 : 1252);
  return true;
}

LCID ChooseUiLanguage() {
  const char* value = std::getenv(kUiLanguageVariable);
  LCID locale = kEnglishUsLocale;
  if (value != nullptr && *value != '\0') {
    const LCID named = LocaleOfName(value);
    if (named != 0) {
      locale = named;
    } else {
      OutputDebugStringA((std::string(kUiLanguageVariable) + " names no known locale (\"" + value +
                          "\"); the user interface stays English (United States).\n")
                             .c_str());
    }
  }
  SetUiLanguage(locale);
  return locale;
}

ScopedUiLanguage::ScopedUiLanguage(LCID locale) : previous_(GetUserDefaultLCID()) { SetUiLanguage(locale); }

ScopedUiLanguage::~ScopedUiLanguage() { SetUiLanguage(previous_); }

}  // namespace Zav::platform

// The language choice: names looked up through the locale table's own
// LOCALE_SNAME texts, so the table stays the one list of languages.
#include "platform/win32/ui_language.h"

#include <cstdlib>
#include <string>

#include "platform/win32/object_notices.h"

namespace Zav::platform {

namespace {

constexpr LCID kEnglishUsLocale = 0x0409;
// Within one language the first locale is the one a bare language or an
// unknown region of it gets.
constexpr LCID kKnownLocales[] = {0x0409, 0x0809, 0x0407, 0x040C, 0x0413, 0x0419, 0x0411};

// The POSIX locale variables, in the order POSIX gives them precedence.
constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The name without codeset and modifier, lower case, '_' written '-':
// "de_AT.UTF-8@euro" is "de-at".
std::string NormalName(const std::string& name) {
  std::string out;
  for (const char c : name) {
    if (c == '.' || c == '@') break;
    out.push_back(c == '_' ? '-' : LowerAscii(c));
  }
  return out;
}

std::string LanguagePart(const std::string& normal) { return normal.substr(0, normal.find('-')); }

std::string NormalLocaleName(LCID locale) {
  char buffer[32] = {};
  if (GetLocaleInfoA(locale, LOCALE_SNAME, buffer, sizeof buffer) <= 0) return {};
  return NormalName(buffer);
}

}  // namespace

LCID UiLanguageOfName(const std::string& name) {
  const std::string normal = NormalName(name);
  if (normal == "c" || normal == "posix") return kEnglishUsLocale;
  if (normal.empty()) return 0;
  for (const LCID locale : kKnownLocales) {
    if (NormalLocaleName(locale) == normal) return locale;
  }
  const std::string language = LanguagePart(normal);
  for (const LCID locale : kKnownLocales) {
    if (LanguagePart(NormalLocaleName(locale)) == language) return locale;
  }
  return 0;
}

bool SetUiLanguage(LCID locale) { return SetDefaultLocale(locale) != 0; }

LCID ChooseUiLanguage() {
  const char* variable = kUiLanguageVariable;
  const char* value = std::getenv(variable);
  for (std::size_t i = 0; (value == nullptr || *value == '\0') && i < std::size(kLocaleVariables); ++i) {
    variable = kLocaleVariables[i];
    value = std::getenv(variable);
  }
  LCID locale = kEnglishUsLocale;
  if (value != nullptr && *value != '\0') {
    const LCID named = UiLanguageOfName(value);
    if (named != 0) {
      locale = named;
    } else {
      const std::string line = std::string("The user-interface language \"") + value + "\" (" + variable +
                               ") is not known; the user interface is English (United States).";
      SayObjectNoticeOnce(std::string("ui-language ") + variable + "=" + value, line);
    }
  }
  SetUiLanguage(locale);
  return locale;
}

ScopedUiLanguage::ScopedUiLanguage(LCID locale) : previous_(GetUserDefaultLCID()) { SetUiLanguage(locale); }

ScopedUiLanguage::~ScopedUiLanguage() { SetUiLanguage(previous_); }

}  // namespace Zav::platform

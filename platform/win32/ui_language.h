// The user-interface language, chosen once at start-up from the user's
// locale: ZAV_UI_LANGUAGE when it is set, else the POSIX locale variables
// LC_ALL, LC_MESSAGES and LANG, the first that is set and not empty. It fixes
// the default locale of the national-language calls and the language that
// resources are looked up in (GetUserDefaultUILanguage). It does not touch
// the ANSI code page, which is the machine's (code_page.h), so a text stored
// under one language means the same under every other.
#pragma once

#include <string>

#include "platform/win32/nls.h"
#include "platform/win32/types.h"

namespace Zav::platform {

// The environment variable that names the language and overrides the locale.
inline constexpr const char* kUiLanguageVariable = "ZAV_UI_LANGUAGE";

// The locale of the table (nls.h) a language name stands for, or 0 when none
// does. Accepted forms, without regard to ASCII case: a Windows name
// ("de-DE"), a POSIX locale ("de_DE", "de_DE.UTF-8", "de_AT@euro") and a bare
// language ("de"). A name the table has exactly gives its locale; otherwise
// the language decides and the first locale of that language is taken
// (de_AT, de_CH and de give de-DE; en_AU gives en-US; en_GB stays en-GB).
// "C" and "POSIX" give English (United States).
LCID UiLanguageOfName(const std::string& name);

// Makes `locale` the user-interface language (default locale and resource
// language). false, changing nothing, for a locale the table lacks. For the
// start-up choice and for tests.
bool SetUiLanguage(LCID locale);

// Reads ZAV_UI_LANGUAGE, else LC_ALL, LC_MESSAGES, LANG (the first set and
// not empty), and sets the language it names (UiLanguageOfName). Nothing set:
// English (United States). A name no locale of the table stands for: English
// (United States), and one line naming the variable and its value goes to
// the program's log (the object-notice sink, object_notices.h). Returns the
// locale set.
LCID ChooseUiLanguage();

// Sets a user-interface language for its own lifetime (tests).
class ScopedUiLanguage {
 public:
  explicit ScopedUiLanguage(LCID locale);
  ~ScopedUiLanguage();
  ScopedUiLanguage(const ScopedUiLanguage&) = delete;
  ScopedUiLanguage& operator=(const ScopedUiLanguage&) = delete;

 private:
  LCID previous_;
};

}  // namespace Zav::platform

// The user-interface language, chosen once at start-up from ZAV_UI_LANGUAGE
// (a locale name such as "de-DE"; English (United States) by default; the
// host's LANG is never read). It fixes together the default locale of the
// national-language calls, the language resources are looked up in, and the
// ANSI code page (1251 while Russian is active, else 1252).
#pragma once

#include "platform/win32/nls.h"
#include "platform/win32/types.h"

namespace Zav::platform {

// The environment variable that names the language.
inline constexpr const char* kUiLanguageVariable = "ZAV_UI_LANGUAGE";

// Makes `locale` the user-interface language (default locale, resource
// language, ANSI code page). false, changing nothing, for a locale the table
// lacks. For the start-up choice and for tests.
bool SetUiLanguage(LCID locale);

// Reads ZAV_UI_LANGUAGE and sets the language it names (compared without
// ASCII case). Unset: English (United States). A name no locale has: English
// (United States) and one line of debugger output naming it. Returns the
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

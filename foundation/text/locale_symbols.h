// The few special characters the suite shows (degree sign, copyright, umlauts,
// ...) in the form the system's language can display: the Windows-1252 byte
// for the Western European languages, a plain ASCII stand-in for all others.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/nls.h"
#include "platform/win32/types.h"

class CLocaleSymbols {
 public:
  // Symbol indexes.
  enum {
    kBrokenBar = 0,       // 0xA6 or "|"
    kCopyright = 1,       // 0xA9 or "(c)"
    kRegistered = 2,      // 0xAE or "(r)"
    kDegree = 3,          // 0xB0 or "deg"
    kPlusMinus = 4,       // 0xB1 or "+/-"
    kSharpS = 5,          // 0xDF or "B"
    kCapitalUUmlaut = 6,  // 0xDC or "UE"
    kSmallUUmlaut = 7,    // 0xFC or "ue"
    kCapitalOUmlaut = 8,  // 0xD6 or "OE"
    kSmallOUmlaut = 9,    // 0xF6 or "oe"
    kSuperscriptTwo = 10, // 0xB2 or "2"
    kSymbolCount = 11
  };

  // The symbols of the system default language (GetSystemDefaultLangID).
  CLocaleSymbols();
  // The symbols of a language identifier. The Western European languages are
  // those whose low 8 bits are Danish, German, English, Spanish, Finnish,
  // French, Italian, Dutch, Portuguese or Swedish.
  explicit CLocaleSymbols(LANGID language);

  LANGID GetLanguage() const { return language_; }

  // The text of a symbol index for the held language; empty outside 0..10.
  CString GetSymbol(int index) const;

  // The table of the system default language, made at its first use (safe
  // when first used by several threads at once) and kept, unchanged, until
  // the process ends.
  static const CLocaleSymbols& ForProcess();

 private:
  LANGID language_;
  CString symbols_[kSymbolCount];
};

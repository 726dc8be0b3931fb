// Symbol texts by language. Outside the Western European languages the
// Windows-1252 bytes would show as other characters, so ASCII stand-ins are
// used there.
#include "foundation/text/locale_symbols.h"

namespace {

// Entries stand in the order of the class's symbol index enum, as do those of the plain table,
// because the constructor copies them by index. A new symbol needs an entry at the same place in
// both.
constexpr const char* kWesternSymbols[CLocaleSymbols::kSymbolCount] = {
    "\xA6", "\xA9", "\xAE", "\xB0", "\xB1", "\xDF", "\xDC", "\xFC", "\xD6", "\xF6", "\xB2"};
constexpr const char* kPlainSymbols[CLocaleSymbols::kSymbolCount] = {
    "|", "(c)", "(r)", "deg", "+/-", "B", "UE", "ue", "OE", "oe", "2"};

bool IsWesternEuropean(LANGID language) {
  // The low byte of a LANGID is its primary language, so regional variants share a case: 0x0407
  // and 0x0807 both give 0x07, German.
  switch (language & 0xFF) {
    case LANG_DANISH:
    case LANG_GERMAN:
    case LANG_ENGLISH:
    case LANG_SPANISH:
    case LANG_FINNISH:
    case LANG_FRENCH:
    case LANG_ITALIAN:
    case LANG_DUTCH:
    case LANG_PORTUGUESE:
    case LANG_SWEDISH:
      return true;
    default:
      return false;
  }
}

}  // namespace

CLocaleSymbols::CLocaleSymbols() : CLocaleSymbols(GetSystemDefaultLangID()) {}

CLocaleSymbols::CLocaleSymbols(LANGID language) : language_(language) {
  // The choice is made once for the whole table, so one object never mixes the two forms.
  const char* const* table = IsWesternEuropean(language) ? kWesternSymbols : kPlainSymbols;
  for (int i = 0; i < kSymbolCount; ++i) {
    symbols_[i] = table[i];
  }
}

CString CLocaleSymbols::GetSymbol(int index) const {
  if (index < 0 || index >= kSymbolCount) {
    return CString();
  }
  return symbols_[index];
}

const CLocaleSymbols& CLocaleSymbols::ForProcess() {
  static const CLocaleSymbols symbols;
  return symbols;
}

// Symbol texts by language and the bearing text that uses the process-wide
// table: wrap into 0..360 before rounding, and a table that keeps the
// language of its first use.
#include "foundation/text/locale_symbols.h"
#include "foundation/text/bearing_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(LocaleSymbols, WesternEuropeanLanguagesGetTheWindows1252Byte) {
  const struct {
    LANGID language;
    const char* degree;
    const char* sharpS;
  } cases[] = {
      {0x0413, "\xB0", "\xDF"},  // Dutch
      {0x0407, "\xB0", "\xDF"},  // German
      {0x0809, "\xB0", "\xDF"},  // English (United Kingdom)
      {0x041D, "\xB0", "\xDF"},  // Swedish
      {0x0411, "deg", "B"},      // Japanese
      {0x0419, "deg", "B"},      // Russian
  };
  for (const auto& c : cases) {
    const CLocaleSymbols symbols(c.language);
    EXPECT_STREQ(c.degree, symbols.GetSymbol(CLocaleSymbols::kDegree)) << std::hex << c.language;
    EXPECT_STREQ(c.sharpS, symbols.GetSymbol(CLocaleSymbols::kSharpS)) << std::hex << c.language;
    EXPECT_STREQ("", symbols.GetSymbol(11));
    EXPECT_STREQ("", symbols.GetSymbol(-1));
  }
  const CLocaleSymbols plain(0x0411);
  const char* expected[] = {"|", "(c)", "(r)", "deg", "+/-", "B", "UE", "ue", "OE", "oe", "2"};
  for (int i = 0; i < CLocaleSymbols::kSymbolCount; ++i) {
    EXPECT_STREQ(expected[i], plain.GetSymbol(i)) << i;
  }
}

TEST(LocaleSymbols, DefaultConstructionTakesTheSystemLanguage) {
  {
    Zav::platform::ScopedDefaultLocale dutch(0x0413);
    const CLocaleSymbols symbols;
    EXPECT_EQ(0x0413, symbols.GetLanguage());
    EXPECT_STREQ("\xB0", symbols.GetSymbol(3));
  }
  Zav::platform::ScopedDefaultLocale japanese(0x0411);
  const CLocaleSymbols symbols;
  EXPECT_STREQ("deg", symbols.GetSymbol(3));
}

TEST(BearingText, WrapsIntoTheCircleAndKeepsTheFirstLanguage) {
  CString degree;
  {
    Zav::platform::ScopedDefaultLocale english(0x0409);
    degree = CLocaleSymbols::ForProcess().GetSymbol(CLocaleSymbols::kDegree);
  }
  // Made under English unless an earlier test of this program built it.
  const struct {
    double degrees;
    int decimals;
    const char* number;
  } cases[] = {
      {370.26, 1, "10.3"}, {-90.0, 0, "270"}, {360.0, 0, "0"},      {-0.0001, 2, "360.00"},
      {720.5, 1, "0.5"},   {-720.0, 0, "0"},  {1e300, 0, nullptr},  // only must end
  };
  for (const auto& c : cases) {
    const CString text = FormatBearing(c.degrees, c.decimals);
    if (c.number != nullptr) {
      EXPECT_STREQ(CString(c.number) + degree, text) << c.degrees;
    }
  }
  EXPECT_STREQ(CString("nan") + degree, FormatBearing(std::numeric_limits<double>::quiet_NaN(), 0).MakeLower());
  EXPECT_STREQ(CString("inf") + degree, FormatBearing(std::numeric_limits<double>::infinity(), 0).MakeLower());

  // The process-wide table is not refreshed when the language changes.
  Zav::platform::ScopedDefaultLocale japanese(0x0411);
  EXPECT_STREQ(CString("10.3") + degree, FormatBearing(370.26, 1));
}

}  // namespace

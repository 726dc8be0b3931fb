// Separator guessing on data lines, in the default locale and in one whose
// decimal separator is the comma.
#include "foundation/text/separator_guess.h"

#include "platform/win32/nls.h"

#include <gtest/gtest.h>

TEST(SeparatorGuess, MostFrequentCharacterOutsideTheNumbers) {
  struct Case {
    const char* line;
    bool found;
    char separator;
  };
  const Case cases[] = {
      {"1.5;2.5;3", true, ';'},
      {"12 34 56", true, ' '},
      {"12345", false, 0},
      {"", false, 0},
      {"-1.5,+2.5,-3", true, ','},
      {"1,2;3", true, ','},             // equal counts: the lower code wins
      {"1\t2\t3 4", true, '\t'},
      {"1.5\xA0" "2.5\xA0" "3", false, 0},  // bytes from 0x80 are not counted
      {"1,5;2,5", true, ','},           // in this locale the comma is no decimal separator
  };
  for (const Case& c : cases) {
    char separator = 'x';
    EXPECT_EQ(c.found, GuessSeparator(separator, c.line)) << c.line;
    EXPECT_EQ(c.separator, separator) << c.line;
  }
}

TEST(SeparatorGuess, TheLocalesDecimalSeparatorIsPartOfTheNumbers) {
  Zav::platform::ScopedDefaultLocale german(0x0407);
  char separator = 0;
  EXPECT_TRUE(GuessSeparator(separator, "1,5;2,5;3,5"));
  EXPECT_EQ(';', separator);
  EXPECT_TRUE(GuessSeparator(separator, "1.5 2.5"));  // the point is now a separator like any other
  EXPECT_EQ('.', separator);
}

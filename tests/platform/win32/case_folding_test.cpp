// Unicode's simple case folding: known pairs of several scripts, letters that
// fold to one other letter only, and a folding that is its own fixed point.
#include "platform/win32/case_folding.h"

#include <gtest/gtest.h>

using Zav::platform::SimpleCaseFold;

TEST(CaseFolding, KnownPairsFold) {
  struct Case {
    char32_t from;
    char32_t to;
  };
  const Case cases[] = {
      {U'A', U'a'},       {U'z', U'z'},       {U'\u00C4', U'\u00E4'},  // Ä
      {U'\u00D7', U'\u00D7'},                                        // × has no case
      {U'\u00DF', U'\u00DF'},                                        // ß: only full folding gives "ss"
      {U'\u1E9E', U'\u00DF'},                                        // capital sharp s
      {U'\u0130', U'\u0130'},                                        // İ folds only in Turkish
      {U'\u00B5', U'\u03BC'},                                        // micro sign
      {U'\u0178', U'\u00FF'},                                        // Ÿ
      {U'\u0160', U'\u0161'},                                        // Š
      {U'\u041A', U'\u043A'},  {U'\u040A', U'\u045A'},  {U'\u0401', U'\u0451'},  // К Њ Ё
      {U'\u03A3', U'\u03C3'},  {U'\u03C2', U'\u03C3'},                // Σ ς
      {U'\u212A', U'k'},       {U'\u2126', U'\u03C9'},                // Kelvin, Ohm
      {U'\u01C5', U'\u01C6'},                                        // the title-case Dž
      {U'\u13F8', U'\u13F0'},                                        // Cherokee folds to its capitals
      {U'\U00010400', U'\U00010428'},                                // Deseret
      {U'\u5730', U'\u5730'},  {U'\uFFFF', U'\uFFFF'},  {char32_t{0x110000}, char32_t{0x110000}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned>(c.to), static_cast<unsigned>(SimpleCaseFold(c.from)))
        << std::hex << static_cast<unsigned>(c.from);
  }
}

TEST(CaseFolding, AFoldedCharacterFoldsToItself) {
  for (char32_t c = 0; c < 0x110000; ++c) {
    const char32_t folded = SimpleCaseFold(c);
    ASSERT_EQ(static_cast<unsigned>(folded), static_cast<unsigned>(SimpleCaseFold(folded)))
        << std::hex << static_cast<unsigned>(c);
  }
}

// The escape of log and terminal lines: one line of printable UTF-8 for any
// bytes, letters of every script kept, and read back exactly. Held as a
// property over random byte strings, with the escape's own characters
// among them.
#include "platform/win32/line_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/win32/code_page.h"

namespace {

using Zav::platform::EscapeLineText;
using Zav::platform::UnescapeLineText;

TEST(LineText, EscapesControlsTheEscapeAndStrayBytesAndKeepsLetters) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string line;
  };
  const Case cases[] = {
      {"plain ASCII", "Echo 1: depth 12.5 m | ok", "Echo 1: depth 12.5 m | ok"},
      {"a forged second entry", "Echo\n02/07/2021 10:00:01 ->  ERROR  : forged",
       "Echo\\n02/07/2021 10:00:01 ->  ERROR  : forged"},
      {"a terminal's escape sequence", "\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
      {"carriage return, tab, zero byte and DEL", std::string("a\rb\tc\0d\x7f", 8), "a\\rb\\tc\\x00d\\x7F"},
      {"the backslash itself", "C:\\Maps\\new.clr", "C:\\\\Maps\\\\new.clr"},
      {"text that looks like an escape", "\\xE9 and \\n", "\\\\xE9 and \\\\n"},
      {"Cyrillic, CJK, accents, the broken bar", "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD1\x8B \xE5\x9C\xB0\xE5\x9B\xB3 Gr\xC3\xB6\xC3\x9F" "e \xC2\xA6",
       "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD1\x8B \xE5\x9C\xB0\xE5\x9B\xB3 Gr\xC3\xB6\xC3\x9F" "e \xC2\xA6"},
      {"C1 controls (NEL, CSI)", "a\xC2\x85" "b\xC2\x9B" "c", "a\\xC2\\x85b\\xC2\\x9Bc"},
      {"line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\\xE2\\x80\\xA8b\\xE2\\x80\\xA9"},
      {"bytes that are no UTF-8", "x\xE9y \xC3 \xED\xA0\x80 \xF4\x90\x80\x80", "x\\xE9y \\xC3 \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.line, EscapeLineText(c.bytes)) << c.what;
    std::string back;
    EXPECT_TRUE(UnescapeLineText(c.line, back)) << c.what;
    EXPECT_EQ(c.bytes, back) << c.what;
  }
}

TEST(LineText, ReadingBackRefusesWhatTheEscapeNeverWrites) {
  std::string bytes;
  for (const char* line : {"ends in \\", "\\q", "\\x4", "\\xZZ", "\\x"}) {
    EXPECT_FALSE(UnescapeLineText(line, bytes)) << line;
  }
  EXPECT_TRUE(UnescapeLineText("\\xe9\\xE9", bytes));
  EXPECT_EQ("\xE9\xE9", bytes);
}

// Whether `line` is one printable line: well-formed UTF-8 with no control
// character (C0, DEL, C1) and no line or paragraph separator.
bool IsOnePrintableLine(const std::string& line) {
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t length = Zav::platform::Utf8SequenceLength(line, at);
    if (length == 0) return false;
    const unsigned char first = static_cast<unsigned char>(line[at]);
    if (length == 1 && (first < 0x20 || first == 0x7F)) return false;
    if (length == 2 && first == 0xC2 && static_cast<unsigned char>(line[at + 1]) <= 0x9F) return false;
    if (length == 3 && line.compare(at, 2, "\xE2\x80") == 0 &&
        (static_cast<unsigned char>(line[at + 2]) == 0xA8 || static_cast<unsigned char>(line[at + 2]) == 0xA9)) {
      return false;
    }
    at += length;
  }
  return true;
}

// Any bytes: the line is one printable line and reads back to them. Half
// the strings are made of the pieces that matter (the escape's own
// characters, controls, letters of several scripts, parts of sequences).
TEST(LineText, EveryByteStringIsOneLineThatReadsBackToIt) {
  std::mt19937 random(314159);
  const std::string pieces[] = {"\\", "x", "n", "E9", "\n", "\r", "\t", "\x1b", std::string(1, '\0'), "\x7f",
                                "\xC2\x85", "\xE2\x80\xA8", "\xD0\x9A", "\xE5\x9C\xB0", "\xF0\x9F\x98\x80", "\xC3",
                                "\x80", "\xED\xB2\x80", "a", " "};
  std::uniform_int_distribution<int> length(0, 64);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> piece(0, static_cast<int>(std::size(pieces)) - 1);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      if (round % 2 == 0) {
        bytes += static_cast<char>(byte(random));
      } else {
        bytes += pieces[static_cast<std::size_t>(piece(random))];
      }
    }
    const std::string line = EscapeLineText(bytes);
    ASSERT_TRUE(IsOnePrintableLine(line)) << line;
    std::string back;
    ASSERT_TRUE(UnescapeLineText(line, back)) << line;
    ASSERT_EQ(bytes, back) << line;
  }
}

TEST(LineText, AStandardErrorLineIsEscapedAndEnded) {
  ::testing::internal::CaptureStderr();
  Zav::platform::WriteStandardErrorLine("Display: the name \"Echo\n1\" \x1b[31m");
  EXPECT_EQ("Display: the name \"Echo\\n1\" \\x1B[31m\n", ::testing::internal::GetCapturedStderr());
}

}  // namespace

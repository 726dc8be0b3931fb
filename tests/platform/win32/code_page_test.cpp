// Code-page conversions: Windows-1252 as the ANSI code page with Windows'
// mapping of 0x80-0x9F, UTF-8 with surrogate pairs in the wide text, and the
// size-query, buffer and error rules of the two Win32 calls.
#include "platform/win32/code_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

namespace {

std::wstring ToWide(UINT code_page, const std::string& text, DWORD flags = 0) {
  const int needed = MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(needed), L'\0');
  if (needed > 0) MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), out.data(), needed);
  return out;
}

std::string ToNarrow(UINT code_page, const std::wstring& wide, BOOL* used_default = nullptr,
                     const char* default_char = nullptr) {
  const int needed = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         default_char, used_default);
  std::string out(static_cast<std::size_t>(needed), '\0');
  if (needed > 0) {
    WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), out.data(), needed, default_char,
                        used_default);
  }
  return out;
}

}  // namespace

TEST(CodePage, AnsiCodePageIsWindows1252) { EXPECT_EQ(1252u, GetACP()); }

TEST(CodePage, Windows1252HighBytesMapAsOnWindows) {
  struct Case {
    unsigned char byte;
    wchar_t unit;
  };
  const Case cases[] = {
      {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
      {0x93, 0x201C}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xB0, 0x00B0}, {0xFF, 0x00FF},
  };
  for (const auto& c : cases) {
    const std::string one(1, static_cast<char>(c.byte));
    EXPECT_EQ(std::wstring(1, c.unit), ToWide(CP_ACP, one)) << int(c.byte);
    BOOL used_default = TRUE;
    EXPECT_EQ(one, ToNarrow(1252, std::wstring(1, c.unit), &used_default)) << int(c.byte);
    EXPECT_FALSE(used_default);
  }
}

TEST(CodePage, EveryAnsiByteSurvivesTheRoundTripThroughUtf8) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = Zav::platform::AnsiToUtf8(all);
  EXPECT_EQ(all, Zav::platform::Utf8ToAnsi(utf8));
  EXPECT_EQ(all, ToNarrow(CP_ACP, ToWide(CP_UTF8, utf8)));
}

TEST(CodePage, Utf8BeyondTheBasicPlaneBecomesASurrogatePair) {
  const std::string grin = "\xF0\x9F\x98\x80";  // U+1F600
  const std::wstring wide = ToWide(CP_UTF8, grin);
  ASSERT_EQ(2u, wide.size());
  EXPECT_EQ(0xD83D, static_cast<int>(wide[0]));
  EXPECT_EQ(0xDE00, static_cast<int>(wide[1]));
  EXPECT_EQ(grin, ToNarrow(CP_UTF8, wide));
  // A whole code point in one element, as a wide literal gives it, is accepted too.
  EXPECT_EQ(grin, ToNarrow(CP_UTF8, std::wstring(1, static_cast<wchar_t>(0x1F600))));
}

TEST(CodePage, InvalidUtf8IsReplacedOrRefused) {
  const std::string invalid[] = {"\xB0", "a\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"};
  for (const auto& text : invalid) {
    SetLastError(0);
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                     nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());
    const std::wstring replaced = ToWide(CP_UTF8, text);
    EXPECT_NE(std::wstring::npos, replaced.find(static_cast<wchar_t>(0xFFFD)));
  }
  // A truncated sequence is one replacement, not one per byte.
  EXPECT_EQ(std::wstring(L"a\xFFFD"), ToWide(CP_UTF8, "a\xE2\x82"));
}

TEST(CodePage, NullTerminatedInputCountsAndWritesTheZero) {
  wchar_t wide[8] = {};
  EXPECT_EQ(4, MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0));
  EXPECT_EQ(4, MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 8));
  EXPECT_EQ(std::wstring(L"abc"), std::wstring(wide));
  char narrow[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(4, WideCharToMultiByte(CP_UTF8, 0, L"abc", -1, narrow, 8, nullptr, nullptr));
  EXPECT_STREQ("abc", narrow);
  // With an explicit length no zero is added.
  EXPECT_EQ(3, MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0));
}

TEST(CodePage, ErrorsOfTheConversionCalls) {
  wchar_t wide[2] = {};
  char narrow[2] = {};
  struct Case {
    const char* what;
    std::function<int()> call;
    DWORD error;
  };
  const Case cases[] = {
      {"buffer too small", [&] { return MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 2); },
       ERROR_INSUFFICIENT_BUFFER},
      {"unknown code page", [&] { return MultiByteToWideChar(437, 0, "abc", -1, wide, 2); }, ERROR_INVALID_PARAMETER},
      {"zero length", [&] { return MultiByteToWideChar(CP_ACP, 0, "abc", 0, wide, 2); }, ERROR_INVALID_PARAMETER},
      {"null text", [&] { return MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 2); }, ERROR_INVALID_PARAMETER},
      {"flag UTF-8 lacks", [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", -1, wide, 2); },
       ERROR_INVALID_FLAGS},
      {"narrow too small", [&] { return WideCharToMultiByte(CP_ACP, 0, L"abc", -1, narrow, 2, nullptr, nullptr); },
       ERROR_INSUFFICIENT_BUFFER},
      {"unknown code page back",
       [&] { return WideCharToMultiByte(12345, 0, L"a", -1, narrow, 2, nullptr, nullptr); }, ERROR_INVALID_PARAMETER},
      {"default char with UTF-8", [&] { return WideCharToMultiByte(CP_UTF8, 0, L"a", -1, narrow, 2, "?", nullptr); },
       ERROR_INVALID_PARAMETER},
      {"UTF-8 flag on 1252",
       [&] { return WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, L"a", -1, narrow, 2, nullptr, nullptr); },
       ERROR_INVALID_FLAGS},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(0, c.call()) << c.what;
    EXPECT_EQ(c.error, GetLastError()) << c.what;
  }
}

TEST(CodePage, CharactersTheCodePageLacksBecomeTheDefaultCharacter) {
  const std::wstring text = {L'a', static_cast<wchar_t>(0x0416), L'b'};  // Cyrillic Zhe
  BOOL used_default = FALSE;
  EXPECT_EQ("a?b", ToNarrow(CP_ACP, text, &used_default));
  EXPECT_TRUE(used_default);
  EXPECT_EQ("a#b", ToNarrow(CP_ACP, text, &used_default, "#"));
  // An unpaired surrogate has no character at all.
  EXPECT_EQ("?", ToNarrow(1252, std::wstring(1, static_cast<wchar_t>(0xD800)), &used_default));
  EXPECT_EQ("\xEF\xBF\xBD", ToNarrow(CP_UTF8, std::wstring(1, static_cast<wchar_t>(0xDC00))));
  EXPECT_EQ(0, WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, L"\xD800", 1, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());
}

TEST(CodePage, Latin1KeepsTheControlRange) {
  EXPECT_EQ(std::wstring(1, static_cast<wchar_t>(0x80)), ToWide(28591, "\x80"));
  BOOL used_default = FALSE;
  EXPECT_EQ("?", ToNarrow(28591, std::wstring(1, static_cast<wchar_t>(0x20AC)), &used_default));
  EXPECT_TRUE(used_default);
}

TEST(CodePage, Utf8ToAnsiKeepsBytesThatAreNotUtf8) {
  EXPECT_EQ("caf\xE9", Zav::platform::Utf8ToAnsi("caf\xC3\xA9"));
  // A Latin-1 name keeps its byte, apart from the letter "é".
  EXPECT_EQ("caf\x81\xED\xB3\xA9", Zav::platform::Utf8ToAnsi("caf\xE9"));
  EXPECT_EQ("caf\xE9", Zav::platform::AnsiToUtf8(Zav::platform::Utf8ToAnsi("caf\xE9")));
}

TEST(CodePage, AnsiCaseFoldingCoversTheAccentedLetters) {
  using Zav::platform::AnsiToLower;
  using Zav::platform::AnsiToUpper;
  EXPECT_EQ('a', AnsiToLower('A'));
  EXPECT_EQ(0xE4, AnsiToLower(0xC4));  // A umlaut
  EXPECT_EQ(0xD7, AnsiToLower(0xD7));  // the multiplication sign has no case
  EXPECT_EQ(0x9A, AnsiToLower(0x8A));  // S caron
  EXPECT_EQ(0x9F, AnsiToUpper(0xFF));  // y diaeresis
  EXPECT_EQ(0xDF, AnsiToUpper(0xDF));  // sharp s stays
}

// Characters Windows-1252 lacks keep an escaped form in ANSI text (0x81 and
// their UTF-8 bytes) and come back whole; plain Windows-1252 text, the lone
// unassigned byte 0x81 included, reads exactly as before.
TEST(CodePage, CharactersTheCodePageLacksSurviveInAnsiText) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string ansi;
  };
  const Case cases[] = {
      {"Cyrillic", "\xD0\x9A\xD0\xB0", "\x81\xD0\x9A\x81\xD0\xB0"},                         // Ка
      {"CJK", "\xE5\x9C\xB0", "\x81\xE5\x9C\xB0"},                                          // 地
      {"beyond 16 bits", "\xF0\x9F\x98\x80", "\x81\xF0\x9F\x98\x80"},                       // U+1F600
      {"infinity between ASCII", "a\xE2\x88\x9E" "b", "a\x81\xE2\x88\x9E" "b"},
      {"Windows-1252 letters stay one byte", "Gr\xC3\xB6\xC3\x9F" "e", "Gr\xF6\xDF" "e"},  // Größe
      {"U+0081 is the unassigned byte", "\xC2\x81" "x", "\x81x"},
      {"U+0081 before letters spelling an escape", "\xC2\x81\xC3\x90\xC5\xA1", "\x81\xC2\x81\xD0\x9A"},  // Ðš
      {"U+0081 twice", "\xC2\x81\xC2\x81", "\x81\x81"},
      {"U+0081 before an escape", "\xC2\x81\xD0\x9A", "\x81\x81\xD0\x9A"},
      {"a byte that is not UTF-8", "a\x81" "b", "a\x81\xED\xB2\x81" "b"},
      {"the highest such byte", "\xFF", "\x81\xED\xB3\xBF"},
      {"a cut sequence", "\xE2\x88", "\x81\xED\xB3\xA2\x81\xED\xB2\x88"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.ansi, Zav::platform::Utf8ToAnsi(c.utf8)) << c.name;
    EXPECT_EQ(c.utf8, Zav::platform::AnsiToUtf8(c.ansi)) << c.name;
    if (Zav::platform::Utf8ForDisplay(c.utf8) == c.utf8) {
      EXPECT_EQ(ToWide(CP_UTF8, c.utf8), ToWide(CP_ACP, c.ansi)) << c.name;
    }
  }
  // A carried byte is the lone surrogate of Python's form in wide text.
  EXPECT_EQ((std::wstring{L'a', static_cast<wchar_t>(0xDC81), L'b'}), ToWide(CP_ACP, "a\x81\xED\xB2\x81" "b"));
  // An unassigned byte before a character Windows-1252 has is no escape:
  // 0x81 "Ã©" stays three characters.
  EXPECT_EQ("\xC2\x81\xC3\x83\xC2\xA9", Zav::platform::AnsiToUtf8("\x81\xC3\xA9"));
  // Windows' own conversion to ANSI keeps its default character.
  EXPECT_EQ("?", ToNarrow(CP_ACP, L"\u041A"));
}

TEST(CodePage, EveryPairOfAnsiBytesReadsAsBefore) {
  // Every two-byte text of plain Windows-1252 (the escape needs at least
  // three bytes) converts byte for byte, as older stores were written.
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      const std::string text{static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(Zav::platform::Cp1252ToUtf8(text), Zav::platform::AnsiToUtf8(text)) << a << " " << b;
      ASSERT_EQ(text, Zav::platform::Utf8ToAnsi(Zav::platform::AnsiToUtf8(text))) << a << " " << b;
    }
  }
}

// Texts written by the earlier form read as they did: its escapes of
// characters 1252 lacks, and a 0x81 that opens nothing. Two byte runs that
// it read as U+0081 and letters now are escapes of their own.
TEST(CodePage, EarlierEscapedTextsReadAsBefore) {
  struct Case {
    const char* name;
    std::string ansi;
    std::string utf8;
  };
  const Case cases[] = {
      {"an escaped letter", "\x81\xD0\x9A.clr", "\xD0\x9A.clr"},  // К.clr
      {"U+0081 then letters of 1252 spelling a letter it lacks", "\x81\xD0\x96", "\xD0\x96"},  // Ж
      {"0x81 before a letter 1252 has", "\x81\xC3\xA9", "\xC2\x81\xC3\x83\xC2\xA9"},
      {"0x81 at the end", "a\x81", "a\xC2\x81"},
      {"0x81 before a cut sequence", "\x81\xD0", "\xC2\x81\xC3\x90"},
      {"0x81 before a surrogate form outside the carried bytes", "\x81\xED\xA0\x80",
       "\xC2\x81\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"now U+0081's own escape", "\x81\xC2\x81", "\xC2\x81"},
      {"now a carried byte", "\x81\xED\xB2\x80", "\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.utf8, Zav::platform::AnsiToUtf8(c.ansi)) << c.name;
}

namespace {

// Random texts biased towards what the escapes are made of: the mark, the
// C1 range, the bytes of the carried form, lead and continuation bytes.
class RandomTexts {
 public:
  explicit RandomTexts(unsigned seed) : engine_(seed) {}

  std::string Bytes() {
    static constexpr unsigned char kTricky[] = {0x81, 0xC2, 0xC3, 0xD0, 0x9A, 0xED, 0xB2, 0xB3, 0xBF, 0x80,
                                                0xE2, 0xF0, 0xF4, 0x8F, 0x41, 0x2E, 0xFF, 0xE9};
    std::string text(Pick(0, 12), '\0');
    for (char& ch : text) {
      ch = static_cast<char>(Pick(0, 1) == 0 ? kTricky[Pick(0, sizeof kTricky - 1)] : Pick(1, 255));
    }
    return text;
  }

  std::string Utf8() {
    std::string text;
    for (int n = Pick(0, 8); n > 0; --n) {
      char32_t cp = 0;
      switch (Pick(0, 5)) {
        case 0: cp = 0x81; break;
        case 1: cp = static_cast<char32_t>(Pick(0x80, 0x9F)); break;  // C1
        case 2: cp = static_cast<char32_t>(Pick(0xA0, 0x17F)); break;
        case 3: cp = static_cast<char32_t>(Pick(0x400, 0x4FF)); break;  // Cyrillic
        case 4: cp = static_cast<char32_t>(Pick(1, 0x7F)); break;
        default:
          do cp = static_cast<char32_t>(Pick(1, 0x10FFFF)); while (cp >= 0xD800 && cp <= 0xDFFF);
      }
      std::wstring one(1, static_cast<wchar_t>(cp));
      text += Zav::platform::Utf16ToUtf8(one);
    }
    return text;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  std::mt19937 engine_;
};

std::string Hex(const std::string& text) {
  std::string out;
  char buffer[4];
  for (const char ch : text) {
    std::snprintf(buffer, sizeof buffer, "%02X ", static_cast<unsigned char>(ch));
    out += buffer;
  }
  return out;
}

}  // namespace

// Every byte string (a Linux name) and every UTF-8 text has one ANSI form that
// reads back exactly; a text of Windows-1252 characters keeps its plain bytes.
TEST(CodePage, EveryByteStringAndTextSurvivesTheAnsiForm) {
  constexpr unsigned kSeed = 20261217;
  RandomTexts random(kSeed);
  for (int round = 0; round < 20000; ++round) {
    const std::string bytes = random.Bytes();
    const std::string ansi = Zav::platform::Utf8ToAnsi(bytes);
    ASSERT_EQ(Hex(bytes), Hex(Zav::platform::AnsiToUtf8(ansi))) << "seed " << kSeed << " round " << round;
    // Read as ANSI text too: what it reads as survives the way back.
    const std::string read = Zav::platform::AnsiToUtf8(bytes);
    ASSERT_EQ(Hex(read), Hex(Zav::platform::AnsiToUtf8(Zav::platform::Utf8ToAnsi(read)))) << "round " << round;

    const std::string text = random.Utf8();
    const std::string text_ansi = Zav::platform::Utf8ToAnsi(text);
    ASSERT_EQ(Hex(text), Hex(Zav::platform::AnsiToUtf8(text_ansi))) << "round " << round;
    ASSERT_EQ(ToWide(CP_UTF8, text), text.empty() ? std::wstring() : ToWide(CP_ACP, text_ansi)) << "round " << round;
    ASSERT_EQ(text, Zav::platform::Utf8ForDisplay(text));
    ASSERT_TRUE(Zav::platform::AnsiEqualNoCase(text_ansi, text_ansi));
  }
}

// A text's length in characters, as names are limited by, is the number of
// UTF-16 units MultiByteToWideChar gives for it, for any bytes and any text.
TEST(CodePage, AnsiTextCountsTheUnitsOfItsWideForm) {
  RandomTexts random(20260601);
  for (int round = 0; round < 20000; ++round) {
    for (const std::string& ansi : {random.Bytes(), Zav::platform::Utf8ToAnsi(random.Utf8())}) {
      const std::size_t units = ansi.empty() ? 0 : ToWide(CP_ACP, ansi).size();
      ASSERT_EQ(units, Zav::platform::AnsiUtf16Length(ansi)) << Hex(ansi) << "round " << round;
    }
  }
  EXPECT_EQ(3u, Zav::platform::AnsiUtf16Length(Zav::platform::Utf8ToAnsi("\xD0\x96\xE5\x9C\xB0k")));
  EXPECT_EQ(2u, Zav::platform::AnsiUtf16Length(Zav::platform::Utf8ToAnsi("\xF0\x9F\x98\x80")));
}

// Plain Windows-1252 text where no 0x81 opens an escape converts byte for
// byte both ways, as stores of that code page were written.
TEST(CodePage, PlainWindows1252TextKeepsItsBytes) {
  RandomTexts random(7);
  int plain = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string bytes = random.Bytes();
    bool opens_escape = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      opens_escape = opens_escape || Zav::platform::AnsiCharacterAt(bytes, i).length > 1;
    }
    if (opens_escape) continue;
    ++plain;
    ASSERT_EQ(Hex(Zav::platform::Cp1252ToUtf8(bytes)), Hex(Zav::platform::AnsiToUtf8(bytes))) << round;
    ASSERT_EQ(Hex(bytes), Hex(Zav::platform::Utf8ToAnsi(Zav::platform::AnsiToUtf8(bytes)))) << round;
  }
  EXPECT_GT(plain, 1000);  // the texts chosen hold enough of them to judge
}

TEST(CodePage, DisplayFormReplacesBytesThatAreNotUtf8) {
  EXPECT_EQ("caf\xC3\xA9", Zav::platform::Utf8ForDisplay("caf\xC3\xA9"));
  EXPECT_EQ("caf\xEF\xBF\xBD", Zav::platform::Utf8ForDisplay("caf\xE9"));
  EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD" "a", Zav::platform::Utf8ForDisplay("\xE2\x88" "a"));
  EXPECT_EQ("x\xEF\xBF\xBDy \xD0\x9A", Zav::platform::AnsiToDisplayUtf8("x\x81\xED\xB3\xA9y \x81\xD0\x9A"));
}

// Case is ignored character by character: an escaped letter folds with its
// pair and never with the letter whose bytes look alike in Windows-1252.
TEST(CodePage, CaseIsIgnoredByCharacter) {
  using Zav::platform::AnsiEqualNoCase;
  using Zav::platform::Utf8ToAnsi;
  struct Case {
    const char* a;  // UTF-8, or bytes that are not
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"\xD0\x9A", "\xD0\xBA", true},             // К к
      {"\xD0\x8A", "\xD0\x9A", false},            // Њ К: 8A/9A are Š/š in 1252
      {"\xD0\x8C", "\xD0\x9C", false},            // Ќ М
      {"\xD0\x8E", "\xD0\x9E", false},            // Ў О
      {"\xD0\x8A", "\xD1\x9A", true},             // Њ њ
      {"\xCE\xA3", "\xCF\x82", true},             // Σ ς
      {"K", "\xE2\x84\xAA", true},                 // the Kelvin sign
      {"Gr\xC3\xB6\xC3\x9F" "e", "GR\xC3\x96\xC3\x9F" "E", true},
      {"\xC3\x9F", "ss", false},                    // no folding to two letters
      {"\xC5\xA0", "\xC5\xA1", true},             // Š š in 1252
      {"\xC5\xB8", "\xC3\xBF", true},             // Ÿ ÿ
      {"\xC3\x97", "\xC3\xB7", false},            // × ÷
      {"x\xE9y", "x\xE9y", true},                   // carried bytes as themselves
      {"x\xE9y", "x\xC9y", false},
      {"x\xE9y", "x\xC3\xA9y", false},             // a carried byte is no letter
      {"\xD0\x9A.clr", "\xD0\x9A.cl", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.equal, AnsiEqualNoCase(Utf8ToAnsi(c.a), Utf8ToAnsi(c.b))) << c.a << " ~ " << c.b;
  }
  EXPECT_TRUE(Zav::platform::AnsiStartsWithNoCase(Utf8ToAnsi("\xD0\x9A\xD0\xB0rta"), Utf8ToAnsi("\xD0\xBA\xD0\x90")));
  EXPECT_FALSE(Zav::platform::AnsiStartsWithNoCase(Utf8ToAnsi("\xD0\x8A"), Utf8ToAnsi("\xD0\x9A")));
  EXPECT_FALSE(Zav::platform::AnsiStartsWithNoCase("ab", "abc"));
}

TEST(CodePage, CaseBlindOrderKeepsTheWindows1252Order) {
  using Zav::platform::AnsiCompareNoCase;
  EXPECT_EQ(0, AnsiCompareNoCase("ABC", "abc"));
  EXPECT_LT(AnsiCompareNoCase("a", "B"), 0);
  EXPECT_LT(AnsiCompareNoCase("ab", "abc"), 0);
  EXPECT_GT(AnsiCompareNoCase("abc", "AB"), 0);
  EXPECT_LT(AnsiCompareNoCase("\x80", "\xE9"), 0);  // the euro sign before "é", as the bytes
  EXPECT_LT(AnsiCompareNoCase("\xFF", Zav::platform::Utf8ToAnsi("\xD0\x9A")), 0);  // letters 1252 lacks follow
  EXPECT_EQ(0, AnsiCompareNoCase(Zav::platform::Utf8ToAnsi("\xD0\x9A"), Zav::platform::Utf8ToAnsi("\xD0\xBA")));
}

// A stored path crosses to ANSI text for the program and back to UTF-8 for the
// disk and the next save: a version-1 store's Windows-1252 bytes (read with
// Cp1252ToUtf8) and a newer store's bytes of a name that is not UTF-8 come
// back as they were, so the same file is found and the same bytes stored.
TEST(CodePage, StoredPathsComeBackAsTheyWere) {
  const std::string version_1[] = {"/m/\x81\xD0\x9A.clr", "/m/a\x81" "b.clr", "/m/x\xE9y.clr", "/m/\x81\x81\xED\xB2\x80"};
  for (const std::string& stored : version_1) {
    const std::string utf8 = Zav::platform::Cp1252ToUtf8(stored);
    EXPECT_EQ(Hex(utf8), Hex(Zav::platform::AnsiToUtf8(Zav::platform::Utf8ToAnsi(utf8)))) << Hex(stored);
  }
  const std::string utf8_store[] = {"/m/a\x81" "b.clr", "/m/x\xE9y.clr", "/m/\xD0\x9A.clr", "/m/\xC2\x81\xC3\x90\xC5\xA1.clr"};
  for (const std::string& stored : utf8_store) {
    EXPECT_EQ(Hex(stored), Hex(Zav::platform::AnsiToUtf8(Zav::platform::Utf8ToAnsi(stored)))) << Hex(stored);
  }
}

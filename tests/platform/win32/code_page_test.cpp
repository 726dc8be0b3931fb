// Code-page conversions: Windows-1252 as the ANSI code page with Windows'
// mapping of 0x80-0x9F, UTF-8 with surrogate pairs in the wide text, and the
// size-query, buffer and error rules of the two Win32 calls.
#include "platform/win32/code_page.h"

#include <gtest/gtest.h>

#include <functional>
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
  EXPECT_EQ("caf\xE9", Zav::platform::Utf8ToAnsi("caf\xE9"));  // a Latin-1 name stays readable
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
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.ansi, Zav::platform::Utf8ToAnsi(c.utf8)) << c.name;
    EXPECT_EQ(c.utf8, Zav::platform::AnsiToUtf8(c.ansi)) << c.name;
    EXPECT_EQ(ToWide(CP_UTF8, c.utf8), ToWide(CP_ACP, c.ansi)) << c.name;
  }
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

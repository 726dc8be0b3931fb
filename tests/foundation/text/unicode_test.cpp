// Transcoding vectors: the two UTF-8 families must differ exactly where they
// are meant to (overlong, surrogate, out-of-plane and long forms), errors must
// be of the right kind, and the single-byte code pages must round-trip.
// Vectors follow RFC 3629 and Markus Kuhn's UTF-8 decoder stress test.
#include "foundation/text/unicode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Zav::unicode_plane_error;
using Zav::utf_encoding_error;

// Taking int lets the tables write bytes above 0x7F without a narrowing error in the braces. A
// zero is appended like any other value, so inputs may contain NUL.
std::string ByteString(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// The cast keeps 0x1F600 as one element only where wchar_t is wider than 16 bits. With a 16-bit
// wchar_t it would become 0xF600, and the row that expects such an element to be rejected would no
// longer test that.
std::wstring Units(std::initializer_list<unsigned> values) {
  std::wstring s;
  for (unsigned v : values) s += static_cast<wchar_t>(v);
  return s;
}

// Keeps a malformed sequence (kEncoding) apart from a code point outside the permitted range
// (kPlane), so a table row also pins which exception is thrown.
enum class Outcome { kOk, kEncoding, kPlane };

// Callers name Result explicitly because it cannot be deduced from a lambda. When the call throws,
// *result keeps its former value. An exception of another type passes through and fails the test.
template <typename Result>
Outcome Classify(const std::function<Result()>& call, Result* result) {
  try {
    *result = call();
    // Reached only if the call and the assignment both finished, so kOk means that *result holds
    // the decoded text.
    return Outcome::kOk;
  } catch (const unicode_plane_error&) {
    return Outcome::kPlane;
  } catch (const utf_encoding_error&) {
    return Outcome::kEncoding;
  }
}

TEST(Unicode, ErrorsCarryTheirFixedMessages) {
  EXPECT_STREQ("invalid UTF encoding", utf_encoding_error().what());
  EXPECT_STREQ("character value is outside the Unicode plane", unicode_plane_error().what());
  const utf_encoding_error copy = utf_encoding_error();
  EXPECT_STREQ("invalid UTF encoding", copy.what());
}

// One UTF-8 input through the three decoders.
struct DecodeCase {
  const char* what;
  std::string input;
  // Outcome of utf8_to_utf16, the strict decoder.
  Outcome strict;
  // Compared only when strict is kOk, so rejected rows leave it empty.
  std::wstring utf16;
  Outcome loose;  // utf8_to_wide and utf8_to_utf32 agree on errors
  std::u32string utf32;
  // One element per code point, holding its low 16 bits: U+1F600 becomes 0xF600 and 0x110000
  // becomes 0x0000.
  std::wstring wide;
};

// Both families reject C0 and C1 but accept overlong three-byte forms. Surrogates and overlong
// four-byte forms fail only in the strict decoder. The loose ones take values up to 0x7FFFFFFF: in
// F8 88 80 80 80 the second byte contributes 8 << 18, giving 0x200000. A decoded zero is dropped,
// yet 0x200000 still yields a 0x0000 wide element, so the drop looks at the whole code point and
// not at its low 16 bits.
TEST(Unicode, DecodersTable) {
  const Outcome ok = Outcome::kOk, enc = Outcome::kEncoding, plane = Outcome::kPlane;
  const DecodeCase cases[] = {
      {"ascii", "Az", ok, L"Az", ok, U"Az", L"Az"},
      {"NUL dropped", ByteString({'a', 0, 'b'}), ok, L"ab", ok, U"ab", L"ab"},
      {"two bytes", ByteString({0xC3, 0xA9}), ok, Units({0xE9}), ok, U"\u00E9", Units({0xE9})},
      {"C0 80 overlong NUL", ByteString({0xC0, 0x80}), enc, {}, enc, {}, {}},
      {"C1 BF overlong", ByteString({0xC1, 0xBF}), enc, {}, enc, {}, {}},
      {"lone continuation", ByteString({0x80}), enc, {}, enc, {}, {}},
      {"E0 80 80 overlong NUL", ByteString({0xE0, 0x80, 0x80}), ok, L"", ok, U"", L""},
      {"E0 81 81 overlong A", ByteString({0xE0, 0x81, 0x81}), ok, L"A", ok, U"A", L"A"},
      {"ED A0 80 surrogate", ByteString({0xED, 0xA0, 0x80}), enc, {}, ok, std::u32string(1, 0xD800), Units({0xD800})},
      {"ED BF BF surrogate", ByteString({0xED, 0xBF, 0xBF}), enc, {}, ok, std::u32string(1, 0xDFFF), Units({0xDFFF})},
      {"EF BF BF", ByteString({0xEF, 0xBF, 0xBF}), ok, Units({0xFFFF}), ok, U"\uFFFF", Units({0xFFFF})},
      {"F0 9F 98 80 emoji", ByteString({0xF0, 0x9F, 0x98, 0x80}), ok, Units({0xD83D, 0xDE00}), ok, U"\U0001F600",
       Units({0xF600})},
      {"F4 8F BF BF last", ByteString({0xF4, 0x8F, 0xBF, 0xBF}), ok, Units({0xDBFF, 0xDFFF}), ok, U"\U0010FFFF",
       Units({0xFFFF})},
      {"F4 90 80 80 beyond", ByteString({0xF4, 0x90, 0x80, 0x80}), plane, {}, ok, std::u32string(1, 0x110000),
       Units({0x0000})},
      {"F0 80 80 80 overlong four", ByteString({0xF0, 0x80, 0x80, 0x80}), enc, {}, ok, U"", L""},
      {"F0 8F BF BF overlong four", ByteString({0xF0, 0x8F, 0xBF, 0xBF}), enc, {}, ok, U"\uFFFF", Units({0xFFFF})},
      {"F8 88 80 80 80 five", ByteString({0xF8, 0x88, 0x80, 0x80, 0x80}), plane, {}, ok, std::u32string(1, 0x200000),
       Units({0x0000})},
      {"F8 88 80 80 short five", ByteString({0xF8, 0x88, 0x80, 0x80}), enc, {}, enc, {}, {}},
      {"FC 84 80 80 80 80 six", ByteString({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}), plane, {}, ok,
       std::u32string(1, 0x4000000), Units({0x0000})},
      {"FD BF BF BF BF BF max", ByteString({0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}), plane, {}, ok,
       std::u32string(1, 0x7FFFFFFF), Units({0xFFFF})},
      {"FE with five", ByteString({0xFE, 0x80, 0x80, 0x80, 0x80, 0x80}), enc, {}, enc, {}, {}},
      {"FF alone", ByteString({0xFF}), enc, {}, enc, {}, {}},
      {"truncated two", ByteString({'a', 0xC3}), enc, {}, enc, {}, {}},
      {"truncated three", ByteString({0xE2, 0x82}), enc, {}, enc, {}, {}},
      {"bad continuation", ByteString({0xE2, 0x41, 0xAC}), enc, {}, enc, {}, {}},
      {"bad continuation before plane check", ByteString({0xF8, 0x88, 0x41, 0x80, 0x80}), enc, {}, enc, {}, {}},
  };
  for (const DecodeCase& c : cases) {
    // All rows run through the same expectations, so a failure needs the row's name to show which
    // input caused it.
    SCOPED_TRACE(c.what);
    std::wstring utf16;
    EXPECT_EQ(c.strict, Classify<std::wstring>([&] { return Zav::utf8_to_utf16(c.input); }, &utf16));
    // After a rejection there is no output to compare, as the string was never assigned.
    if (c.strict == Outcome::kOk) {
      EXPECT_EQ(c.utf16, utf16);
    }
    std::u32string utf32;
    // The same expected outcome serves this call and utf8_to_wide below; the two differ only in
    // the output they produce.
    EXPECT_EQ(c.loose, Classify<std::u32string>([&] { return Zav::utf8_to_utf32(c.input); }, &utf32));
    if (c.loose == Outcome::kOk) {
      EXPECT_EQ(c.utf32, utf32);
    }
    std::wstring wide;
    EXPECT_EQ(c.loose, Classify<std::wstring>([&] { return Zav::utf8_to_wide(c.input); }, &wide));
    if (c.loose == Outcome::kOk) {
      EXPECT_EQ(c.wide, wide);
    }
  }
}

// A pair combines as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 for D83D DE00. A high unit must be
// followed by a low one, so a high unit at the end, before a letter or before another high unit is
// an error. NUL is kept here, unlike in the UTF-8 decoders.
TEST(Unicode, Utf16ReadersRejectUnpairedSurrogates) {
  struct Case {
    const char* what;
    std::wstring input;
    bool ok;
    std::string utf8;
    std::u32string utf32;
  };
  const Case cases[] = {
      {"pair", Units({0xD83D, 0xDE00}), true, ByteString({0xF0, 0x9F, 0x98, 0x80}), U"\U0001F600"},
      {"NUL written", Units({'a', 0, 'b'}), true, ByteString({'a', 0, 'b'}), std::u32string(U"a\0b", 3)},
      {"three bytes", Units({0x20AC}), true, ByteString({0xE2, 0x82, 0xAC}), U"\u20AC"},
      {"lone DC00", Units({0xDC00}), false, {}, {}},
      {"lone DFFF", Units({'a', 0xDFFF}), false, {}, {}},
      {"D800 last", Units({'a', 0xD800}), false, {}, {}},
      {"high then ascii", Units({0xD800, 'a'}), false, {}, {}},
      {"two highs", Units({0xD800, 0xD800}), false, {}, {}},
      {"element beyond 16 bits", Units({0x1F600}), false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.ok) {
      EXPECT_EQ(c.utf8, Zav::utf16_to_utf8(c.input));
      EXPECT_EQ(c.utf32, Zav::utf16_to_utf32(c.input));
    } else {
      EXPECT_THROW(Zav::utf16_to_utf8(c.input), utf_encoding_error);
      EXPECT_THROW(Zav::utf16_to_utf32(c.input), utf_encoding_error);
    }
  }
}

// Surrogate code points are treated differently by target: UTF-8 output encodes them as three
// bytes, while UTF-16 output refuses them, and with the plane error instead of the encoding error.
// Both refuse anything above U+10FFFF.
TEST(Unicode, EncodersFromCodePoints) {
  EXPECT_EQ(ByteString({0xED, 0xA0, 0x80}), Zav::utf32_to_utf8(std::u32string(1, 0xD800)));
  EXPECT_THROW(Zav::utf32_to_utf16(std::u32string(1, 0xD800)), unicode_plane_error);
  EXPECT_THROW(Zav::utf32_to_utf16(std::u32string(1, 0xDFFF)), unicode_plane_error);
  EXPECT_THROW(Zav::utf32_to_utf8(std::u32string(1, 0x110000)), unicode_plane_error);
  EXPECT_THROW(Zav::utf32_to_utf16(std::u32string(1, 0x110000)), unicode_plane_error);
  EXPECT_EQ(ByteString({0xF4, 0x8F, 0xBF, 0xBF}), Zav::utf32_to_utf8(U"\U0010FFFF"));
  // The length 3 counts char32_t elements, so the emoji is one of them and the text behind the NUL
  // is included.
  EXPECT_EQ(Units({0xD83D, 0xDE00, 0, 'x'}), Zav::utf32_to_utf16(std::u32string(U"\U0001F600\0x", 3)));
  // The inputs sit on the edges of the length classes: 0x7F is the last one-byte value, 0x80 and
  // 0x7FF bound two bytes, and 0x800 starts three. The final 0xD800 is encoded as it stands.
  EXPECT_EQ(ByteString({'a', 0, 0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xED, 0xA0, 0x80}),
            Zav::wide_to_utf8(Units({'a', 0, 0x7F, 0x80, 0x7FF, 0x800, 0xD800})));
  // 32-bit wchar_t can hold more than a 16-bit unit; such an element is
  // written as the code point it is.
  EXPECT_EQ(ByteString({0xF0, 0x9F, 0x98, 0x80}), Zav::wide_to_utf8(Units({0x1F600})));
  EXPECT_EQ(L"a\u00E9", Zav::wide_to_utf16(L"a\u00E9"));
  EXPECT_EQ(L"a\u00E9", Zav::utf16_to_wide(L"a\u00E9"));
}

// The text has characters of one, two, three and four UTF-8 bytes, and the last of these needs a
// surrogate pair in UTF-16. It has no NUL, which decoding would drop. The narrow literal is valid
// input only if the compiler's execution character set is UTF-8.
TEST(Unicode, RoundTripsAcrossTheUtfForms) {
  const std::string text = "A\u00E9\u20AC\U0001F600z";
  const std::wstring utf16 = Zav::utf8_to_utf16(text);
  EXPECT_EQ(text, Zav::utf16_to_utf8(utf16));
  EXPECT_EQ(Zav::utf8_to_utf32(text), Zav::utf16_to_utf32(utf16));
  EXPECT_EQ(utf16, Zav::utf32_to_utf16(Zav::utf8_to_utf32(text)));
  EXPECT_EQ(text, Zav::utf32_to_utf8(Zav::utf8_to_utf32(text)));
}

// A Latin-1 byte is its own code point: 0xE9 splits into 3 and 0x29 and becomes C3 A9. Encoding
// writes a NUL, but decoding drops it. A character above U+00FF throws the encoding error, and a
// value beyond the Unicode range the plane error.
TEST(Unicode, Latin1) {
  EXPECT_EQ(ByteString({0xC3, 0xA9}), Zav::latin1_to_utf8(ByteString({0xE9})));
  EXPECT_EQ(ByteString({0xC2, 0xA0}), Zav::latin1_to_utf8(ByteString({0xA0})));
  EXPECT_EQ(ByteString({'a', 0, 0xC2, 0x80, 0xC3, 0xBF}), Zav::latin1_to_utf8(ByteString({'a', 0, 0x80, 0xFF})));
  EXPECT_EQ(ByteString({0xE9, 0xFF, 'a'}), Zav::utf8_to_latin1(ByteString({0xC3, 0xA9, 0xC3, 0xBF, 'a', 0})));
  EXPECT_THROW(Zav::utf8_to_latin1(ByteString({0xC4, 0x80})), utf_encoding_error);
  EXPECT_THROW(Zav::utf8_to_latin1(ByteString({0xF0, 0x9F, 0x98, 0x80})), utf_encoding_error);
  EXPECT_THROW(Zav::utf8_to_latin1(ByteString({0xF4, 0x90, 0x80, 0x80})), unicode_plane_error);
  // Starts at 1 because a zero byte would be lost on the way back from UTF-8.
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(all, Zav::utf8_to_latin1(Zav::latin1_to_utf8(all)));
}

// Only some bytes from 0x80 to 0x9F move to other code points, such as 0x80 to U+20AC; an
// undefined one like 0x81 keeps its number, and 0xA0 stays U+00A0.
TEST(Unicode, Windows1252) {
  EXPECT_EQ(Units({0x20AC, 0x0081, 0x201A, 0x0178, 0x00A0, 'a'}),
            Zav::cp1252_to_utf16(ByteString({0x80, 0x81, 0x82, 0x9F, 0xA0, 'a'})));
  EXPECT_EQ(ByteString({0xE2, 0x82, 0xAC, 0xC2, 0x8D, 0}), Zav::cp1252_to_utf8(ByteString({0x80, 0x8D, 0})));

  struct Case {
    std::string utf8;
    std::string cp1252;
  };
  // Characters without a byte vanish silently here, whereas utf8_to_latin1 throws for them. U+0080
  // is among them because byte 0x80 already stands for the euro sign.
  const Case cases[] = {
      {ByteString({0xE2, 0x82, 0xAC}), ByteString({0x80})},             // euro sign
      {ByteString({0xC2, 0x81}), ByteString({0x81})},                   // undefined byte keeps its number
      {ByteString({0xC2, 0x80}), ""},                              // U+0080 has no byte
      {ByteString({0xC4, 0x80}), ""},                              // U+0100 has no byte
      {ByteString({0xF0, 0x9F, 0x98, 0x80}), ""},                  // both surrogate halves dropped
      {ByteString({'a', 0xC3, 0xA9, 0xC5, 0xB8}), ByteString({'a', 0xE9, 0x9F})},
  };
  for (const Case& c : cases) EXPECT_EQ(c.cp1252, Zav::utf8_to_cp1252(c.utf8));
  // Dropping applies only to well-formed characters; a malformed sequence still throws.
  EXPECT_THROW(Zav::utf8_to_cp1252(ByteString({0xC0, 0x80})), utf_encoding_error);

  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  // This holds only if each byte has a code point of its own that maps back, the undefined bytes
  // included; a byte without one would shorten the result.
  EXPECT_EQ(all, Zav::utf8_to_cp1252(Zav::cp1252_to_utf8(all)));
}

}  // namespace

// Compact counts and strings: the byte forms at each boundary, and strings that
// stop at their first NUL while consuming every announced byte.
#include "foundation/archive/compact_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/archive/archive_exception.h"
#include "foundation/archive/byte_vector_archive.h"

namespace {

using namespace std::string_literals;
using Bytes = std::vector<char>;

// The values come in as int because a braced list of char would reject 0xFF as a narrowing
// conversion where char is signed; the cast then keeps the low eight bits of each value.
Bytes encoded(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// The length is capped at the size of the data, so an output that came out too short compares
// unequal instead of being read past its end.
Bytes prefix(const Bytes& bytes, std::size_t n) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size())));
}

TEST(CompactEncoding, ThreeLevelCountBoundaries) {
  struct Case {
    unsigned count;
    Bytes encoded;
  };
  // Up to 254 the count is a single byte. From 255 a 0xFF marker leads to two bytes, low byte
  // first, so 255 becomes FF, FF 00. From 0xFFFE those two bytes are FF FF themselves, a second
  // marker, and four bytes follow: 0xFFFE becomes FF, FF FF, FE FF 00 00.
  const Case cases[] = {
      {0, encoded({0})},
      {254, encoded({0xFE})},
      {255, encoded({0xFF, 0xFF, 0x00})},
      {0xFFFD, encoded({0xFF, 0xFD, 0xFF})},
      {0xFFFE, encoded({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
      {0xFFFFFFFFu, encoded({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
  };
  for (const Case& c : cases) {
    Bytes bytes;
    Zav::ByteVectorArchive archive(bytes);
    Zav::write_compact_count(archive, c.count);
    EXPECT_EQ(c.encoded, bytes) << c.count;
    // No case expects 1, so a read that left the variable alone would fail, even for the count 0.
    unsigned read = 1;
    Zav::read_compact_count(archive, read);
    EXPECT_EQ(c.count, read);
    // The read starts at the first byte although the same archive has just written, and it must
    // consume the whole form, markers included.
    EXPECT_EQ(bytes.size(), archive.read_position());
  }
}

TEST(CompactEncoding, TwoLevelCountBoundaries) {
  struct Case {
    unsigned count;
    Bytes encoded;
  };
  // This form has no one-byte level: even 0 takes two bytes, and only 65535 and above use the FF
  // FF marker with four bytes after it. 70000 is 0x00011170, hence 70 11 01 00.
  const Case cases[] = {
      {0, encoded({0, 0})},
      {65534, encoded({0xFE, 0xFF})},  // still two bytes, unlike the three-level count
      {65535, encoded({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
      {70000, encoded({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const Case& c : cases) {
    Bytes bytes;
    Zav::ByteVectorArchive archive(bytes);
    Zav::write_compact_count16(archive, c.count);
    EXPECT_EQ(c.encoded, bytes) << c.count;
    unsigned read = 1;
    Zav::read_compact_count16(archive, read);
    EXPECT_EQ(c.count, read);
  }
}

TEST(CompactEncoding, CompactStringsCarryTheirCountThenTheBytes) {
  struct Case {
    std::size_t length;
    Bytes starts_with;
  };
  // Each prefix ends with the first text byte, which proves that nothing stands between count and
  // text. The count is the three-level one, so 65534 takes seven bytes here; 200000 is 0x00030D40,
  // hence 40 0D 03 00.
  const Case cases[] = {
      {0, encoded({0})},
      {254, encoded({0xFE, 'x'})},
      {255, encoded({0xFF, 0xFF, 0x00, 'x'})},
      {65534, encoded({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00, 'x'})},
      {200000, encoded({0xFF, 0xFF, 0xFF, 0x40, 0x0D, 0x03, 0x00, 'x'})},  // several read chunks
  };
  for (const Case& c : cases) {
    const std::string text(c.length, 'x');
    Bytes bytes;
    Zav::ByteVectorArchive archive(bytes);
    Zav::write_compact_string(archive, text);
    EXPECT_EQ(c.starts_with, prefix(bytes, c.starts_with.size())) << c.length;
    // With length 0 this old text must disappear, so reading an empty string has to clear the
    // target.
    std::string read = "old";
    Zav::read_compact_string(archive, read);
    EXPECT_EQ(text, read);
    EXPECT_EQ(bytes.size(), archive.read_position());
  }
}

TEST(CompactEncoding, ReadCompactStringStopsAtTheFirstNulButConsumesAll) {
  // The count 5 covers a, NUL, b, c and d. Reading therefore ends at position 6, one count byte
  // plus five, and the 7 behind it stays unread.
  const Bytes bytes = encoded({5, 'a', 0, 'b', 'c', 'd', 7});
  Zav::ByteVectorArchive archive(bytes);
  std::string text;
  Zav::read_compact_string(archive, text);
  EXPECT_EQ("a", text);
  EXPECT_EQ(6u, archive.read_position());

  // The same across read chunks: the NUL early, the rest still consumed.
  Bytes big;
  Zav::ByteVectorArchive writer(big);
  // The s suffix keeps the NUL inside the literal, which gives 3 + 100000 bytes; a plain literal
  // would be cut to "ab" before it was ever written.
  Zav::write_compact_string(writer, "ab\0"s + std::string(100000, 'q'));
  // This byte follows the string directly, so the reader below gets 9 only if all 100003 text
  // bytes were consumed.
  big.push_back(9);
  Zav::ByteVectorArchive reader(big);
  Zav::read_compact_string(reader, text);
  EXPECT_EQ("ab", text);
  std::uint8_t after = 0;
  reader.read_uchar(after);
  EXPECT_EQ(9, after);
}

TEST(CompactEncoding, ACompactStringLongerThanTheDataIsAnArchiveError) {
  // Announces 4 GiB - 1 bytes: must fail on the missing bytes, not allocate them.
  const Bytes bytes = encoded({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'});
  Zav::ByteVectorArchive archive(bytes);
  std::string text = "old";
  try {
    Zav::read_compact_string(archive, text);
    FAIL();
  } catch (const Zav::IArchiveException& e) {
    EXPECT_EQ(7, e.code());
  }
  // A failed read leaves neither the old text nor the two bytes that were there.
  EXPECT_EQ("", text);
}

TEST(CompactEncoding, FixedStringsAreCutOrPaddedToTheWidth) {
  struct Case {
    std::string text;
    unsigned width;
    Bytes encoded;
  };
  // The count written is the width and not the text length, and no terminator is added when the
  // text fills the width. Width 0 writes nothing at all, not even a count byte.
  const Case cases[] = {
      {"abc", 5, encoded({5, 'a', 'b', 'c', 0, 0})},
      {"abc", 2, encoded({2, 'a', 'b'})},
      {"abc", 3, encoded({3, 'a', 'b', 'c'})},
      {"abc", 0, Bytes{}},
      {"", 2, encoded({2, 0, 0})},
  };
  for (const Case& c : cases) {
    Bytes bytes;
    Zav::ByteVectorArchive archive(bytes);
    Zav::write_fixed_string(archive, c.text, c.width);
    EXPECT_EQ(c.encoded, bytes) << c.text << "/" << c.width;
  }
  Bytes wide;
  Zav::ByteVectorArchive archive(wide);
  Zav::write_fixed_string(archive, "name", 300);  // padding longer than one block of zeros
  // Three count bytes (300 is 0x012C) and 300 text bytes. This has to be an ASSERT, because the
  // iterators below need at least seven bytes.
  ASSERT_EQ(303u, wide.size());
  EXPECT_EQ(encoded({0xFF, 0x2C, 0x01, 'n'}), prefix(wide, 4));
  // 303 bytes less three for the count and four for "name" leave 296 zeros.
  EXPECT_EQ(Bytes(296, 0), Bytes(wide.begin() + 7, wide.end()));
  std::string read;
  // Reading stops at the first NUL, so the padding does not come back as part of the text.
  Zav::read_compact_string(archive, read);
  EXPECT_EQ("name", read);
}

}  // namespace

// The byte-vector archive's byte format, and its one failure: a read past the end
// raises code 7, leaves the destination and the read position alone.
#include "foundation/archive/byte_vector_archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/archive/archive_exception.h"

namespace {

using namespace std::string_literals;
using Bytes = std::vector<char>;

// Taking ints lets a test list bytes above 127: 0xFE in a braced list of char would be rejected as
// narrowing where char is signed. The cast keeps the low eight bits, so 0xFE is stored as -2
// there.
Bytes bytes_of(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Runs read and expects the archive error, with the position unchanged unless
// the read consumed a length field first (consumed = its size).
template <typename Read>
void expect_outside_block(Zav::ByteVectorArchive& archive, Read read, std::size_t consumed = 0) {
  // Sampled before the read, so the bytes the read may legitimately use are added here: a string
  // read from position 0 with consumed = 4 must leave the position at 4.
  const std::size_t before = archive.read_position() + consumed;
  try {
    read();
    // Records the failure without returning, so the position check below still runs.
    ADD_FAILURE() << "no archive error";
  } catch (const Zav::IArchiveException& e) {
    EXPECT_EQ(7, e.code());
    EXPECT_STREQ("Zav archive exception: Tried to serialize outside block - code: \"7\"", e.what());
  }
  EXPECT_EQ(before, archive.read_position());
}

// The encoding carries no type tags, so the reads in the second half must repeat the writes in the
// same order and with the same types.
TEST(ByteVectorArchive, WritesLittleEndianValuesWithoutPadding) {
  Bytes bytes;
  Zav::ByteVectorArchive archive(bytes);
  archive.write_bool(true);
  archive.write_char(-2);
  archive.write_uchar(0xAB);
  archive.write_short(-2);
  archive.write_ushort(0x1234);
  archive.write_int(0x01020304);
  archive.write_uint(0xFFFFFFFEu);
  archive.write_float(1.0f);
  archive.write_int64(-1);
  archive.write_uint64(0x0102030405060708ull);
  archive.write_double(1.0);
  archive.write_bytes("xy", 2);
  archive.write_bytes(nullptr, 5);  // nothing
  archive.write_bytes("z", 0);      // nothing
  archive.write_bytes("z", -1);     // nothing
  // 45 bytes in all. The first short starts at odd offset 3 and the first int at offset 7, which
  // shows that nothing is aligned. 1.0f is 0x3F800000 and 1.0 is 0x3FF0000000000000, both stored
  // low byte first.
  const Bytes expected = bytes_of({1, 0xFE, 0xAB, 0xFE, 0xFF, 0x34, 0x12, 4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF,
                                   0x00, 0x00, 0x80, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                   8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 'x', 'y'});
  EXPECT_EQ(expected, bytes);
  EXPECT_EQ(0u, archive.read_position());  // writes do not move the read position

  // Each start value differs from the one expected, so a read that leaves its destination
  // untouched is caught.
  bool b = false;
  std::int8_t c = 0;
  std::uint8_t uc = 0;
  std::int16_t s = 0;
  std::uint16_t us = 0;
  std::int32_t i = 0;
  std::uint32_t ui = 0;
  float f = 0;
  std::int64_t i64 = 0;
  std::uint64_t u64 = 0;
  double d = 0;
  char raw[2] = {};
  archive.read_bool(b);
  archive.read_char(c);
  archive.read_uchar(uc);
  archive.read_short(s);
  archive.read_ushort(us);
  archive.read_int(i);
  archive.read_uint(ui);
  archive.read_float(f);
  archive.read_int64(i64);
  archive.read_uint64(u64);
  archive.read_double(d);
  archive.read_bytes(raw, 2);
  EXPECT_TRUE(b);
  EXPECT_EQ(-2, c);
  EXPECT_EQ(0xAB, uc);
  EXPECT_EQ(-2, s);
  EXPECT_EQ(0x1234, us);
  EXPECT_EQ(0x01020304, i);
  EXPECT_EQ(0xFFFFFFFEu, ui);
  EXPECT_EQ(1.0f, f);
  EXPECT_EQ(-1, i64);
  EXPECT_EQ(0x0102030405060708ull, u64);
  EXPECT_EQ(1.0, d);
  EXPECT_EQ(0, std::memcmp(raw, "xy", 2));
  // Ending exactly at the size shows that the reads together took as many bytes as the writes
  // produced.
  EXPECT_EQ(bytes.size(), archive.read_position());
}

TEST(ByteVectorArchive, StringsAreALengthAndTheirBytes) {
  struct Case {
    std::string text;
    Bytes encoded;
  };
  // The s suffix keeps the full three characters; a plain literal would end at the inner NUL and
  // give just "a".
  const Case cases[] = {
      {"abc", bytes_of({3, 0, 0, 0, 'a', 'b', 'c'})},
      {"", bytes_of({0, 0, 0, 0})},
      {"a\0b"s, bytes_of({3, 0, 0, 0, 'a', 0, 'b'})},  // an inner NUL survives
  };
  for (const Case& c : cases) {
    Bytes bytes;
    Zav::ByteVectorArchive archive(bytes);
    archive.write_string(c.text);
    EXPECT_EQ(c.encoded, bytes);
    // The old text matters for the empty case: reading length 0 has to clear it, not merely append
    // nothing.
    std::string read = "old";
    archive.read_string(read);
    EXPECT_EQ(c.text, read);
    EXPECT_EQ(c.text.size(), read.size());
  }
}

TEST(ByteVectorArchive, ReadingPastTheEndRaisesCode7AndKeepsThePosition) {
  const Bytes three = bytes_of({1, 2, 3});
  Zav::ByteVectorArchive archive(three);
  std::int32_t value = 99;
  // An int needs four bytes and three are left.
  expect_outside_block(archive, [&] { archive.read_int(value); });
  EXPECT_EQ(99, value);  // destination unchanged
  EXPECT_EQ(0u, archive.read_position());

  // The bytes are still there to be read by a smaller read.
  std::int16_t first = 0;
  // Takes bytes 1 and 2, low byte first, giving 0x0201. One byte remains, too few for the double
  // and for the two raw bytes below.
  archive.read_short(first);
  EXPECT_EQ(0x0201, first);
  double d = 0;
  expect_outside_block(archive, [&] { archive.read_double(d); });
  char raw[4] = {};
  expect_outside_block(archive, [&] { archive.read_bytes(raw, 2); });
  archive.read_bytes(raw, 0);   // nothing, no error
  archive.read_bytes(raw, -3);  // nothing, no error
  std::uint8_t last = 0;
  // Uses up the last byte, so the bool read that follows fails with nothing left.
  archive.read_uchar(last);
  EXPECT_EQ(3, last);
  bool b = false;
  expect_outside_block(archive, [&] { archive.read_bool(b); });
}

TEST(ByteVectorArchive, AStringWhoseCharactersAreMissingHasConsumedItsLength) {
  const Bytes truncated = bytes_of({5, 0, 0, 0, 'a', 'b'});
  Zav::ByteVectorArchive archive(truncated);
  std::string text = "old";
  // The length 5 is read in full, then two of the five characters are found. The position
  // therefore stays at 4, behind the length, and is not taken back to 0.
  expect_outside_block(archive, [&] { archive.read_string(text); }, 4);
  EXPECT_EQ("", text);  // emptied before the read

  const Bytes short_length = bytes_of({5, 0});
  Zav::ByteVectorArchive second(short_length);
  // Here the length field itself is cut short, so nothing is consumed and the default of 0
  // applies.
  expect_outside_block(second, [&] { second.read_string(text); });
  EXPECT_EQ(0u, second.read_position());
}

TEST(ByteVectorArchive, AHugeAnnouncedLengthFailsWithoutReading) {
  // The length has all bits set, which is -1 as a signed int. It must raise the error: a negative
  // count given to read_bytes is silently ignored, and the string would then look validly empty.
  const Bytes bytes = bytes_of({0xFF, 0xFF, 0xFF, 0xFF, 'a'});
  Zav::ByteVectorArchive archive(bytes);
  std::string text;
  expect_outside_block(archive, [&] { archive.read_string(text); }, 4);
  char raw[1];
  // The position is 4 by now, so adding this count to it would overflow ptrdiff_t. The one-byte
  // buffer also means the error has to come before any copying.
  expect_outside_block(archive, [&] { archive.read_bytes(raw, std::numeric_limits<std::ptrdiff_t>::max()); });
}

TEST(ByteVectorArchive, AReadOnlyArchiveRefusesWrites) {
  // Being const, the vector gives an archive that can be read but not written.
  const Bytes bytes = bytes_of({1});
  Zav::ByteVectorArchive archive(bytes);
  EXPECT_THROW(archive.write_int(1), std::logic_error);
  EXPECT_EQ(1u, bytes.size());
}

TEST(ByteVectorArchive, ErrorThrowsTheGivenCodeAndText) {
  Bytes bytes;
  Zav::ByteVectorArchive archive(bytes);
  try {
    // The caller passes the bare text; the prefix and the code suffix in what() are added around
    // it.
    archive.error(7, "Unsupported version in Zav::Tides::CTideSourceObservation::serialize_from");
    FAIL();
  } catch (const Zav::IArchiveException& e) {
    EXPECT_EQ(7, e.code());
    EXPECT_STREQ(
        "Zav archive exception: Unsupported version in Zav::Tides::CTideSourceObservation::serialize_from - code: "
        "\"7\"",
        e.what());
    const Zav::IArchiveException copy = e;  // copyable, message kept
    EXPECT_STREQ(e.what(), copy.what());
  }
}

// A small versioned object to drive the byte helpers.
struct Sample : Zav::ISerializable {
  std::int32_t number = 0;
  std::string name;
  // Mutable because serialize_to is const; -1 tells "not called" apart from a version of 0.
  mutable int version_seen = -1;
  void serialize_to(Zav::IArchive& archive, int version) const override {
    version_seen = version;
    // The stream gets the fixed format number 1, which serialize_from checks, and not the version
    // argument, which is just recorded.
    archive.write_int(1);
    archive.write_int(number);
    archive.write_string(name);
  }
  void serialize_from(Zav::IArchive& archive) override {
    std::int32_t version = 0;
    archive.read_int(version);
    // Relies on error() throwing: the reads below would otherwise go on. At this point number and
    // name are still unchanged.
    if (version != 1) archive.error(7, "Unsupported version in Sample::serialize_from");
    archive.read_int(number);
    archive.read_string(name);
  }
};

TEST(SerializeBytes, RoundTripsAnObject) {
  Sample out;
  out.number = 42;
  out.name = "tide";
  Bytes bytes = bytes_of({9, 9, 9});  // emptied first
  // 100 is a capacity to reserve, not a size: the result holds 16 bytes.
  EXPECT_TRUE(Zav::serialize_to_bytes(bytes, out, 100));
  EXPECT_EQ(0, out.version_seen);
  EXPECT_GE(bytes.capacity(), 100u);
  EXPECT_EQ(bytes_of({1, 0, 0, 0, 42, 0, 0, 0, 4, 0, 0, 0, 't', 'i', 'd', 'e'}), bytes);

  Sample in;
  EXPECT_TRUE(Zav::serialize_from_bytes(in, bytes));
  EXPECT_EQ(42, in.number);
  EXPECT_EQ("tide", in.name);
}

TEST(SerializeBytes, AnEmptyVectorLeavesTheObjectAlone) {
  Sample in;
  in.number = 5;
  // Succeeds without calling serialize_from, whose first read_int would raise code 7 on no bytes.
  EXPECT_TRUE(Zav::serialize_from_bytes(in, Bytes{}));
  EXPECT_EQ(5, in.number);
}

TEST(SerializeBytes, ATruncatedStreamKeepsWhatWasRead) {
  // Format number 1, number 42, then two of the four length bytes of name.
  const Bytes bytes = bytes_of({1, 0, 0, 0, 42, 0, 0, 0, 9, 0});
  Sample in;
  EXPECT_THROW(Zav::serialize_from_bytes(in, bytes), Zav::IArchiveException);
  // Fields are assigned as they are read and not rolled back, so a caller that catches the error
  // holds a half-filled object.
  EXPECT_EQ(42, in.number);
}

}  // namespace

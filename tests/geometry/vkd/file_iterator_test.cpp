// The vkd block cursor: header checks, containment of blocks in their level,
// the implicit-size tags, descending, the shared stream and the errors.
#include "geometry/vkd/file_iterator.h"

#include <sstream>

#include <gtest/gtest.h>

#include "tests/geometry/vkd_test_writer.h"

namespace {

using namespace zav_test::vkd;
using Zav::vkd::file_iterator;

// The iterator reads from the stream it is given, so tests keep the result in a local that
// outlives the iterator.
std::istringstream stream_of(const std::string& bytes) { return std::istringstream(bytes); }

// Header fields by value: the header is packed, so no reference may bind to them.
std::uint32_t tag_at(file_iterator& it) { return it.header().tag; }
std::uint16_t flags_at(file_iterator& it) { return it.header().flags; }

// A level length of 0 means up to the end of the stream. Only the 8 header bytes are there, so the
// first position is already the end.
TEST(VkdFileIterator, HeaderOnlyStreamIsAnEmptyLevel) {
  auto in = stream_of(header());
  file_iterator it(in, 0, 0);
  EXPECT_TRUE(it == it.end());
  EXPECT_EQ(1, it.version());
}

TEST(VkdFileIterator, FileHeaderChecks) {
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"version 0", header(0x80), true},
      {"version 127", header(0xFF), true},
      {"bit 7 clear", header(0x7F), false},
      {"lower-case signature", std::string("\x81vkd\r\n\x1A\n", 8), false},
      {"seven bytes", header().substr(0, 7), false},
      {"empty", "", false},
      {"wrong line end", std::string("\x81VKD\n\n\x1A\n", 8), false},
  };
  for (const auto& c : cases) {
    auto in = stream_of(c.bytes);
    if (c.valid) {
      EXPECT_NO_THROW(file_iterator(in, 0, 0)) << c.what;
    } else {
      // A try block instead of EXPECT_THROW, so that the message can be checked too.
      try {
        file_iterator it(in, 0, 0);
        ADD_FAILURE() << c.what;
      } catch (const Zav::vkd::not_vkd_error& e) {
        EXPECT_STREQ("file stream does not start with a vkd header", e.what()) << c.what;
      }
    }
  }
}

TEST(VkdFileIterator, VersionIsByteZeroWithoutBitSeven) {
  auto in = stream_of(header(0x85));
  // 0x85 without bit 7 is 5.
  EXPECT_EQ(5, file_iterator(in, 0, 0).version());
}

TEST(VkdFileIterator, BlockEndingAtLevelEndIsFineOneByteLongerIsNot) {
  // 8 bytes of file header, 10 of block header and 5 of payload: both block and level end at 23.
  const std::string fits = header() + block(make_tag("abcd"), 0, "12345");
  auto in = stream_of(fits);
  file_iterator it(in, 0, 0);
  EXPECT_EQ(5u, it.length());
  it.next();
  EXPECT_TRUE(it == it.end());

  // Claims one byte more than the level holds.
  auto longer = stream_of(header() + block_claiming(make_tag("abcd"), 0, 6, "12345"));
  // Construction succeeds; the length is checked only when the header is read. The block would end
  // at 24, the level at 23.
  file_iterator bad(longer, 0, 0);
  EXPECT_THROW(bad.header(), Zav::vkd::unexpected_eof_error);

  // The same with an explicit length for the level that stops short of the block's end.
  auto in2 = stream_of(fits);
  // The level now ends at 22, one byte before the block does, although the stream holds the whole
  // block.
  file_iterator cut(in2, 0, static_cast<std::int64_t>(fits.size()) - 1);
  EXPECT_THROW(cut.header(), Zav::vkd::unexpected_eof_error);
}

TEST(VkdFileIterator, LevelLengthBeyondTheStreamIsCutAtItsEnd) {
  // A length field of gigabytes cannot reach past the bytes really present.
  const std::string bytes = header() + block_claiming(make_tag("abcd"), 0, 0x7FFFFFFF, "xy");
  auto in = stream_of(bytes);
  file_iterator it(in, 0, 0x7FFFFFFFFFFF);
  // The level end is 8 + 10 + 2 = 20 and not the requested length, so the block's claim is
  // measured against real bytes.
  EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), it.level_end());
  EXPECT_THROW(it.header(), Zav::vkd::unexpected_eof_error);
}

TEST(VkdFileIterator, ZeroLengthBlockMovesTenBytes) {
  auto in = stream_of(header() + block(make_tag("abcd"), 0, "") + block(make_tag("efgh"), 0, "z"));
  file_iterator it(in, 0, 0);
  EXPECT_EQ(8, it.position());
  EXPECT_EQ(0u, it.length());
  it.next();
  // An empty block still takes up its 10-byte header, so next() always makes progress: 8 + 10 =
  // 18.
  EXPECT_EQ(18, it.position());
  EXPECT_EQ(make_tag("efgh"), tag_at(it));
}

TEST(VkdFileIterator, ImplicitSizeTags) {
  struct Case {
    const char* tag;
    std::uint32_t length;
  } cases[] = {{"Colr", 4}, {"Fill", 4}, {"Font", 6}, {"Idnr", 4}, {"Scmn", 8}, {"Size", 4}, {"Styl", 1}};
  // These tags store neither flags nor length; the length comes from the tag itself. The payload
  // therefore starts at 8 + 4 = 12, and the flags read as 0.
  for (const auto& c : cases) {
    const std::uint32_t tag = tag_of(c.tag);
    auto in = stream_of(header() + implicit(tag, std::string(c.length, 'p')) + block(make_tag("next"), 0, ""));
    file_iterator it(in, 0, 0);
    EXPECT_EQ(c.length, it.length()) << c.tag;
    EXPECT_EQ(0, flags_at(it)) << c.tag;
    EXPECT_EQ(12, it.position()) << c.tag;
    // Reaching "next" proves the implied length: for Colr the following block starts at 12 + 4 =
    // 16.
    it.next();
    EXPECT_EQ(make_tag("next"), tag_at(it)) << c.tag;
  }
}

TEST(VkdFileIterator, DataTakesTheRestOfItsLevel) {
  const std::string child = implicit(make_tag("Data"), "0123456789");
  auto in = stream_of(header() + level(make_tag("grup"), {child}) + block(make_tag("tail"), 0, "t"));
  file_iterator top(in, 0, 0);
  file_iterator inner = top.children();
  // The length is what remains of the enclosing level, 10 bytes, so the "tail" block of the outer
  // level is not swallowed.
  EXPECT_EQ(10u, inner.length());
  inner.next();
  EXPECT_TRUE(inner == inner.end());
  // A lower-case "data" is an ordinary tag with a full header.
  auto in2 = stream_of(header() + block(make_tag("data"), 0, "abc"));
  file_iterator plain(in2, 0, 0);
  EXPECT_EQ(3u, plain.length());
}

TEST(VkdFileIterator, ChildrenNeedFlagBitZero) {
  auto in = stream_of(header() + implicit(make_tag("Colr"), "rgba") + block(make_tag("grup"), 0, ""));
  file_iterator it(in, 0, 0);
  try {
    // Colr stores no flags, so bit 0 counts as clear.
    it.children();
    ADD_FAILURE();
  } catch (const Zav::vkd::descend_error& e) {
    EXPECT_STREQ("cannot descend into non-hierarchical block", e.what());
  }
  it.next();
  // The flags are stored here but are 0, so the refusal depends on the bit and not on the kind of
  // header.
  EXPECT_THROW(it.children(), Zav::vkd::descend_error);
  // The raw constructor enters without the check.
  file_iterator raw(it, Zav::vkd::raw_level{});
  // The block has no payload, so the level entered is empty and begins at its end.
  EXPECT_TRUE(raw == raw.end());
}

TEST(VkdFileIterator, TrailingBytesRaiseEndOfFile) {
  auto in = stream_of(header() + block(make_tag("abcd"), 0, "") + "xyz");
  file_iterator it(in, 0, 0);
  // Moving onto the three stray bytes does not throw; only reading a header there does.
  it.next();
  const std::int64_t before = it.position();
  try {
    it.header();
    ADD_FAILURE();
  } catch (const Zav::vkd::unexpected_eof_error& e) {
    EXPECT_STREQ("file stream ends unexpectedly", e.what());
  }
  // The cursor stays at 18, so a caller can still report where the bad block starts.
  EXPECT_EQ(before, it.position());
  // The failed read sought back: the stream stands where the block began.
  EXPECT_EQ(before, static_cast<std::int64_t>(in.tellg()));
}

TEST(VkdFileIterator, ParentAndChildShareOneStream) {
  auto in = stream_of(header() +
                      level(make_tag("grup"), {block(make_tag("aaaa"), 0, "1"), block(make_tag("bbbb"), 0, "22")}) +
                      block(make_tag("cccc"), 0, "333"));
  file_iterator parent(in, 0, 0);
  file_iterator child = parent.children();
  EXPECT_EQ(make_tag("aaaa"), tag_at(child));
  // The parent goes to offset 41 while the child's block is still at 18. Each cursor keeps its own
  // position and seeks before it reads.
  parent.next();  // moves the shared stream elsewhere
  EXPECT_EQ(3u, parent.length());
  char byte = 0;
  // Needed before the direct read: the stream was last used by the parent, and get() would return
  // a byte from there.
  child.header();  // seeks back to the child's payload
  in.get(byte);
  EXPECT_EQ('1', byte);
  child.next();
  EXPECT_EQ(make_tag("bbbb"), tag_at(child));
  EXPECT_EQ(2u, child.length());
}

TEST(VkdFileIterator, CrossStreamAssignmentIsRefused) {
  auto a = stream_of(header() + block(make_tag("abcd"), 0, "1"));
  auto b = stream_of(header());
  file_iterator first(a, 0, 0);
  file_iterator other(b, 0, 0);
  first.next();
  const std::int64_t position = first.position();
  try {
    // The refusal must come before any change: first still stands at 8 + 10 + 1 = 19 afterwards.
    first = other;
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ("cross-file iterator assign", e.what());
  }
  EXPECT_EQ(position, first.position());
  file_iterator again(a, 0, 0);
  // Two cursors on the same stream may be assigned, which copies the position.
  again = first;
  EXPECT_EQ(position, again.position());
}

TEST(VkdFileIterator, SkipStopsBeforeTheLevelEnd) {
  auto in = stream_of(header() + block(make_tag("abcd"), 0, "0123456789"));
  file_iterator it(in, 0, 0);
  EXPECT_EQ(2, it.skip(3, 2));
  // The payload starts at 18, so 3 bytes further is 21; the level ends at 28.
  EXPECT_EQ(21, in.tellg());
  EXPECT_THROW(it.skip(5, 5), Zav::vkd::unexpected_eof_error);
}

TEST(VkdFileIterator, OffsetStartAndTagText) {
  auto in = stream_of("junk" + header() + block(make_tag("abcd"), 0, ""));
  // The length counts from the start offset and includes the file header: 8 + 10 = 18, so the
  // level ends at 22.
  file_iterator it(in, 4, 18);
  EXPECT_EQ(make_tag("abcd"), tag_at(it));
  EXPECT_EQ("Colr", Zav::vkd::tag_text(0x436F6C72));
  EXPECT_EQ("Colr", Zav::vkd::tag_text(make_tag("Colr")));
  // Bytes that cannot be printed become blanks: 00 31 01 78 gives " 1 x".
  EXPECT_EQ(" 1 x", Zav::vkd::tag_text(0x00310178));
  // In memory the first letter is the highest byte, while the file stores the lowest byte first,
  // so the letters come out reversed.
  EXPECT_EQ("rloC", zav_test::vkd::u32(make_tag("Colr")));
}

}  // namespace

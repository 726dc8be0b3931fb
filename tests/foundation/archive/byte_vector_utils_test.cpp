// Byte-vector helpers: neutral results for empty or out-of-range input.
#include "foundation/archive/byte_vector_utils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<char>;

// Copies the characters without the terminating NUL, so b("ab") is two bytes.
Bytes b(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(ByteVectorUtils, AppendAndMake) {
  Bytes bytes = b("ab");
  Zav::append_bytes(bytes, "cd", 2);
  Zav::append_bytes(bytes, nullptr, 3);
  Zav::append_bytes(bytes, "x", 0);
  EXPECT_EQ(b("abcd"), bytes);
  EXPECT_EQ(b("xyz"), Zav::make_byte_vector("xyz", 3));
  EXPECT_TRUE(Zav::make_byte_vector(nullptr, 3).empty());
  EXPECT_TRUE(Zav::make_byte_vector("x", 0).empty());
  Bytes empty;
  // The helper promises null for an empty vector, which std::vector::data() itself does not.
  EXPECT_EQ(nullptr, Zav::byte_vector_data(empty));
  EXPECT_EQ(nullptr, Zav::byte_vector_data(static_cast<const Bytes&>(empty)));
  EXPECT_EQ(bytes.data(), Zav::byte_vector_data(bytes));
}

TEST(ByteVectorUtils, TruncateAndErase) {
  Bytes bytes = b("abcdef");
  // The argument is the size to keep and the result is the number of bytes removed: 6 to 4 gives
  // 2. A larger size never grows the vector.
  EXPECT_EQ(0u, Zav::truncate_bytes(bytes, 6));
  EXPECT_EQ(0u, Zav::truncate_bytes(bytes, 10));
  EXPECT_EQ(2u, Zav::truncate_bytes(bytes, 4));
  EXPECT_EQ(b("abcd"), bytes);

  // Start 3 plus count 2 is 5, past the size of 4. The range is refused whole, so the last byte is
  // not erased either.
  EXPECT_EQ(0u, Zav::erase_bytes(bytes, 3, 2));  // passes the end: nothing
  EXPECT_EQ(0u, Zav::erase_bytes(bytes, 5, 0));
  // 1 plus the largest size_t wraps to 0, which would pass a plain start + count <= size check.
  EXPECT_EQ(0u, Zav::erase_bytes(bytes, 1, static_cast<std::size_t>(-1)));  // no wrap-around
  EXPECT_EQ(b("abcd"), bytes);
  EXPECT_EQ(2u, Zav::erase_bytes(bytes, 1, 2));
  EXPECT_EQ(b("ad"), bytes);
  EXPECT_EQ(0u, Zav::erase_bytes(bytes, 2, 0));  // at the end, nothing to move
}

TEST(ByteVectorUtils, AppendByteRange) {
  Bytes destination = b("x");
  Zav::append_byte_range(destination, b("abcdef"), 2, 3);
  EXPECT_EQ(b("xcde"), destination);
  // An empty source is accepted although the range passes its end; a non-empty one throws below,
  // where 2 + 2 exceeds 3.
  Zav::append_byte_range(destination, Bytes{}, 0, 3);
  Zav::append_byte_range(destination, b("abc"), 1, 0);
  EXPECT_EQ(b("xcde"), destination);
  EXPECT_THROW(Zav::append_byte_range(destination, b("abc"), 2, 2), std::out_of_range);
  EXPECT_EQ(b("xcde"), destination);
  // Source and destination are one vector, so growing it may move the bytes being copied.
  Zav::append_byte_range(destination, destination, 1, 3);  // from itself
  EXPECT_EQ(b("xcdecde"), destination);
}

TEST(ByteVectorUtils, CompareAndSearch) {
  EXPECT_TRUE(Zav::equal_bytes(b("abc"), b("abc")));
  EXPECT_FALSE(Zav::equal_bytes(b("abc"), b("abd")));
  EXPECT_FALSE(Zav::equal_bytes(b("ab"), b("abc")));
  EXPECT_TRUE(Zav::equal_bytes(Bytes{}, Bytes{}));

  const Bytes bytes = b("abcabc");
  EXPECT_EQ(1, Zav::find_byte(bytes, 'b', 0));
  EXPECT_EQ(4, Zav::find_byte(bytes, 'b', 2));
  EXPECT_EQ(-1, Zav::find_byte(bytes, 'z', 0));
  // A start equal to the size is allowed and finds nothing.
  EXPECT_EQ(-1, Zav::find_byte(bytes, 'a', 6));
  EXPECT_EQ(-1, Zav::find_byte(Bytes{}, 'a', 0));

  // Finds the earliest position holding any byte of the set, whatever the set's order: 'c' at 2
  // here, and below 'a' at 3 before 'c' at 5.
  EXPECT_EQ(2, Zav::find_first_of_bytes(bytes, b("xc"), 0));
  EXPECT_EQ(3, Zav::find_first_of_bytes(bytes, b("ca"), 3));
  EXPECT_EQ(-1, Zav::find_first_of_bytes(bytes, Bytes{}, 0));
  EXPECT_EQ(-1, Zav::find_first_of_bytes(bytes, b("a"), 7));
  EXPECT_EQ(-1, Zav::find_first_of_bytes(bytes, b("xyz"), 0));
}

}  // namespace

// Size texts: unit steps, the locale-formatted kilobytes rounded up and cut
// at the locale's decimal separator, and the 64-bit count.
#include "foundation/text/size_text.h"

#include "platform/win32/nls.h"

#include <gtest/gtest.h>

namespace {

// Byte counts go through three formatters, each with its own rounding and unit limits, and are
// compared with whole expected texts. FormatKilobytes also takes a 64-bit count as low and high
// halves, low first, so (0, 512) is 512 * 4 GB = 2048 GB.
TEST(SizeText, FormatKilobytesCompact) {
  const struct {
    DWORD bytes;
    const char* expected;
  } cases[] = {{0, "0.0KB"},           {1536, "1.5KB"},          {1048576, "1.0MB"},
               {3 * 1048576, "3.0MB"}, {0xFFFFFFFFu, "4.0GB"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(c.expected, FormatKilobytes(c.bytes, TRUE)) << c.bytes;
  }
  // Beyond 1024 GB the unit stays GB.
  EXPECT_STREQ("2048.0GB", FormatKilobytes(0, 512, TRUE));
}

// Any started kilobyte counts: 1025 bytes give 2KB, and 1234567 / 1024 = 1205.6 gives 1,206KB.
TEST(SizeText, FormatKilobytesInTheLocaleNumberFormat) {
  const struct {
    DWORD bytes;
    const char* expected;
  } cases[] = {
      {0, "0KB"}, {1, "1KB"}, {1023, "1KB"}, {1024, "1KB"}, {1025, "2KB"}, {1234567, "1,206KB"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.expected, FormatKilobytes(c.bytes, FALSE)) << c.bytes;
  }
  // Longer than the usual buffer: the text is still whole.
  EXPECT_STREQ("4,194,304KB", FormatKilobytes(0xFFFFFFFFu, FALSE));
  // 0x100 in the high half is 2^40 bytes, which is 2^30 KB.
  EXPECT_STREQ("1,073,741,824KB", FormatKilobytes(0, 0x100, FALSE));
}

TEST(SizeText, FormatKilobytesCutsAtTheLastSeparatorOfTheLocale) {
  // Here the point groups thousands, so cutting at a point would leave just "1KB".
  Zav::platform::ScopedDefaultLocale german(0x0407);
  EXPECT_STREQ("1.206KB", FormatKilobytes(1234567, FALSE));  // "1.206,00" cut at ','
}

// Plain bytes are cut, not rounded: 1023.9 must not show as 1024 bytes.
TEST(SizeText, FormatByteSize) {
  const struct {
    double bytes;
    const char* expected;
  } cases[] = {{1023.9, "1023 bytes"}, {0.0, "0 bytes"},           {1024.0, "1.0 KB"},
               {1536.0, "1.5 KB"},     {1048576.0, "1.0 MB"},      {1073741824.0, "1.0 GB"},
               {1099511627776.0, "1024.0 GB"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(c.expected, FormatByteSize(c.bytes)) << c.bytes;
  }
}

// The limits differ: 1024 already moves to KB, but 1048576 is still KB and only one byte more
// gives MB. Negative counts stay in bytes.
TEST(SizeText, FormatByteSizeShort) {
  const struct {
    int bytes;
    const char* expected;
  } cases[] = {{512, "512.00 B"},       {1023, "1023.00 B"},     {1024, "1.00 KB"},
               {1048576, "1024.00 KB"}, {1048577, "1.00 MB"},    {-5, "-5.00 B"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(c.expected, FormatByteSizeShort(c.bytes)) << c.bytes;
  }
}

}  // namespace

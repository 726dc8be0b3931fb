// Sentence checksums against published check values (CRC-16/KERMIT of
// '123456789' is 2189) and the NMEA rules for the '*' field.
#include "foundation/text/checksums.h"

#include <gtest/gtest.h>

#include <string>

TEST(Checksums, ComputeChecksumTextOfAbc) {
  struct Case {
    int kind;
    const char* expected;
  };
  const Case cases[] = {
      {kChecksumXor, "60"}, {kChecksumSum, "26"}, {kChecksumCrc16, "58E9"}, {kChecksumCrc32, "CA6598D0"},
      {0, "60"},            {5, "60"},            {-1, "60"},  // unknown kinds are XOR
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, ComputeChecksumText("abc", 0, c.kind)) << c.kind;
}

TEST(Checksums, KnownCheckValues) {
  EXPECT_STREQ("2189", ComputeChecksumText("123456789", 0, kChecksumCrc16));  // CRC-16/KERMIT
  // The CRC-32 of the suite has no pre- and post-inversion: that is the
  // standard CRC-32 (CBF43926) with both left out.
  EXPECT_STREQ("2DFD2D88", ComputeChecksumText("123456789", 0, kChecksumCrc32));
}

TEST(Checksums, StartAndEmptyRuns) {
  EXPECT_STREQ("40", ComputeChecksumText("$ABC", 1, kChecksumXor));
  struct Case {
    int start;
    int kind;
    const char* expected;
  };
  const Case cases[] = {
      {3, kChecksumXor, "00"},     {3, kChecksumSum, "00"},   {3, kChecksumCrc16, "0000"},
      {3, kChecksumCrc32, "00000000"}, {99, kChecksumXor, "00"}, {-1, kChecksumCrc16, "0000"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, ComputeChecksumText("abc", c.start, c.kind)) << c.start;
}

TEST(Checksums, HighBytesGiveTwoDigits) {
  // 0xE9 ^ 0x41 = 0xA8; 0xE9 + 0x41 = 0x12A -> 0x2A.
  EXPECT_STREQ("A8", ComputeChecksumText("\xE9" "A", 0, kChecksumXor));
  EXPECT_STREQ("2A", ComputeChecksumText("\xE9" "A", 0, kChecksumSum));
  EXPECT_STREQ("FE", ComputeChecksumText("\xFF\xFF\x80\x80\x80\x80", 0, kChecksumSum));  // 0x3FE
}

TEST(Checksums, Crc32TableEntry) {
  EXPECT_EQ(0u, Crc32TableEntry(0));
  EXPECT_EQ(0x77073096u, Crc32TableEntry(1));
  EXPECT_EQ(0x2D02EF8Du, Crc32TableEntry(255));
}

TEST(Checksums, AppendChecksumMarksXorAndCrc32Only) {
  struct Case {
    int kind;
    const char* expected;
  };
  const Case cases[] = {
      {kChecksumXor, "$ABC*40"},
      {kChecksumSum, "$ABCC6"},
      {kChecksumCrc16, "$ABC59E3"},
      {kChecksumCrc32, "$ABC*5CC2DA5A"},
      {0, "$ABC*40"},
  };
  for (const Case& c : cases) {
    CString text("$ABC");
    AppendChecksum(text, 1, c.kind);
    EXPECT_STREQ(c.expected, text) << c.kind;

    std::string std_text("$ABC");
    AppendChecksum(std_text, 1, c.kind);
    EXPECT_EQ(c.expected, std_text) << c.kind;
  }
}

TEST(Checksums, AppendChecksumToStdStringKeepsUtf8) {
  std::string text = "$GPTXT,Gr\xC3\xB6\xC3\x9F" "e";  // UTF-8 "Größe"
  const CString expected = ComputeChecksumText(CString(text.c_str()), 1, kChecksumXor);
  AppendChecksum(text, 1, kChecksumXor);
  EXPECT_EQ(std::string("$GPTXT,Gr\xC3\xB6\xC3\x9F" "e*") + expected.GetString(), text);
}

TEST(Checksums, VerifyNmeaChecksum) {
  struct Case {
    const char* sentence;
    bool expected;
  };
  const Case cases[] = {
      {"$ABC,1*5D", true},
      {"$ABC,1*5d\r\n", true},
      {"$ABC,1*5E", false},
      {"ABC,1*5D", false},           // no leading '$'
      {"$ABC,1", false},             // no '*'
      {"$*00", true},                // nothing between: XOR 0
      {"$*", true},                  // nothing read counts as 0
      {"$A*B*29", true},             // the last '*' counts: A ^ * ^ B = 0x29
      {"$ABC,1*", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, VerifyNmeaChecksum(c.sentence)) << c.sentence;
}

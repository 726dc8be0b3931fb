// The colour-map reader: every file it takes gives exactly the ranges the C
// scan of its lines gives, and a file that is no colour map (random bytes,
// other text, a line that is no range) is refused with the line that says so,
// never read as ranges of zeros. A scale that is given such a file keeps the
// map it had.
#include "display/controls/color_map_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "display/controls/color_scale.h"
#include "tests/display/controls/color_map_reference.h"
#include "tests/support/unique_name.h"

namespace {

namespace fs = std::filesystem;
using Zav::display::ColorMapRead;
using Zav::display::ParseColorMapText;
using Zav::display::ReadColorMapFile;

// A folder of the test's own for the files it writes.
class ColorMapFileTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder_); }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  const fs::path folder_ = fs::temp_directory_path() / zav_test::UniqueName("colour-maps");
};

TEST_F(ColorMapFileTest, ValidMapsGiveWhatTheScanOfEachLineGives) {
  const std::string long_tail(6000, ' ');
  const char* const maps[] = {
      "0 0 0 255 10 0 255 0\n10 0 255 0 20 255 0 0\n",
      "# depths\r\n0 0 0 255 10 0 255 0\r\n\r\n10 0 255 0 20 255 0 0\r\n",  // written on Windows
      "! c\n\"q\n# h\n'a\n: b\n; s\n@ x\n\n   \n  5 1 2\n",                  // fields not supplied are 0
      "-2.5e1 0 0 0 +1.25 255 255 255 anything after the eighth field\n",
      "\t 0 1 2 3 4 5 6 7",                                                  // no line end at the end
      "1 0 0 0 2 0 0 0 9 9 9\n0 350 -90 0 5 -350 90 0\n",                    // colours wrap at drawing
      "inf 0 0 0 nan 1 1 1\n0x10 1 2 3 1e3 4 5 6\n",                         // what "%lf" reads
  };
  for (const std::string text : maps) {
    const ColorMapRead read = ParseColorMapText(text);
    ASSERT_TRUE(read.Read()) << text << ": " << read.refused;
    EXPECT_TRUE(zav_test::SameColorMapRanges(zav_test::ScannedColorMapRanges(text), read.ranges)) << text;
  }
  // A long line's first eight fields count; blanks beyond what is kept are
  // still blanks.
  for (const std::string& text : {"1 0 0 0 2 0 0 0" + long_tail + "9 9 9 9\n3 0 0 0 4 0 0 0\n",
                                 "5 1 2" + long_tail + "\n", long_tail + "5 1 2 3 6 4 5 6\n"}) {
    const ColorMapRead read = ParseColorMapText(text);
    ASSERT_TRUE(read.Read()) << read.refused;
    EXPECT_TRUE(zav_test::SameColorMapRanges(zav_test::ScannedColorMapRanges(text), read.ranges));
  }
}

TEST_F(ColorMapFileTest, WhatIsNoColourMapIsRefusedWithWhy) {
  // Eight fields whose last is cut where the kept bytes end ("2|5"), and
  // three whose line goes on with text beyond them.
  const std::string seven = "0 0 0 255 10 0 255 ";
  const std::string cut = seven + std::string(Zav::display::kColorMapLineKept - seven.size() - 1, ' ') + "25\n";
  const std::string beyond = "5 1 2" + std::string(Zav::display::kColorMapLineKept, ' ') + " x\n";
  struct Case {
    const char* what;
    std::string text;
    std::string why;
  };
  const Case cases[] = {
      {"nothing", "", "it holds no range"},
      {"only comments and blanks", "# a\n\n  \n; b", "it holds no range"},
      {"a text file", "Depth colours\nred to blue\n",
       "line 1 does not read as a range \"start red green blue end red green blue\""},
      {"text after a few numbers", "0 0 0 255 10 0 255 0\n1. Introduction\n",
       "line 2 does not read as a range \"start red green blue end red green blue\""},
      {"a fraction where a colour belongs", "0 0 0 255 10 0 255 0\n# c\n10 0.5 255 0 20 255 0 0\n",
       "line 3 does not read as a range \"start red green blue end red green blue\""},
      {"a decimal comma", "0,5 0 0 255 10 0 255 0\n",
       "line 1 does not read as a range \"start red green blue end red green blue\""},
      {"a zero byte", std::string("0 0 0 255 10 0 255 0\n\0\n", 23),
       "line 2 does not read as a range \"start red green blue end red green blue\""},
      {"a colour beyond int", "0 0 0 4294967296 10 0 255 0\n", "line 1 holds a colour value out of range"},
      {"colours further apart than an int", "0 -2147483648 0 0 10 2147483647 0 0\n",
       "line 1 holds a colour value out of range"},
      {"a number cut where the kept bytes end", cut,
       "line 1 does not read as a range \"start red green blue end red green blue\""},
      {"text beyond the kept bytes after a short line", beyond,
       "line 1 does not read as a range \"start red green blue end red green blue\""},
  };
  for (const Case& c : cases) {
    const ColorMapRead read = ParseColorMapText(c.text);
    EXPECT_EQ(c.why, read.refused) << c.what;
    EXPECT_TRUE(read.ranges.empty()) << c.what;
  }
  std::string many;
  for (INT_PTR i = 0; i <= CColorScale::kMaxRanges; ++i) many += "0 0 0 0 1 0 0 0\n";
  EXPECT_EQ("it holds more than 65536 ranges", ParseColorMapText(many).refused);
}

// Any bytes are refused, or read as exactly what the scan of their lines
// gives: never a crash, never a range the scan would not make. The file
// reader and the text reader agree.
TEST_F(ColorMapFileTest, RandomBytesAreRefusedOrReadAsTheScanReadsThem) {
  std::mt19937 random(20240611);
  // Mostly the bytes of colour maps, so that many inputs come near one.
  const std::string near = "0123456789      \t\n\n\r+-.eEinfax#;,";
  std::uniform_int_distribution<int> length(0, 300);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(near.size()) - 1);
  const std::string path = (folder_ / "random.clr").string();
  int read = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text(static_cast<std::size_t>(length(random)), '\0');
    const bool any_byte = round % 4 == 0;
    for (char& c : text) c = static_cast<char>(any_byte ? byte(random) : near[static_cast<std::size_t>(pick(random))]);
    const ColorMapRead parsed = ParseColorMapText(text);
    if (parsed.Read()) {
      ++read;
      ASSERT_TRUE(zav_test::SameColorMapRanges(zav_test::ScannedColorMapRanges(text), parsed.ranges)) << text;
      ASSERT_FALSE(parsed.ranges.empty());
    } else {
      ASSERT_TRUE(parsed.ranges.empty()) << text;
    }
    if (round % 20 == 0) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
      const ColorMapRead from_file = ReadColorMapFile(path);
      ASSERT_EQ(parsed.refused, from_file.refused) << text;
      ASSERT_TRUE(zav_test::SameColorMapRanges(parsed.ranges, from_file.ranges)) << text;
    }
  }
  // The inputs reached both outcomes.
  EXPECT_GT(read, 0);
  EXPECT_LT(read, 4000);
}

// Maps made of valid lines, with what a hand-written map holds (comments,
// blank lines, Windows line ends, fewer fields, text after the eighth), are
// all read, as the scan reads them.
TEST_F(ColorMapFileTest, GeneratedValidMapsAreAllRead) {
  std::mt19937 random(977);
  std::uniform_int_distribution<int> lines(1, 12);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> channel(-300, 600);
  std::uniform_real_distribution<double> value(-1e4, 1e4);
  const char* const blanks[] = {" ", "  ", "\t", " \t "};
  const char* const ends[] = {"\n", "\r\n", " \n", "\t\r\n"};
  for (int round = 0; round < 500; ++round) {
    std::string text;
    const int count = lines(random);
    for (int line = 0; line < count; ++line) {
      // At least one range: the last line is one when none came before.
      const bool ranged = text.find_first_of("0123456789") != std::string::npos;
      const int k = line == count - 1 && !ranged ? 9 : kind(random);
      const char* const end = ends[random() % 4];
      if (k == 0) {
        text += std::string(1, "!\"#':;@"[random() % 7]) + " a comment" + end;
        continue;
      }
      if (k == 1) {
        text += std::string(blanks[random() % 4]) + end;
        continue;
      }
      const int fields = k == 2 ? 1 + static_cast<int>(random() % 7) : 8;
      std::string row = blanks[random() % 4];
      for (int f = 0; f < fields; ++f) {
        char number[64];
        if (f == 0 || f == 4) {
          std::snprintf(number, sizeof number, random() % 2 ? "%.6g" : "%.3f", value(random));
        } else {
          std::snprintf(number, sizeof number, "%d", channel(random));
        }
        row += (f == 0 ? "" : blanks[random() % 4]) + std::string(number);
      }
      if (k == 3) row += " text after the eighth field";
      text += row + end;
    }
    const ColorMapRead read = ParseColorMapText(text);
    ASSERT_TRUE(read.Read()) << text << read.refused;
    ASSERT_TRUE(zav_test::SameColorMapRanges(zav_test::ScannedColorMapRanges(text), read.ranges)) << text;
  }
}

// Only a regular file is read: a folder, a device and a named pipe are
// refused, the pipe without waiting for a writer.
TEST_F(ColorMapFileTest, OnlyARegularFileIsRead) {
  EXPECT_EQ("it is a folder", ReadColorMapFile(folder_.string()).refused);
  EXPECT_EQ("it is no regular file", ReadColorMapFile("/dev/zero").refused);
  EXPECT_EQ("No such file or directory", ReadColorMapFile((folder_ / "gone.clr").string()).refused);
  const std::string pipe = (folder_ / "pipe.clr").string();
  ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
  EXPECT_EQ("it is no regular file", ReadColorMapFile(pipe).refused);
  const std::string map = Write("map.clr", "0 0 0 255 10 0 255 0\n");
  EXPECT_TRUE(ReadColorMapFile(map).Read());
}

// Given a file that is no colour map, LoadOrKeep keeps the scale as it was
// (its ranges, its stretched boundaries) and says why; Load, as ever,
// leaves an empty scale.
TEST_F(ColorMapFileTest, AScaleKeepsItsMapWhenGivenOneThatIsNone) {
  const std::string good = Write("good.clr", "0 0 0 255 10 0 255 0\n10 0 255 0 20 255 0 0\n");
  const std::string noise = Write("noise.clr", std::string("\x7f" "ELF\x02\x01\x01\0\0\0 \xff\xfe 0 1", 18));
  const std::string text = Write("text.clr", "Colour maps\nsee the manual\n");
  const std::string empty = Write("empty.clr", "");
  CColorScale scale;
  ASSERT_TRUE(scale.LoadOrKeep(CString(good.c_str())));
  scale.Rescale(5, 45);
  const COLORREF at25 = scale.GetColor(25);
  for (const std::string& bad : {noise, text, empty, (folder_ / "gone.clr").string()}) {
    std::string why;
    EXPECT_FALSE(scale.LoadOrKeep(CString(bad.c_str()), &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
    EXPECT_EQ(2, scale.GetRangeCount()) << bad;
    EXPECT_EQ(5, scale.GetMin()) << bad;
    EXPECT_EQ(45, scale.GetMax()) << bad;
    EXPECT_EQ(at25, scale.GetColor(25)) << bad;
  }
  EXPECT_FALSE(scale.Load(CString(text.c_str())));
  EXPECT_EQ(0, scale.GetRangeCount());
  EXPECT_EQ(0, scale.GetMax());
}

}  // namespace

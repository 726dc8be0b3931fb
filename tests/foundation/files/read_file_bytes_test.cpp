// The whole-file reader: exact bytes (no line-end translation), empty files,
// and the open error with its message and path.
#include "foundation/files/read_file_bytes.h"

#include "tests/foundation/files/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadFileBytes, ReadsEveryByteAsIs) {
  zav_test::TempFolder temp;
  const std::string content("a\r\nb\0\xFF\x1A", 7);
  const auto file = temp.Write("data.bin", content);
  std::vector<char> bytes = {'o', 'l', 'd'};
  EXPECT_EQ(7u, Zav::read_file_bytes(file, bytes));
  EXPECT_EQ(content, std::string(bytes.begin(), bytes.end()));
}

TEST(ReadFileBytes, EmptyFileGivesNothing) {
  zav_test::TempFolder temp;
  std::vector<char> bytes = {'o', 'l', 'd'};
  EXPECT_EQ(0u, Zav::read_file_bytes(temp.Write("empty"), bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST(ReadFileBytes, MissingFileOrFolderIsAnOpenError) {
  zav_test::TempFolder temp;
  const boost::filesystem::path missing = temp.path() / "missing.gsb";
  std::vector<char> bytes;
  try {
    Zav::read_file_bytes(missing, bytes);
    FAIL() << "no error";
  } catch (const Zav::file_open_error& error) {
    EXPECT_EQ("cannot open " + missing.string(), error.what());
    EXPECT_EQ(missing, error.path);
    const Zav::file_open_error copy = error;
    EXPECT_STREQ(error.what(), copy.what());
    EXPECT_EQ(missing, copy.path);
  }
  EXPECT_THROW(Zav::read_file_bytes(temp.path(), bytes), Zav::file_open_error);
}

TEST(ReadFileBytes, OpenErrorIsARuntimeError) {
  const Zav::file_open_error error(boost::filesystem::path("/x/y.bin"));
  const std::runtime_error& base = error;
  EXPECT_STREQ("cannot open /x/y.bin", base.what());
}

}  // namespace

namespace {

// Kernel files show the two ways a read can go wrong: a sysfs file claims a
// size of 4096 bytes but gives only a few; a /proc file cannot seek to its
// end. Either must be an error naming the file, never a padded or 4 GiB buffer.
void ExpectCannotRead(const char* kernel_file) {
  boost::system::error_code ignored;
  if (!boost::filesystem::exists(kernel_file, ignored)) GTEST_SKIP() << kernel_file << " not available";
  std::vector<char> bytes;
  try {
    Zav::read_file_bytes(kernel_file, bytes);
    FAIL() << "no error for " << kernel_file;
  } catch (const Zav::file_open_error&) {
    FAIL() << "open error for " << kernel_file;
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(0, std::string(error.what()).rfind(std::string("cannot read ") + kernel_file, 0)) << error.what();
  }
}

TEST(ReadFileBytes, ShortReadIsAnError) { ExpectCannotRead("/sys/devices/system/cpu/online"); }

TEST(ReadFileBytes, UnknownSizeIsAnError) { ExpectCannotRead("/proc/self/status"); }

}  // namespace

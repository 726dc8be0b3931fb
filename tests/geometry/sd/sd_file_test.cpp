// Tagged-data containers: header parsing and its statuses, the tag walk and
// its end rules, both tag header layouts, opening codes, the close rewrite
// of very large files, and the C-stream helpers.
#include "geometry/sd/sd_file.h"

#include <cstdlib>
#include <fstream>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "geometry/sd/sd_stream_functions.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/geometry/sd_test_writer.h"

namespace {

namespace sdw = zav_test::sd;

// Writes the bytes to a temporary file and opens it for reading. The folder is declared before the
// file so that it is destroyed after it. The constructor's strict value replaces the default 1 of
// the member.
struct opened {
  zav_test::TempFolder temp;
  Zav::sd_file file{1};
  explicit opened(const std::string& bytes, int strict = 1) : file(strict) {
    const auto path = temp.Write("c.sd", bytes);
    // Fatal assertions do not work in a constructor, so a failed open marks the test as failed but
    // lets it run on.
    EXPECT_EQ(0, file.open(path.string().c_str(), "rb"));
  }
};

TEST(SdFile, BinaryContainerWithOneHeaderLine) {
  const std::string head = sdw::header("2.1", "Binary", {"line one\n"});
  opened c(head + sdw::end_tag());
  EXPECT_EQ(2, c.file.open_state());
  EXPECT_EQ(0, c.file.read_header(false, false));
  EXPECT_TRUE(c.file.binary());
  EXPECT_STREQ("TDR", c.file.container_name());
  EXPECT_STREQ("2.1", c.file.version());
  ASSERT_EQ(1u, c.file.header_lines().size());
  EXPECT_EQ("line one\n", c.file.header_lines()[0]);
  // Data starts right behind the end line: 18 bytes of first line, 9 of "line one\n" and 4 of
  // "%%\f\n" make 31.
  EXPECT_EQ(static_cast<std::int64_t>(head.size()), c.file.data_start());
  // The tag walk has moved through the file by now, so this shows that read_header goes back to
  // the first tag.
  EXPECT_EQ(c.file.data_start(), Zav::sd_ftell64(c.file.stream()));
}

// Status 0 means the walk met an end tag, 2 an unaccepted version even with an end tag present,
// and 3 that the data ran out first or the mode was not matched. The tag behind the 77-byte 10625
// block is no end tag, so status 0 there proves that the walk stopped at 10625 itself.
TEST(SdFile, HeaderStatuses) {
  struct Case {
    const char* what;
    std::string bytes;
    int status;
    bool binary;
  } cases[] = {
      {"Ascii as the writer spells it", sdw::header("2.1", "Ascii") + sdw::end_tag(), 0, true},
      {"ASCII", sdw::header("2.1", "ASCII"), 3, false},
      {"version 3.0", sdw::header("3.0") + sdw::end_tag(), 2, true},
      {"no end tag", sdw::header() + sdw::tag(1000, 4) + "abcd", 3, true},
      {"tag 10625 of size 77 ends", sdw::header() + sdw::tag(10625, 77) + std::string(77, 'x') + sdw::tag(1, 0), 0, true},
      {"tag 10625 of size 76 does not", sdw::header() + sdw::tag(10625, 76) + std::string(76, 'x'), 3, true},
      {"10572 of size 0 ends", sdw::header() + sdw::tag(10572, 0), 0, true},
      {"10592 of size 0 ends", sdw::header() + sdw::tag(10592, 0), 0, true},
      {"10592 of size 1 does not", sdw::header() + sdw::tag(10592, 1) + "x", 3, true},
      {"short tag header at the end", sdw::header() + sdw::tag(1000, 0).substr(0, 20), 3, true},
  };
  for (const auto& c : cases) {
    // Each case gets a new file object, so no parsed state carries over to the next one.
    opened o(c.bytes);
    EXPECT_EQ(c.status, o.file.read_header(false, false)) << c.what;
    EXPECT_EQ(c.binary, o.file.binary()) << c.what;
  }
}

TEST(SdFile, NoPercentSignsWithStrictRestoresThePosition) {
  opened c("plain vkd data\nmore\n");
  // An offset other than 0 is needed to tell a restored position from a plain rewind.
  Zav::sd_fseek64(c.file.stream(), 5, SEEK_SET);
  EXPECT_EQ(1, c.file.read_header(false, false));
  EXPECT_EQ(5, Zav::sd_ftell64(c.file.stream()));
  opened empty("");
  // An empty file counts as having no header (1), not as one that lacks its end tag (3).
  EXPECT_EQ(1, empty.file.read_header(false, false));
}

TEST(SdFile, RestoreGoesBackAndScanSkipsTheWalk) {
  opened c(sdw::header() + sdw::tag(1000, 0));
  Zav::sd_fseek64(c.file.stream(), 3, SEEK_SET);
  // The container has no end tag, so the full walk gives 3. The second argument sends the stream
  // back to offset 3; the header is found although the stream stood behind its first bytes.
  EXPECT_EQ(3, c.file.read_header(false, true));
  EXPECT_EQ(3, Zav::sd_ftell64(c.file.stream()));
  // With the first argument true the tags are not walked, so the missing end tag goes unnoticed
  // and the stream stays at the first tag.
  EXPECT_EQ(0, c.file.read_header(true, false));
  EXPECT_EQ(c.file.data_start(), Zav::sd_ftell64(c.file.stream()));
}

TEST(SdFile, LongHeaderLinesAreSplit) {
  const std::string long_line = std::string(130, 'a') + "\n";
  opened c(sdw::header("2.1", "Binary", {long_line, std::string(126, 'b') + "\n"}) + sdw::end_tag());
  EXPECT_EQ(0, c.file.read_header(false, false));
  // Two written lines give three entries: the 131-byte line is stored in two parts, while the
  // 127-byte one, newline included, still fits in one.
  ASSERT_EQ(3u, c.file.header_lines().size());
  EXPECT_EQ(std::string(126, 'a'), c.file.header_lines()[0]);
  EXPECT_EQ("aaa\n", c.file.header_lines()[1]);
  EXPECT_EQ(std::string(126, 'b') + "\n", c.file.header_lines()[2]);
}

TEST(SdFile, TagHeadersInBothLayouts) {
  const std::string bytes = sdw::header() + std::string("\x00\x00\x03\xE8", 4) + std::string(28, '\0') +
                            sdw::extended_tag(1600, 12, 0, 1, "little") + std::string(12, 'x') +
                            sdw::extended_tag(1600, 12, 0, 0, "big") + std::string(12, 'y') +
                            sdw::extended_tag(10640, -1, 0x123456789, 1) + sdw::tag(12345, -5);
  opened c(bytes);
  // The walk cannot get past the huge 10640 block, hence 3, yet the stream is back at the first
  // tag and next_tag can start there.
  EXPECT_EQ(3, c.file.read_header(false, false));
  std::int64_t size = -1;
  EXPECT_EQ(1000, c.file.next_tag(&size));
  EXPECT_STREQ("SCALAR", c.file.tag_name());
  EXPECT_EQ(0, size);
  // Both headers carry the same numbers, stored little-endian first and big-endian second, so
  // equal results show that the order byte is followed.
  for (const char* text : {"little", "big"}) {
    EXPECT_EQ(1600, c.file.next_tag(&size));
    EXPECT_EQ(12, size);
    EXPECT_EQ(7, int{c.file.tag().value});
    EXPECT_EQ(9, int{c.file.tag().extended_value});
    // The text field has 9 bytes and no promised terminator; copying exactly 9 into a string adds
    // one.
    EXPECT_STREQ(text, std::string(c.file.tag().text, 9).c_str());
    EXPECT_STREQ("SD_VKD_DATA", c.file.tag_name());
    EXPECT_EQ(Zav::sd_ftell64(c.file.stream()), c.file.tag_data_position());
    // next_tag leaves the stream at the payload, so these 12 bytes must be skipped before the next
    // header can be read.
    EXPECT_EQ(0, c.file.skip_data(0));
  }
  EXPECT_EQ(10640, c.file.next_tag(&size));
  // The 32-bit size is -1 here, and the 64-bit field supplies a value that would not fit in 32
  // bits.
  EXPECT_EQ(0x123456789, size);
  // A negative size without the extended fields: the 64-bit size is cleared, not kept from before.
  EXPECT_EQ(12345, c.file.next_tag(&size));
  EXPECT_EQ(0, size);
  EXPECT_STREQ("UNKNOWN TAG ID: 12345", c.file.tag_name());
  EXPECT_EQ(-1, c.file.next_tag(&size));  // end of the file
  // The id of the last complete header stays in place.
  EXPECT_EQ(12345, int{c.file.tag().id});     // a short header fills nothing
}

TEST(SdFile, TagNames) {
  Zav::sd_file file(1);
  char name[50];
  // An unknown id returns 3 but still fills in a text. The buffer is passed without its length, so
  // the caller must make it large enough for the longest name.
  EXPECT_EQ(3, file.sd_tag_name(12345, name));
  EXPECT_STREQ("UNKNOWN TAG ID: 12345", name);
  const std::pair<int, const char*> known[] = {{1600, "SD_VKD_DATA"},     {10640, "SD_VKD"},
                                               {999999999, "EOF"},        {50000, "ATTRIBUTE TABLE"},
                                               {10572, "SD_MWBEAM"},      {10646, "TDR_TAG_SD_GRD5_SCALAR_ATB"},
                                               {1000, "SCALAR"},          {911111111, "UNITTEST"}};
  for (const auto& [id, text] : known) {
    // A known id is returned as it is, which is how callers tell it from the 3 of an unknown one.
    EXPECT_EQ(id, file.sd_tag_name(id, name));
    EXPECT_STREQ(text, name);
  }
  for (int id : {21002, 21003, 22001, 22005, 22009, 40000}) EXPECT_EQ(id, file.sd_tag_name(id, name)) << id;
}

TEST(SdFile, OpenCodes) {
  zav_test::TempFolder temp;
  Zav::sd_file file(1);
  EXPECT_EQ(-1, file.open("", "rb"));
  EXPECT_EQ(-1, file.open(nullptr, "rb"));
  EXPECT_EQ(-1, file.open((temp.path() / "missing").string().c_str(), "rb"));
  // None of the failed opens left a file behind, so there is nothing to close.
  EXPECT_EQ(-1, file.close());

  const auto big = temp.path() / "big.sd";
  std::ofstream(big.string()).close();
  // Resizing gives the file its length without writing the data, which keeps the test quick. One
  // byte over the limit is refused with -2, also for updating; exactly the limit opens below.
  boost::filesystem::resize_file(big, Zav::kSdLargeFileSize + 1);
  EXPECT_EQ(-2, file.open(big.string().c_str(), "rb"));
  EXPECT_EQ(-2, file.open(big.string().c_str(), "r+b"));
  const auto limit = temp.path() / "limit.sd";
  std::ofstream(limit.string()).close();
  boost::filesystem::resize_file(limit, Zav::kSdLargeFileSize);
  // The mode is accepted in upper case too.
  EXPECT_EQ(0, file.open(limit.string().c_str(), "RB"));
  EXPECT_EQ(0, file.close());

  const auto created = temp.path() / "new.sd";
  // Append mode creates the missing file. State 3 stands for a file opened for writing, against 2
  // for reading.
  EXPECT_EQ(0, file.open(created.string().c_str(), "a"));
  EXPECT_EQ(3, file.open_state());
  EXPECT_TRUE(boost::filesystem::exists(created));
  EXPECT_EQ(0, file.close());
  // The same object can open again once it has been closed.
  EXPECT_EQ(0, file.open(created.string().c_str(), "w+"));
  EXPECT_EQ(3, file.open_state());
  EXPECT_EQ(0, file.close());
}

TEST(SdFile, CloseLeavesALargeAppendedFileAsItIs) {
  zav_test::TempFolder temp;
  const auto path = temp.Write("big.sd", sdw::header() + sdw::end_tag());
  boost::filesystem::resize_file(path, Zav::kSdLargeFileSize + 10);
  Zav::sd_file file(1);
  // Append mode takes a file above the limit, where the reading modes return -2.
  ASSERT_EQ(0, file.open(path.string().c_str(), "a"));
  EXPECT_EQ(0, file.close());
  EXPECT_EQ(static_cast<std::uintmax_t>(Zav::kSdLargeFileSize + 10), boost::filesystem::file_size(path));
  std::ifstream in(path.string(), std::ios::binary);
  // The buffer is as long as the header, so the comparison covers the version, which must still be
  // 2.1.
  std::string first(sdw::header().size(), '\0');
  in.read(first.data(), static_cast<std::streamsize>(first.size()));
  EXPECT_EQ(sdw::header(), first);
}

// Starts below the limit, because opening a larger file with "r+b" would fail, and grows it
// afterwards. On close the version becomes 3.0, which is as long as 2.1, so the tags behind the
// header need not move.
TEST(SdFile, CloseRewritesALargeHeaderOfTheSameLengthInPlace) {
  zav_test::TempFolder temp;
  const std::string head = sdw::header("2.1", "Binary", {"kept\n"});
  const auto path = temp.Write("grown.sd", head + sdw::end_tag());
  Zav::sd_file file(1);
  ASSERT_EQ(0, file.open(path.string().c_str(), "r+b"));
  ASSERT_EQ(0, file.read_header(false, false));
  // The file grows beyond the limit while open (a sparse tail).
  ASSERT_EQ(0, Zav::sd_fseek64(file.stream(), Zav::kSdLargeFileSize, SEEK_SET));
  // One byte written at offset kSdLargeFileSize makes the file one byte longer than the limit.
  ASSERT_EQ(1u, std::fwrite("z", 1, 1, file.stream()));
  EXPECT_EQ(0, file.close());
  EXPECT_EQ(static_cast<std::uintmax_t>(Zav::kSdLargeFileSize + 1), boost::filesystem::file_size(path));
  std::ifstream in(path.string(), std::ios::binary);
  // Four bytes beyond the header are read as well, to show that the rewrite did not run into the
  // first tag.
  std::string first(head.size() + 4, '\0');
  in.read(first.data(), static_cast<std::streamsize>(first.size()));
  EXPECT_EQ(sdw::header("3.0", "Binary", {"kept\n"}) + sdw::end_tag().substr(0, 4), first);
}

TEST(SdStreamFunctions, ReadsAndWritesInEitherOrder) {
  zav_test::TempFolder temp;
  const auto path = temp.Write("values.bin", std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  std::FILE* file = Zav::sd_fopen(path.wstring(), "rb");
  ASSERT_NE(nullptr, file);
  std::uint32_t values[2] = {};
  // Order 0 takes the file as big-endian and order 1 as little-endian: bytes 01 02 03 04 give
  // 0x01020304 here and 0x04030201 below.
  EXPECT_EQ(2u, Zav::sd_fread(values, 4, 2, file, 0));
  EXPECT_EQ(0x01020304u, values[0]);
  EXPECT_EQ(0x05060708u, values[1]);
  EXPECT_EQ(0, Zav::sd_fseek64(file, 0, SEEK_SET));
  // An order other than 0 or 1 reads nothing and does not move the stream, so the next read needs
  // no seek.
  EXPECT_EQ(0u, Zav::sd_fread(values, 4, 2, file, 2));
  EXPECT_EQ(0, Zav::sd_ftell64(file));
  EXPECT_EQ(2u, Zav::sd_fread(values, 4, 2, file, 1));
  EXPECT_EQ(0x04030201u, values[0]);
  EXPECT_EQ(-1, Zav::sd_fseek64(file, -100, SEEK_SET));
  std::fclose(file);

  const auto out_path = temp.path() / "out.bin";
  std::FILE* out = Zav::sd_fopen(out_path.wstring(), "wb");
  ASSERT_NE(nullptr, out);
  const std::uint16_t words[2] = {0x0102, 0x0304};
  EXPECT_EQ(2u, Zav::sd_fwrite(words, 2, 2, out, 0));
  // The refused order writes nothing: the file ends up with 8 bytes, 4 from each valid call.
  EXPECT_EQ(0u, Zav::sd_fwrite(words, 2, 2, out, 5));
  EXPECT_EQ(2u, Zav::sd_fwrite(words, 2, 2, out, 1));
  // Closing flushes the buffered bytes, so it has to come before the file is read back.
  std::fclose(out);
  EXPECT_EQ(std::string("\x01\x02\x03\x04\x02\x01\x04\x03", 8), zav_test::ReadText(out_path));
  EXPECT_EQ(0x0102, words[0]);  // the caller's values are not swapped
  // A lone surrogate has no valid encoding as a path, so the open fails instead of using some
  // other name.
  EXPECT_EQ(nullptr, Zav::sd_fopen(std::wstring(1, wchar_t(0xD800)), "rb"));
}

TEST(SdStreamFunctions, SwapBytes) {
  unsigned char bytes[] = {1, 2, 3, 4, 5, 6};
  // Elements of one byte have nothing to swap. The arguments are the element size, then the count.
  Zav::sd_swap_bytes(bytes, 1, 6);
  EXPECT_EQ(1, bytes[0]);
  Zav::sd_swap_bytes(bytes, 3, 2);
  EXPECT_EQ((std::vector<unsigned char>{3, 2, 1, 6, 5, 4}), std::vector<unsigned char>(bytes, bytes + 6));
  std::vector<unsigned char> big(65);
  big[0] = 1;
  // Elements of 65 bytes are left alone, while 64 bytes still swap: the 1 moves from index 0 to
  // 63.
  Zav::sd_swap_bytes(big.data(), 65, 1);
  EXPECT_EQ(1, big[0]);
  Zav::sd_swap_bytes(big.data(), 64, 1);
  EXPECT_EQ(1, big[63]);
}

TEST(SdStreamFunctions, StricmpNullRules) {
  EXPECT_EQ(-1, Zav::sd_stricmp(nullptr, "a"));
  // The first argument is tested first, so two nulls do not compare equal.
  EXPECT_EQ(-1, Zav::sd_stricmp(nullptr, nullptr));
  EXPECT_EQ(1, Zav::sd_stricmp("a", nullptr));
  EXPECT_EQ(0, Zav::sd_stricmp("Binary", "BINARY"));
  EXPECT_LT(Zav::sd_stricmp("abc", "abd"), 0);
  EXPECT_GT(Zav::sd_stricmp("abcd", "ABC"), 0);
}

// Sets the temporary-folder variables for one test and restores them.
class SdTempNames : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // The value is copied before unsetenv, which may invalidate the pointer from getenv. An
      // empty optional marks a variable that was not set, as opposed to one set to an empty
      // string.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  // Runs after a failed ASSERT too, so later tests in the process see the original environment.
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  static constexpr const char* kNames[] = {"YRLTMP", "TMP", "TEMP", "TMPDIR"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SdTempNames, VariableNameIsTheFirstSet) {
  EXPECT_FALSE(Zav::sd_temp_variable_name().has_value());
  ::setenv("TEMP", "/somewhere", 1);
  EXPECT_EQ("TEMP", Zav::sd_temp_variable_name().value());
  ::setenv("YRLTMP", "/elsewhere", 1);
  // YRLTMP was set last but wins: the order of the names decides, not the order of setting.
  EXPECT_EQ("YRLTMP", Zav::sd_temp_variable_name().value());
}

TEST_F(SdTempNames, TempFileIsCreatedInTheNamedFolder) {
  zav_test::TempFolder temp;
  ::setenv("TMP", temp.str().c_str(), 1);
  const std::string name = Zav::sd_temp_file_name("sdx");
  ASSERT_FALSE(name.empty());
  std::string generic = name;
  // The returned name may hold backslashes, which are not separators for POSIX paths, so the file
  // could not be found without this.
  std::replace(generic.begin(), generic.end(), '\\', '/');
  EXPECT_TRUE(boost::filesystem::exists(generic)) << name;
  EXPECT_EQ(temp.path(), boost::filesystem::path(generic).parent_path());
  EXPECT_EQ(0u, boost::filesystem::file_size(generic));
  // The first file still exists, so a second call with the same prefix has to pick another name.
  EXPECT_NE(name, Zav::sd_temp_file_name("sdx"));

  // A variable naming no folder falls back on the platform's temporary folder.
  zav_test::TempFolder platform_temp;
  ::setenv("YRLTMP", (temp.path() / "missing").string().c_str(), 1);
  ::unsetenv("TMP");
  ::setenv("TMPDIR", platform_temp.str().c_str(), 1);
  const std::string fallback = Zav::sd_temp_file_name("sdy");
  ASSERT_FALSE(fallback.empty());
  std::string fallback_generic = fallback;
  std::replace(fallback_generic.begin(), fallback_generic.end(), '\\', '/');
  EXPECT_TRUE(boost::filesystem::exists(fallback_generic));
  // The file lies in the folder from TMPDIR, so the missing YRLTMP folder was neither used nor
  // created.
  EXPECT_EQ(platform_temp.path(), boost::filesystem::path(fallback_generic).parent_path());
}

}  // namespace

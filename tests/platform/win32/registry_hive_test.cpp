// The hive file: what is written reads back the same, every kind of damage
// is recognised without crashing, and a damaged hive reads as empty, is
// reported and is kept aside rather than overwritten when it next changes.
#include "platform/win32/code_page.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/object_notices.h"
#include "platform/win32/registry.h"
#include "platform/win32/registry_hive_format.h"
#include "platform/win32/registry_tree.h"

#include "tests/platform/win32/registry_test_folder.h"
#include "tests/support/folder_watch.h"
#include "tests/support/scoped_notice_sink.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Zav::platform::RegistryTree;
using Bytes = std::vector<BYTE>;

// For the link cases further down, whose functions get the hive path and cannot call the fixture's
// folder().
std::string parent_folder(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// The fixed tree that the format tests write out and damage. Paths for finding a key and the keys
// of the values map are in folded upper case, while the names inside the entries keep the case
// they were given. The damage cases search the image for some of these names and lengths, so
// changing them here means changing the patterns there.
RegistryTree sample_tree() {
  RegistryTree tree;
  tree.add_child("", "Software");
  tree.add_child("SOFTWARE", "Zav");
  tree.add_child("SOFTWARE\\ZAV", "Settings");
  tree.add_child("", "Other");
  auto& values = tree.find("SOFTWARE\\ZAV\\SETTINGS")->values;
  // Name, type and data in that order. The 44 bytes are what the value_length_overruns case looks
  // for as a length field. The entries after it cover the unnamed default value, a value with no
  // data, and two names of equal length that can be overwritten in place.
  values["WINDOW"] = {"Window", 3, Bytes(44, 7)};
  values[""] = {"", 1, {'x', 0}};
  values["EMPTY"] = {"Empty", 0, {}};
  values["ALPHA"] = {"Alpha", 4, {1, 0, 0, 0}};
  values["BRAVO"] = {"Bravo", 4, {2, 0, 0, 0}};
  return tree;
}

// The last four bytes hold the checksum of everything before them. A case that changes a field
// calls this afterwards, since otherwise the parser could reject the image for its checksum and
// the check of the field itself would go untested. The image must be at least four bytes long.
void fix_crc(Bytes& image) {
  const std::uint32_t crc = Zav::platform::registry_crc32(std::span(image).first(image.size() - 4));
  std::memcpy(image.data() + image.size() - 4, &crc, 4);
}

// Offset of the first occurrence of needle in image (the test's own data).
std::size_t find_bytes(const Bytes& image, const Bytes& needle) {
  // A needle that is not there gives image.size(), one past the last byte and no place to write
  // to.
  return static_cast<std::size_t>(std::search(image.begin(), image.end(), needle.begin(), needle.end()) -
                                  image.begin());
}

TEST(RegistryHiveFormat, ATreeReadsBackAsWritten) {
  const RegistryTree tree = sample_tree();
  const Bytes image = Zav::platform::serialize_registry_tree(tree);
  std::string why;
  const auto parsed = Zav::platform::parse_registry_tree(image, &why);
  ASSERT_TRUE(parsed) << why;
  EXPECT_EQ(tree, *parsed);
  // Comparing the keys and values alone would not be enough: a reload that lost the counter could
  // give a new key the id of an existing one.
  EXPECT_EQ(tree.next_id(), parsed->next_id()) << "ids must not be handed out twice after a reload";
  // The published check value of CRC-32 for the nine digits. It ties the checksum to the standard
  // polynomial, where a round trip would pass with any function that is used consistently on both
  // sides.
  EXPECT_EQ(0xCBF43926u, Zav::platform::registry_crc32(std::span(reinterpret_cast<const BYTE*>("123456789"), 9)));
}

// Sub-keys are found by walking the flat path order; names whose bytes sort
// around the separator must neither hide siblings nor leak grandchildren.
TEST(RegistryTreeChildren, AreTheDirectSubKeysWhateverTheirBytes) {
  RegistryTree tree;
  // The separator is 0x5C. The characters ! and B sort below it, ^ and _ above it, so the sub-keys
  // of "A" do not directly follow "A" in the flat order.
  for (const char* name : {"A", "A!", "AB", "A_", "a^"}) tree.add_child("", name);
  tree.add_child("A!", "y");
  tree.add_child("A", "x");
  tree.add_child("A\\X", "deeper");
  auto names = [&](const std::string& path) {
    std::vector<std::string> result;
    for (const auto* key : tree.children(path)) result.emplace_back(key->name());
    return result;
  };
  // The folded paths sort as A, A!, A!\Y, AB, A\X, A\X\DEEPER, A^, A_. The walk has to step over
  // the deeper entries without stopping, and "a^" comes before "A_" because it is ordered by its
  // folded form although its name keeps the lower case.
  EXPECT_EQ((std::vector<std::string>{"A", "A!", "AB", "a^", "A_"}), names(""));
  EXPECT_EQ(std::vector<std::string>{"x"}, names("A"));
  EXPECT_EQ(std::vector<std::string>{"y"}, names("A!"));
  EXPECT_EQ(std::vector<std::string>{"deeper"}, names("A\\X"));
  EXPECT_TRUE(tree.has_children("A"));
  // The entry after "AB" in the flat order is "A\X", which shares just the first letter. Looking
  // at the next entry without comparing the whole parent path would answer wrongly here.
  EXPECT_FALSE(tree.has_children("AB"));
  // The search goes by the folded path, while the path that the key stores keeps the case each
  // part was created with.
  EXPECT_EQ("A\\x\\deeper", tree.find("A\\X\\DEEPER")->path);
}

// The text in what becomes part of the test's name, so it is limited to letters, digits and
// underscores. The function changes the image in place.
struct Damage {
  const char* what;
  std::function<void(Bytes&)> apply;
};

class RegistryHiveDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(RegistryHiveDamage, IsRecognisedWithAReason) {
  Bytes image = Zav::platform::serialize_registry_tree(sample_tree());
  // Each case starts from a fresh image, so one kind of damage cannot hide another. The test asks
  // for some reason and leaves its wording open.
  GetParam().apply(image);
  std::string why;
  EXPECT_FALSE(Zav::platform::parse_registry_tree(image, &why));
  EXPECT_FALSE(why.empty());
}

// The kinds up to flipped_byte leave the checksum as it was, so length and checksum have to give
// them away. From wrong_magic on the checksum is made right again, and the contents must be caught
// by their own checks. The offsets used are 0 for the magic, 8 for the version, 12 for the key
// count and 16 for the next id.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RegistryHiveDamage,
    ::testing::Values(
        Damage{"empty_file", [](Bytes& b) { b.clear(); }},
        Damage{"text_file", [](Bytes& b) { b.assign({'[', 'H', 'K', 'C', 'U', ']', '\n'}); }},
        Damage{"truncated_by_one_byte", [](Bytes& b) { b.pop_back(); }},
        Damage{"truncated_to_half", [](Bytes& b) { b.resize(b.size() / 2); }},
        Damage{"trailing_byte", [](Bytes& b) { b.push_back(0); }},
        Damage{"flipped_byte", [](Bytes& b) { b[b.size() / 2] ^= 0x10; }},
        Damage{"wrong_magic", [](Bytes& b) { b[0] = 'X'; fix_crc(b); }},
        Damage{"newer_version", [](Bytes& b) { b[8] = 3; fix_crc(b); }},
        Damage{"key_count_too_large", [](Bytes& b) { b[12] = 0xFF; b[13] = 0xFF; fix_crc(b); }},
        Damage{"key_count_too_small", [](Bytes& b) { b[12] -= 1; fix_crc(b); }},
        Damage{"next_id_not_above_ids", [](Bytes& b) { b[16] = 2; fix_crc(b); }},
        Damage{"value_length_overruns",
               [](Bytes& b) {
                 // "Window", its type, then its length 44: make the length huge.
                 const std::size_t at = find_bytes(b, {'W', 'i', 'n', 'd', 'o', 'w', 3, 0, 0, 0, 44, 0, 0, 0});
                 // The name takes offsets 0 to 5, the type 6 to 9 and the length 10 to 13, lowest
                 // byte first. Setting byte 13 to 0x7F turns 44 into 0x7F00002C, or 2130706476,
                 // far more than the image holds.
                 b[at + 13] = 0x7F;
                 fix_crc(b);
               }},
        Damage{"orphan_key",
               [](Bytes& b) {
                 // Rename "Software" so that "Software\Zav" has no parent.
                 const std::size_t at = find_bytes(b, {8, 0, 0, 0, 'S', 'o', 'f', 't', 'w', 'a', 'r', 'e'});
                 // Skips the four-byte length in front of the name. "Xoftware" is as long as
                 // "Software", so the lengths and offsets in the image stay valid and the missing
                 // parent is the sole thing wrong.
                 b[at + 4] = 'X';
                 fix_crc(b);
               }},
        Damage{"value_names_equal_but_for_case",
               [](Bytes& b) {
                 const std::size_t at = find_bytes(b, {5, 0, 0, 0, 'B', 'r', 'a', 'v', 'o'});
                 // Guards the write below in case the sample tree changes. The macro returns from
                 // this function and not from the test, which then goes on with an undamaged image
                 // and fails there.
                 ASSERT_LT(at, b.size());
                 // "ALPHA" folds to the same name as the "Alpha" already in the key. The values
                 // are held in a map by folded name, so accepting both would silently lose one.
                 // The replacement has five letters like "Bravo", which keeps the length field
                 // right.
                 std::memcpy(b.data() + at + 4, "ALPHA", 5);
                 fix_crc(b);
               }}),
    [](const auto& info) { return std::string(info.param.what); });

class RegistryDamagedHiveFile : public zav_test::RegistryFolderTest {
 protected:
  // Collects the platform's debug output in notes_ for the tests to search. The sink captures this
  // object, so TearDown has to take it away before the fixture goes.
  void SetUp() override {
    RegistryFolderTest::SetUp();
    Zav::platform::set_debug_output_sink([this](const char* text) { notes_ += text; });
  }
  void TearDown() override {
    Zav::platform::set_debug_output_sink({});
    RegistryFolderTest::TearDown();
  }

  // Creates the key if it is not there and sets one DWORD. Opening or creating the key already
  // goes to the store, so an unusable store can show up in the first return as well as in the
  // second.
  static LONG write_value(const char* key_path, const char* name, DWORD value) {
    HKEY key = nullptr;
    LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, key_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    rc = RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return rc;
  }

  // A missing key and a missing value both come back as ERROR_FILE_NOT_FOUND, so the tests can ask
  // for a value without caring which part of an empty store was reached first.
  static LONG read_value(const char* key_path, const char* name, DWORD& value) {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, key_path, 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) return rc;
    DWORD size = sizeof value;
    rc = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return rc;
  }

  // Puts bytes in place of the hive as a new file, as another program would.
  void replace_hive(const std::vector<char>& bytes) {
    const std::string path = hive();
    // Removing first makes the result a new file and not a rewrite of the old one. When there is
    // no hive yet this does nothing, so tests can also use it to place the first one.
    std::filesystem::remove(path);
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before the next registry call looks at it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string hive() const { return Zav::platform::registry_hive_file(HKEY_CURRENT_USER); }
  // The names in `folder` (none when it is missing), sorted.
  static std::vector<std::string> entries(const std::string& folder) {
    // With the error code overload a missing folder gives an empty range and no exception. The
    // names are sorted below because a directory is listed in no particular order.
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string notes_;
};

TEST_F(RegistryDamagedHiveFile, ReadsAsEmptyIsReportedAndIsNeverOverwritten) {
  // Makes a good hive first, so that the process has already used the store when the file is
  // exchanged underneath it.
  ASSERT_EQ(ERROR_SUCCESS, write_value("Software\\A", "v", 1));
  const std::vector<char> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'h', 'i', 'v', 'e'};
  replace_hive(garbage);

  DWORD value = 0;
  // The value was written by this very process a moment ago. Not finding it shows that the file is
  // looked at again and that memory does not cover up the damage.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, read_value("Software\\A", "v", value));
  EXPECT_NE(std::string::npos, notes_.find("not a readable hive")) << notes_;
  EXPECT_EQ(garbage, read_file(hive())) << "reading must not touch the damaged file";

  // The first change keeps the damaged file aside and starts a new hive.
  ASSERT_EQ(ERROR_SUCCESS, write_value("Software\\B", "w", 2));
  EXPECT_EQ(garbage, read_file(hive() + ".corrupt"));
  EXPECT_NE(std::string::npos, notes_.find(hive() + ".corrupt")) << notes_;
  EXPECT_EQ(ERROR_SUCCESS, read_value("Software\\B", "w", value));
  EXPECT_EQ(2u, value);
  // The new hive starts empty: the key from before the damage must not come back along with the
  // first change.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, read_value("Software\\A", "v", value));

  // A second damaged file does not replace the first one kept.
  const std::vector<char> more_garbage(100, '\x01');
  // This takes the place of the healthy hive that now holds "Software\B", so the store is damaged
  // for the second time in one process.
  replace_hive(more_garbage);
  ASSERT_EQ(ERROR_SUCCESS, write_value("Software\\C", "x", 3));
  EXPECT_EQ(garbage, read_file(hive() + ".corrupt"));
  // The name .corrupt is taken, so the next file kept gets a number after it. The check above
  // makes sure that the first one still has its own bytes.
  EXPECT_EQ(more_garbage, read_file(hive() + ".corrupt.1"));
}

TEST_F(RegistryDamagedHiveFile, ATruncationInPlaceIsNoticed) {
  ASSERT_EQ(ERROR_SUCCESS, write_value("Software\\A", "v", 1));
  ASSERT_EQ(ERROR_SUCCESS, write_value("Software\\A", "w", 2));
  const std::vector<char> whole = read_file(hive());
  // Unlike replace_hive this keeps the same file and cuts it, so noticing the change cannot depend
  // on finding a different file under the name.
  std::filesystem::resize_file(hive(), whole.size() - 10);  // same file, shorter

  DWORD value = 0;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, read_value("Software\\A", "v", value));
  // The write is what moves the damaged file away; the read before it left everything in place.
  // The file kept aside must hold exactly the shortened bytes.
  ASSERT_EQ(ERROR_SUCCESS, write_value("Software\\A", "v", 3));
  EXPECT_EQ(std::vector<char>(whole.begin(), whole.end() - 10), read_file(hive() + ".corrupt"));
}

TEST_F(RegistryDamagedHiveFile, ADamagedFileFoundAtTheFirstUseReadsAsEmpty) {
  // No registry call has been made in this test yet, so the folder for the file is made here.
  std::filesystem::create_directories(folder());
  std::vector<char> header_only(40, 0);
  // Copies seven letters and the terminating NUL, eight bytes in all. The other 32 bytes stay
  // zero, so the file starts like a hive and has nothing valid after that.
  std::memcpy(header_only.data(), "ZAVHIVE", 8);
  replace_hive(header_only);
  DWORD value = 0;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, read_value("Software", "v", value));
  HKEY root_view = nullptr;
  // An empty path opens the root key itself, which is there even when the hive could not be read.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, KEY_READ, &root_view));
  // Starts at 99 so that the 0 expected below must have been written by the call.
  DWORD sub_keys = 99;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(root_view, nullptr, nullptr, nullptr, &sub_keys, nullptr, nullptr,
                                            nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(0u, sub_keys);
  RegCloseKey(root_view);
}

TEST_F(RegistryDamagedHiveFile, AValidHiveIsReadByAFreshProcessState) {
  // What one process writes, a new hive object on the same file reads: the
  // file, not the memory of the writer, is the store.
  ASSERT_EQ(ERROR_SUCCESS, write_value("Software\\Kept", "v", 42));
  const std::vector<char> bytes = read_file(hive());
  // Parses the file directly, past the registry functions, so a value that was just held in memory
  // would not be found.
  const auto parsed =
      Zav::platform::parse_registry_tree(std::span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), nullptr);
  ASSERT_TRUE(parsed);
  const auto* key = parsed->find("SOFTWARE\\KEPT");
  ASSERT_NE(nullptr, key);
  EXPECT_EQ("Kept", key->name());
  ASSERT_EQ(1u, key->values.count("V"));
  // The DWORD 42 in its stored byte order, lowest byte first.
  EXPECT_EQ((Bytes{42, 0, 0, 0}), key->values.at("V").data);
  EXPECT_TRUE(notes_.empty()) << notes_;
}

}  // namespace

namespace {

// A damaged settings store is said in one line through the notice sink
// (the program's log and standard error, object_notices.h), naming the
// file, where it is kept and that the settings start from their defaults.
struct StoreDamage {
  const char* what;
  // Gets the bytes of a healthy hive and returns what is to take their place, so a kind of damage
  // can depend on the real content or ignore it.
  std::function<std::vector<char>(const std::vector<char>& whole)> damaged;
};

// The base is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second ::testing::Test.
class RegistryDamagedStoreIsSaid : public RegistryDamagedHiveFile,
                                   public ::testing::WithParamInterface<StoreDamage> {};

TEST_P(RegistryDamagedStoreIsSaid, InOneLineWithWhereItIsKept) {
  ASSERT_EQ(ERROR_SUCCESS, write_value("Software\\A", "v", 1));
  ASSERT_EQ(ERROR_SUCCESS, write_value("Software\\A", "w", 2));
  const std::vector<char> damaged = GetParam().damaged(read_file(hive()));
  replace_hive(damaged);

  std::vector<std::string> lines;
  // Set up after the damage is done. The sink fills lines, which is declared before it and
  // therefore outlives it.
  const zav_test::ScopedNoticeSink sink([&lines](const std::string& line) { lines.push_back(line); });

  DWORD value = 0;
  // One read, the change that moves the file, and one more change. The three together may produce
  // a single line, so neither the read nor the second change may repeat the message.
  const LONG read = read_value("Software\\A", "v", value);
  const LONG written = write_value("Software\\B", "x", 3);
  const LONG again = write_value("Software\\B", "y", 4);

  EXPECT_EQ(ERROR_FILE_NOT_FOUND, read);
  EXPECT_EQ(ERROR_SUCCESS, written);
  EXPECT_EQ(ERROR_SUCCESS, again);
  EXPECT_EQ(damaged, read_file(hive() + ".corrupt"));
  ASSERT_EQ(1u, lines.size()) << "one line, at the move";
  const std::string& line = lines[0];
  // The text stops at the opening bracket because the reason inside differs from one kind of
  // damage to the next.
  EXPECT_NE(std::string::npos, line.find("The settings store " + hive() + " could not be read (")) << line;
  EXPECT_NE(std::string::npos, line.find("kept as " + hive() + ".corrupt ")) << line;
  EXPECT_NE(std::string::npos, line.find("the settings start from their defaults")) << line;
}

// The emptied kind matters on its own: a file of no bytes counts as damaged and is kept aside,
// unlike a file that does not exist, which is simply an empty store.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RegistryDamagedStoreIsSaid,
    ::testing::Values(
        StoreDamage{"cut_short",
                    [](const std::vector<char>& whole) {
                      return std::vector<char>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
                    }},
        StoreDamage{"random_bytes",
                    [](const std::vector<char>& whole) {
                      std::vector<char> bytes(whole.size());
                      // A shift generator with a fixed start gives the same bytes in every run, so
                      // a failure can be repeated. The start must not be zero, because zero would
                      // stay zero through the three steps.
                      std::uint32_t x = 2463534242u;
                      for (char& c : bytes) {
                        x ^= x << 13;
                        x ^= x >> 17;
                        x ^= x << 5;
                        c = static_cast<char>(x);
                      }
                      return bytes;
                    }},
        StoreDamage{"emptied", [](const std::vector<char>&) { return std::vector<char>(); }}),
    [](const auto& info) { return std::string(info.param.what); });

// A settings store that is there but cannot be read at all is said as a
// damaged one is: once, through the notice sink, naming
// the file, why, and that the settings start from their defaults and will
// not be saved; every read and change fails and the thing in the store's
// place is left as it is. Each kind fails for root too.
struct UnreadableStore {
  // The function make puts something at the hive's path, and why gives the text expected in
  // brackets. It is a function because some reasons contain the path, which is known once the test
  // runs. The verb is "read" for a folder or a pipe and "opened" for the links.
  const char* what;
  std::function<void(const std::string& hive)> make;
  std::function<std::string(const std::string& hive)> why;
  const char* verb = "read";
};

class RegistryUnreadableStoreIsSaid : public RegistryDamagedHiveFile,
                                      public ::testing::WithParamInterface<UnreadableStore> {};

TEST_P(RegistryUnreadableStoreIsSaid, OnceWithWhyAndNothingIsWritten) {
  // Runs before the first registry call, so the store is met in this state at its first use.
  GetParam().make(hive());
  std::vector<std::string> lines;
  const zav_test::ScopedNoticeSink sink([&lines](const std::string& line) { lines.push_back(line); });

  DWORD value = 0;
  const LONG read = read_value("Software\\A", "v", value);
  const LONG written = write_value("Software\\B", "x", 3);
  const LONG again = write_value("Software\\B", "y", 4);

  EXPECT_NE(ERROR_SUCCESS, read);
  // That code is what an empty store answers, and a caller would take it as leave to start a new
  // one.
  EXPECT_NE(ERROR_FILE_NOT_FOUND, read) << "not an empty store";
  EXPECT_NE(ERROR_SUCCESS, written);
  EXPECT_NE(ERROR_SUCCESS, again);
  ASSERT_EQ(1u, lines.size()) << "said once, however often the store is used";
  const std::string& line = lines[0];
  // The whole line is compared here, reason included, since the outcome of each kind is known
  // exactly.
  EXPECT_EQ("The settings store " + hive() + " cannot be " + GetParam().verb + " (" + GetParam().why(hive()) +
                "); the settings start from their defaults and will not be saved.",
            line);
  // symlink_status looks at the entry itself. A plain exists would follow a link, and would throw
  // on the looping ones or call a dangling one absent.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(hive() + ".corrupt"))) << "nothing to keep aside";
  EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(hive()))) << "nothing written in its place";
  // The kinds that make no "elsewhere" folder pass as well, because entries gives nothing for a
  // missing folder.
  EXPECT_TRUE(entries(folder() + "/elsewhere").empty()) << "nothing made where a link leads";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RegistryUnreadableStoreIsSaid,
    ::testing::Values(
        UnreadableStore{"a_folder_in_its_place",
                        [](const std::string& hive) { std::filesystem::create_directories(hive); },
                        [](const std::string&) { return std::string("it is a folder"); }},
        // Opened as a file, a pipe with no writer would hold the reader.
        UnreadableStore{"a_named_pipe_in_its_place",
                        [](const std::string& hive) { ASSERT_EQ(0, ::mkfifo(hive.c_str(), 0600)); },
                        [](const std::string&) { return std::string("it is not a regular file"); }},
        UnreadableStore{"a_link_to_itself_in_its_place",
                        [](const std::string& hive) { std::filesystem::create_symlink(hive, hive); },
                        [](const std::string&) { return std::string("its symbolic links lead round in a loop"); },
                        "opened"},
        UnreadableStore{"two_links_to_each_other",
                        [](const std::string& hive) {
                          // A relative link is resolved from the folder it lies in, so the two
                          // names lead to each other. They spell out the hive's file name and have
                          // to match the one hive() returns.
                          std::filesystem::create_symlink("current_user.hive", hive + ".other");
                          std::filesystem::create_symlink("current_user.hive.other", hive);
                        },
                        [](const std::string&) { return std::string("its symbolic links lead round in a loop"); },
                        "opened"},
        // A store kept in a synced folder that is not there, or by a
        // dotfiles manager that has not put it back yet: never a new store.
        UnreadableStore{"a_link_to_a_file_that_is_gone",
                        [](const std::string& hive) {
                          // The folder is made but the file is not, so creating a new store
                          // through the link would succeed if it were tried. That is what the test
                          // must rule out.
                          std::filesystem::create_directories(parent_folder(hive) + "/elsewhere");
                          std::filesystem::create_symlink(parent_folder(hive) + "/elsewhere/current_user.hive", hive);
                        },
                        [](const std::string& hive) {
                          return "the symbolic link leads to " + parent_folder(hive) +
                                 "/elsewhere/current_user.hive, which does not exist";
                        },
                        "opened"},
        UnreadableStore{"a_relative_link_into_a_folder_that_is_gone",
                        [](const std::string& hive) {
                          std::filesystem::create_directories(parent_folder(hive) + "/elsewhere");
                          // Here the folder "gone" is missing as well. The link text is relative,
                          // yet the message is expected to name the full path, worked out from the
                          // folder that holds the link.
                          std::filesystem::create_symlink("elsewhere/gone/current_user.hive", hive);
                        },
                        [](const std::string& hive) {
                          return "the symbolic link leads to " + parent_folder(hive) +
                                 "/elsewhere/gone/current_user.hive, which does not exist";
                        },
                        "opened"}),
    [](const auto& info) { return std::string(info.param.what); });

// A store whose folder cannot be made reads as empty (there is nothing yet)
// and says once that changes are not saved.
TEST_F(RegistryDamagedHiveFile, AStoreThatCannotBeWrittenIsSaidOnce) {
  std::filesystem::remove_all(folder());
  // A regular file now has the folder's name, so opening a path below it fails with "Not a
  // directory", for root too.
  std::ofstream(folder()) << "a file where the store's folder belongs";
  std::vector<std::string> lines;
  const zav_test::ScopedNoticeSink sink([&lines](const std::string& line) { lines.push_back(line); });

  DWORD value = 0;
  const LONG read = read_value("Software\\A", "v", value);
  const LONG written = write_value("Software\\B", "x", 3);
  const LONG again = write_value("Software\\B", "y", 4);
  // Puts the folder back before the checks, since a failing ASSERT would leave the function and
  // TearDown would find a file there.
  std::filesystem::remove(folder());
  std::filesystem::create_directories(folder());

  // Not being able to reach the place counts as having no store yet, so reading is no error here.
  // That differs from the unreadable kinds above, where something does lie at the hive's path.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, read);
  EXPECT_NE(ERROR_SUCCESS, written);
  EXPECT_NE(ERROR_SUCCESS, again);
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("The settings store " + hive() + " cannot be written (Not a directory); changes to the settings are not "
                "saved.",
            lines[0]);
}

// A hive kept as a symbolic link (to a synced folder, by a dotfiles manager)
// stays one: every change is written where the links lead, with the
// temporary file beside that file, and a damaged file there is kept there.
struct HiveLink {
  // Used as the test's name and also compared in SetUp, where "chain_of_links" asks for an extra
  // link. Renaming that kind means changing both places.
  const char* what;
  const char* text;  // the link's text; "@" stands for the registry folder
};

class RegistryLinkedHive : public RegistryDamagedHiveFile, public ::testing::WithParamInterface<HiveLink> {
 protected:
  void SetUp() override {
    RegistryDamagedHiveFile::SetUp();
    std::filesystem::create_directories(folder() + "/synced");
    std::string text = GetParam().text;
    const std::size_t at = text.find('@');
    if (at != std::string::npos) {
      // At the start of the text the mark becomes the full folder path, further on just the
      // folder's own name. With a folder /tmp/reg, "@/synced/store.hive" gives
      // /tmp/reg/synced/store.hive and "../@/synced/store.hive" gives ../reg/synced/store.hive.
      text.replace(at, 1, at == 0 ? folder() : std::filesystem::path(folder()).filename().string());
    }
    if (std::string(GetParam().what) == "chain_of_links") {
      // The chain is hive, then hop, then synced/store.hive, so following a single link is not
      // enough to find the file.
      std::filesystem::create_symlink(text, folder() + "/hop");
      text = "hop";
    }
    std::filesystem::create_symlink(text, hive());
    // Remembered so that the tests can tell the original link from a new one with another text.
    link_text_ = std::filesystem::read_symlink(hive()).string();
  }
  // The four link forms all lead to this file.
  std::string target() const { return folder() + "/synced/store.hive"; }
  std::string link_text_;
};

TEST_P(RegistryLinkedHive, IsWrittenWhereTheLinkLeadsAndStaysALink) {
  // The user moved the hive into the synced folder and left a link.
  const Bytes moved = Zav::platform::serialize_registry_tree(sample_tree());
  std::ofstream(target(), std::ios::binary)
      .write(reinterpret_cast<const char*>(moved.data()), static_cast<std::streamsize>(moved.size()));
  DWORD value = 0;
  ASSERT_EQ(ERROR_SUCCESS, read_value("Software\\Zav\\Settings", "Alpha", value)) << "the moved hive is read";
  EXPECT_EQ(1u, value);
  // The watches start after the first read, so what they list comes from the two changes below.
  zav_test::FolderWatch near(folder());
  zav_test::FolderWatch far(folder() + "/synced");
  ASSERT_EQ(ERROR_SUCCESS, write_value("Software\\A", "v", 7));
  ASSERT_EQ(ERROR_SUCCESS, write_value("Software\\A", "w", 8));

  EXPECT_TRUE(std::filesystem::is_symlink(hive()));
  EXPECT_EQ(link_text_, std::filesystem::read_symlink(hive()).string());
  const std::vector<char> bytes = read_file(target());
  const auto parsed =
      Zav::platform::parse_registry_tree(std::span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), nullptr);
  ASSERT_TRUE(parsed) << "the hive is at the link's target";
  ASSERT_NE(nullptr, parsed->find("SOFTWARE\\A"));
  // Both values must be there, so the second change built on the first and did not start again
  // from the moved hive.
  EXPECT_EQ(2u, parsed->find("SOFTWARE\\A")->values.size());
  EXPECT_NE(nullptr, parsed->find("SOFTWARE\\ZAV\\SETTINGS")) << "what the moved hive held is kept";
  EXPECT_EQ(ERROR_SUCCESS, read_value("Software\\A", "w", value));
  EXPECT_EQ(8u, value);

  // A temporary file or a new hive appearing here would mean that the link had been replaced by a
  // file.
  EXPECT_EQ(std::vector<std::string>{"+current_user.hive.lock"}, near.Names())
      << "beside the link only the lock file, where every process looks for it";
  // Each change made the temporary file beside the target and moved it there.
  const std::vector<std::string> saves = far.Names();
  ASSERT_FALSE(saves.empty());
  // A save shows up as two entries, the temporary file appearing and its move over the target,
  // which the loop checks pair by pair.
  ASSERT_EQ(0u, saves.size() % 2);
  for (std::size_t at = 0; at < saves.size(); at += 2) {
    EXPECT_EQ("+store.hive.tmp", saves[at]);
    EXPECT_EQ(">store.hive", saves[at + 1]);
  }
  // After the last move no temporary file may be left behind in the synced folder.
  EXPECT_EQ(std::vector<std::string>{"store.hive"}, entries(folder() + "/synced"));
  EXPECT_TRUE(notes_.empty()) << notes_;
}

TEST_P(RegistryLinkedHive, KeepsADamagedFileBesideTheLinksTarget) {
  const std::vector<char> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'h', 'i', 'v', 'e'};
  std::ofstream(target(), std::ios::binary).write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  std::vector<std::string> lines;
  const zav_test::ScopedNoticeSink sink([&lines](const std::string& line) { lines.push_back(line); });
  // The captured text is just shown if the count of lines is wrong. Capturing ends before the
  // first check, since a failing ASSERT would otherwise leave it switched on.
  testing::internal::CaptureStderr();
  const LONG written = write_value("Software\\B", "x", 3);
  const std::string error_output = testing::internal::GetCapturedStderr();

  ASSERT_EQ(ERROR_SUCCESS, written);
  EXPECT_EQ(link_text_, std::filesystem::read_symlink(hive()).string());
  EXPECT_EQ(garbage, read_file(target() + ".corrupt"));
  ASSERT_EQ(1u, lines.size()) << error_output;
  // The file kept aside is named by where it really lies, beside the target, and not by the path
  // of the link.
  EXPECT_NE(std::string::npos, lines[0].find("/synced/store.hive.corrupt and the settings start from their defaults")) << lines[0];
  DWORD value = 0;
  EXPECT_EQ(ERROR_SUCCESS, read_value("Software\\B", "x", value));
  EXPECT_EQ(3u, value);
  EXPECT_EQ((std::vector<std::string>{"store.hive", "store.hive.corrupt"}), entries(folder() + "/synced"));
}

INSTANTIATE_TEST_SUITE_P(Links, RegistryLinkedHive,
                         ::testing::Values(HiveLink{"absolute_link", "@/synced/store.hive"},
                                           HiveLink{"relative_link", "synced/store.hive"},
                                           HiveLink{"relative_link_through_the_parent", "../@/synced/store.hive"},
                                           HiveLink{"chain_of_links", "synced/store.hive"}),
                         [](const auto& info) { return std::string(info.param.what); });

// Text values are kept in UTF-8, whatever the ANSI code page of the process
// that writes or reads them; a hive of version 1 (Windows-1252 texts) reads
// exactly as it was written and becomes version 2 at its next change.
class RegistryStoredTexts : public RegistryDamagedHiveFile {
 protected:
  // The size is passed explicitly, so NULs inside the text and at its end are stored as given.
  static LONG write_text(const char* name, DWORD type, const std::string& bytes) {
    HKEY key = nullptr;
    LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\T", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    rc = RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                        static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
    return rc;
  }
  // Asks for the size first and then for the data. The buffer is not cut to the second size, so a
  // first answer that counted the longer UTF-8 bytes would leave extra bytes and fail the
  // comparison. The texts in angle brackets stand for failures and match no expected value.
  static std::string read_text(const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\T", 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
    DWORD size = 0;
    std::string out;
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      out.resize(size);
      if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(out.data()), &size) != ERROR_SUCCESS) {
        out = "<read failed>";
      }
    } else {
      out = "<missing>";
    }
    RegCloseKey(key);
    return out;
  }
  // Reads the value's bytes from the file itself, past the conversion that the registry functions
  // do. An unreadable hive, a missing key and a missing value give the same empty result.
  Bytes stored(const char* folded_name) {
    const std::vector<char> bytes = read_file(hive());
    const auto parsed =
        Zav::platform::parse_registry_tree(std::span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), nullptr);
    if (!parsed) return {};
    const auto* key = parsed->find("SOFTWARE\\T");
    if (!key || key->values.count(folded_name) == 0) return {};
    return key->values.at(folded_name).data;
  }
};

TEST_F(RegistryStoredTexts, AreKeptInUtf8AndReadBackWhole) {
  struct Case {
    const char* name;
    DWORD type;
    std::string ansi;
    std::string utf8;
  };
  using namespace std::string_literals;
  // The s suffix keeps the NULs inside the literals. "\xDF" is closed before the e because the
  // hexadecimal escape would otherwise swallow that letter. In the Cyrillic case each of the two
  // letters is 0x81 followed by its UTF-8 bytes in the ANSI form, and the bare UTF-8 bytes in the
  // file.
  const Case cases[] = {
      {"Path", REG_SZ, "/home/u/Gr\xF6\xDF" "e/karte \xFC.clr\0"s, "/home/u/Gr\xC3\xB6\xC3\x9F" "e/karte \xC3\xBC.clr\0"s},
      {"Cyrillic", REG_SZ, "/\x81\xD0\x9A\x81\xD0\xB0.clr\0"s, "/\xD0\x9A\xD0\xB0.clr\0"s},
      {"Expand", REG_EXPAND_SZ, "%HOME%\\\x80\0"s, "%HOME%\\\xE2\x82\xAC\0"s},
      {"Multi", REG_MULTI_SZ, "\xE9\0\xB0\0\0"s, "\xC3\xA9\0\xC2\xB0\0\0"s},
      {"Binary", REG_BINARY, "\xE9\x81\0"s, "\xE9\x81\0"s},  // not text: as given
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ERROR_SUCCESS, write_text(c.name, c.type, c.ansi)) << c.name;
    // Looks at the file and the next line at the way back. Either check alone could pass when
    // nothing is converted at all.
    EXPECT_EQ(Bytes(c.utf8.begin(), c.utf8.end()), stored(Zav::platform::fold_registry_name(c.name).c_str())) << c.name;
    EXPECT_EQ(c.ansi, read_text(c.name)) << c.name;
  }
}

TEST_F(RegistryStoredTexts, AVersion1HiveReadsItsWindows1252TextsExactly) {
  std::string every_byte;
  // Leaves out 0, which would end the text early. The 255 others include bytes such as 0x81 to
  // which Windows-1252 assigns no character, and these must survive as well.
  for (int b = 1; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  every_byte.push_back('\0');
  RegistryTree tree;
  tree.add_child("", "Software");
  tree.add_child("SOFTWARE", "T");
  auto& values = tree.find("SOFTWARE\\T")->values;
  values["TEXT"] = {"Text", REG_SZ, Bytes(every_byte.begin(), every_byte.end())};
  values["RAW"] = {"Raw", REG_BINARY, Bytes(every_byte.begin(), every_byte.end())};
  Bytes image = Zav::platform::serialize_registry_tree(tree);
  // The serializer writes the value bytes as they stand, so changing the version is enough to turn
  // them into a version 1 hive. The checksum covers this byte and has to be made anew.
  image[8] = 1;  // version 1: texts are Windows-1252 bytes
  fix_crc(image);
  std::filesystem::create_directories(folder());
  replace_hive(std::vector<char>(image.begin(), image.end()));

  EXPECT_EQ(every_byte, read_text("Text"));
  // Binary data holds the same bytes but is no text, so it must come through without conversion.
  EXPECT_EQ(every_byte, read_text("Raw"));
  // The next change writes version 2, with the text in UTF-8.
  ASSERT_EQ(ERROR_SUCCESS, write_text("Other", REG_SZ, std::string("x\0", 2)));
  const std::vector<char> bytes = read_file(hive());
  // Makes sure that the version byte read below exists.
  ASSERT_GT(bytes.size(), 12u);
  EXPECT_EQ(2, bytes[8]);
  const std::string utf8 = Zav::platform::Cp1252ToUtf8(every_byte);
  // "Text" was not touched by the change, yet its stored form is now UTF-8: the whole hive is
  // converted when it is saved, since one version number applies to all its texts.
  EXPECT_EQ(Bytes(utf8.begin(), utf8.end()), stored("TEXT"));
  EXPECT_EQ(every_byte, read_text("Text"));
  EXPECT_FALSE(std::filesystem::exists(hive() + ".corrupt")) << "a version 1 hive is not damaged";
}

}  // namespace

// The registry calls as the settings stores use them: create-or-open, typed
// values with the Windows size rules, names without case, sorted
// enumeration, deletion rules, stale handles and access checks.
#include "platform/win32/registry.h"

#include "platform/win32/code_page.h"
#include "platform/win32/registry_hive_format.h"
#include "platform/win32/registry_tree.h"

#include "tests/platform/win32/registry_test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Collects the handles a test opens so that a test that stops at a failed ASSERT still gets them
// closed. Tests that call the registry functions directly either close their handle or add it to
// opened_ themselves.
class RegistryTest : public zav_test::RegistryFolderTest {
 protected:
  void TearDown() override {
    // Runs before the base class's TearDown. The results are ignored, because a test may leave
    // handles here whose keys it has deleted.
    for (HKEY key : opened_) RegCloseKey(key);
    RegistryFolderTest::TearDown();
  }

  // Creates root\path with every right and keeps the handle for TearDown.
  HKEY create(const char* path, HKEY root = HKEY_CURRENT_USER, REGSAM access = KEY_ALL_ACCESS) {
    // A failed create is recorded as a test failure but does not stop the test: the caller then
    // gets whatever handle the call left, null if it wrote none.
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                             &key, nullptr))
        << path;
    opened_.push_back(key);
    return key;
  }

  // Returns the code instead of checking it, so tests can also expect failures. Only a successful
  // open is kept for TearDown.
  LONG open(const char* path, REGSAM access, HKEY& key, HKEY root = HKEY_CURRENT_USER) {
    const LONG rc = RegOpenKeyExA(root, path, 0, access, &key);
    if (rc == ERROR_SUCCESS) opened_.push_back(key);
    return rc;
  }

  static LONG set(HKEY key, const char* name, DWORD type, const Bytes& data) {
    // An empty vector may pass a null pointer here. That is allowed because the size is then 0, as
    // ValueErrors checks.
    return RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
  }

  // Reads in two calls: the first has no buffer and only fetches the size, the second fetches the
  // bytes. An error from the first is returned at once and leaves the caller's data as it was.
  static LONG query(HKEY key, const char* name, DWORD& type, Bytes& data) {
    DWORD size = 0;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS) return rc;
    // The filler makes bytes that the second call fails to write show up as 0xCC in the
    // comparison.
    data.assign(size, 0xCC);
    rc = RegQueryValueExA(key, name, nullptr, &type, data.data(), &size);
    data.resize(size);
    return rc;
  }

  static std::vector<std::string> sub_keys(HKEY key) {
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
      char name[Zav::platform::kMaxRegistryKeyNameBytes + 1];
      // Must be set again on each round: going in it is the buffer's capacity with the terminator,
      // coming out it is the name's length without it.
      DWORD length = sizeof name;
      const LONG rc = RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
      if (rc != ERROR_SUCCESS) {
        // The listing has to end with this code. Any other error also ends the loop, but fails the
        // test instead of passing for a short list.
        EXPECT_EQ(ERROR_NO_MORE_ITEMS, rc);
        break;
      }
      // Checks that the name is terminated and that the reported length leaves the terminator out.
      EXPECT_EQ(std::strlen(name), length);
      names.emplace_back(name, length);
    }
    return names;
  }

  static std::vector<std::string> value_names(HKEY key) {
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
      // Enough for the short names listed in these tests. A value name may be far longer, and one
      // that does not fit would end the loop with a failure.
      char name[300];
      DWORD length = sizeof name;
      const LONG rc = RegEnumValueA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
      if (rc != ERROR_SUCCESS) {
        EXPECT_EQ(ERROR_NO_MORE_ITEMS, rc);
        break;
      }
      names.emplace_back(name, length);
    }
    return names;
  }

  // Deletes a key and everything below it the way the settings store does:
  // repeatedly the first sub-key, depth first, then the key itself.
  static LONG delete_tree(HKEY root, const char* path) {
    // Serves only to enumerate and to act as root for the recursion. The key itself is deleted
    // further down through the root and path the caller gave.
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExA(root, path, 0, DELETE | KEY_ENUMERATE_SUB_KEYS, &key);
    if (rc != ERROR_SUCCESS) return rc;
    while (true) {
      char child[256];
      DWORD length = sizeof child;
      // The index stays 0 because each deleted child moves the next one to the front. Counting
      // upwards would skip every second child.
      rc = RegEnumKeyExA(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr);
      if (rc == ERROR_NO_MORE_ITEMS) break;
      if (rc == ERROR_SUCCESS) rc = delete_tree(key, child);
      // Without this exit a child that cannot be deleted would stay at index 0 and the loop would
      // never end.
      if (rc != ERROR_SUCCESS) {
        RegCloseKey(key);
        return rc;
      }
    }
    // Works only now that the sub-keys are gone, since RegDeleteKeyA refuses a key that still has
    // some. The handle is still open at this point, which does not hinder the deletion.
    rc = RegDeleteKeyA(root, path);
    RegCloseKey(key);
    return rc;
  }

  std::vector<HKEY> opened_;
};

TEST_F(RegistryTest, CreateMakesMissingKeysOnTheWayAndReportsTheDisposition) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  // None of the five parts of this path exists yet, so one call has to create them all.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\9.0\\Settings", 0, nullptr,
                                           REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
                                           &disposition));
  EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));

  // The same call again must find the key and report that it was opened, not created.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\9.0\\Settings", 0, nullptr,
                                           REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
                                           &disposition));
  EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));

  // The parts in between must be real keys that can be opened on their own, not just pieces of a
  // longer path.
  for (const char* path : {"Software", "Software\\ZAV", "Software\\ZAV\\Sorim\\9.0"}) {
    HKEY part = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, open(path, KEY_QUERY_VALUE, part)) << path;
  }
}

TEST_F(RegistryTest, OpenOfAMissingKeyFailsWithNotFoundAndANullHandle) {
  // Starts as a non-null value so that the check below proves the failed call really wrote null.
  HKEY key = reinterpret_cast<HKEY>(0x1234);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nothing", 0, KEY_READ, &key));
  EXPECT_EQ(nullptr, key);
}

TEST_F(RegistryTest, HandleErrors) {
  HKEY key = create("Software\\A");
  ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));
  // The only handle in the list is already closed, and TearDown should not close it a second time.
  opened_.clear();
  // A closed handle, a made-up one and null are no handles.
  DWORD size = 0;
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExA(key, "x", nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(reinterpret_cast<HKEY>(0x5678)));
  // TearDown relies on this being a plain error return, since a failed create can leave a null
  // handle in opened_.
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(nullptr));
  // Closing a predefined root does nothing and succeeds; the root still works.
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_CURRENT_USER));
  HKEY again = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, open("Software\\A", KEY_READ, again));
  // Missing out-pointer or sub-key of a create.
  EXPECT_EQ(ERROR_INVALID_PARAMETER,
            RegCreateKeyExA(HKEY_CURRENT_USER, "X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr, nullptr));
  // Separates the two parameter checks: here the out-pointer is good and only the sub-key is null.
  HKEY none = nullptr;
  EXPECT_EQ(ERROR_INVALID_PARAMETER,
            RegCreateKeyExA(HKEY_CURRENT_USER, nullptr, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &none, nullptr));
  EXPECT_EQ(ERROR_SUCCESS, RegFlushKey(again));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegFlushKey(key));
}

TEST_F(RegistryTest, EmptyAndRedundantSeparatorsNameTheSameKey) {
  HKEY made = create("Software\\B");
  ASSERT_EQ(ERROR_SUCCESS, set(made, "v", REG_DWORD, {7, 0, 0, 0}));
  // A doubled, a trailing and a leading backslash. Opening never creates a key, so finding the
  // value "v" shows that each spelling leads to the key made above.
  for (const char* path : {"Software\\B", "Software\\\\B\\", "\\Software\\B"}) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, open(path, KEY_READ, key)) << path;
    DWORD type = 0;
    Bytes data;
    EXPECT_EQ(ERROR_SUCCESS, query(key, "v", type, data)) << path;
  }
  // An empty or null sub-key opens the handle's own key again.
  HKEY self = nullptr;
  // The root passed here is the handle of Software\B itself, not a predefined root, so an empty
  // path has to stay on that key.
  ASSERT_EQ(ERROR_SUCCESS, open("", KEY_READ, self, made));
  HKEY self_too = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, open(nullptr, KEY_READ, self_too, made));
  DWORD type = 0;
  Bytes data;
  EXPECT_EQ(ERROR_SUCCESS, query(self, "v", type, data));
  EXPECT_EQ(ERROR_SUCCESS, query(self_too, "v", type, data));
}

// One stored value for the size rules below. The field what becomes part of the test's name, so it
// must be unique and consist of letters, digits and underscores.
struct ValueCase {
  const char* what;
  DWORD type;
  Bytes data;
};

// Takes WithParamInterface and not TestWithParam, because RegistryTest already brings the Test
// base class and a second copy of it would be ambiguous.
class RegistryValueTypes : public RegistryTest, public ::testing::WithParamInterface<ValueCase> {};

// Each type comes back with exactly the bytes and type written, and the
// Windows size protocol holds: size query, exact fit, ERROR_MORE_DATA.
TEST_P(RegistryValueTypes, KeepTheirBytesAndFollowTheSizeRules) {
  const ValueCase& c = GetParam();
  HKEY key = create("Software\\Types");
  ASSERT_EQ(ERROR_SUCCESS, set(key, "value", c.type, c.data));

  // No case uses this type, so a call that leaves it unwritten is noticed.
  DWORD type = 0xFFFF;
  DWORD size = 0;
  // With a null buffer the call succeeds and only reports the size. ERROR_MORE_DATA is kept for a
  // buffer that is too small.
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "value", nullptr, &type, nullptr, &size));
  EXPECT_EQ(c.type, type);
  EXPECT_EQ(c.data.size(), size);

  // Three bytes longer than the size passed to the call, so that writing past the end lands in
  // known filler. It also gives the empty case a buffer that is not null.
  Bytes exact(c.data.size() + 3, 0xEE);
  size = static_cast<DWORD>(c.data.size());
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "value", nullptr, &type, exact.data(), &size));
  EXPECT_EQ(c.data.size(), size);
  EXPECT_EQ(c.data, Bytes(exact.begin(), exact.begin() + size));
  EXPECT_EQ(0xEE, exact[size]) << "wrote past the data";

  // An empty value has no size that is too small: 0 minus 1 would wrap round to a huge DWORD.
  if (!c.data.empty()) {
    Bytes small(c.data.size(), 0xAB);  // one byte short of the capacity passed
    size = static_cast<DWORD>(small.size() - 1);
    // For the four-byte dword case the call is told 3, must fail, and must report 4. Nothing may
    // be copied, not even the part that would fit.
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExA(key, "value", nullptr, &type, small.data(), &size));
    EXPECT_EQ(c.data.size(), size) << "the needed size";
    EXPECT_EQ(Bytes(small.size(), 0xAB), small) << "buffer left as it was";
  }

  // Without type or size pointers the query only says that the value exists.
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "value", nullptr, nullptr, nullptr, nullptr));
}

// The type is only a label here: a string written without a terminator must not gain one, a
// REG_DWORD of one byte is kept as it is, and an unknown type number is stored like the others.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, RegistryValueTypes,
    ::testing::Values(ValueCase{"string_with_terminator", REG_SZ, {'a', 'b', 'c', 0}},
                      ValueCase{"string_without_terminator", REG_SZ, {'a', 'b', 'c'}},
                      ValueCase{"expandable_string", REG_EXPAND_SZ, {'%', 'T', '%', 0}},
                      ValueCase{"multi_string", REG_MULTI_SZ, {'a', 0, 'b', 'c', 0, 0}},
                      ValueCase{"binary_with_zeros", REG_BINARY, {0, 1, 0, 0xFF}},
                      ValueCase{"dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
                      ValueCase{"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
                      ValueCase{"dword_of_odd_size", REG_DWORD, {1}},
                      ValueCase{"none_empty", REG_NONE, {}},
                      ValueCase{"unknown_type", 0x1234, {9}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(RegistryTest, ValueErrors) {
  HKEY key = create("Software\\Errors");
  DWORD size = 4;
  BYTE buffer[4];
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExA(key, "missing", nullptr, nullptr, buffer, &size));
  // The value does not exist either, so this code shows that the parameter check comes before the
  // lookup.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegQueryValueExA(key, "missing", nullptr, nullptr, buffer, nullptr));
  // A null pointer is an error only if a size goes with it. The next line passes null with size 0
  // and stores an empty value.
  EXPECT_EQ(ERROR_NOACCESS, RegSetValueExA(key, "x", 0, REG_BINARY, nullptr, 4));
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "empty", 0, REG_BINARY, nullptr, 0));
  // The limit for a value name is 16383 characters without the terminator: one more is refused,
  // and exactly that many are accepted on the next line.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, set(key, std::string(16384, 'n').c_str(), REG_DWORD, {1, 0, 0, 0}));
  EXPECT_EQ(ERROR_SUCCESS, set(key, std::string(16383, 'n').c_str(), REG_DWORD, {1, 0, 0, 0}));
}

TEST_F(RegistryTest, RewritingAValueReplacesItsTypeAndBytes) {
  HKEY key = create("Software\\Rewrite");
  // Longer than the value that replaces it, so bytes left over from the first write would show as
  // a size of 8 instead of 4.
  ASSERT_EQ(ERROR_SUCCESS, set(key, "v", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_EQ(ERROR_SUCCESS, set(key, "v", REG_DWORD, {9, 0, 0, 0}));
  DWORD type = 0;
  Bytes data;
  ASSERT_EQ(ERROR_SUCCESS, query(key, "v", type, data));
  EXPECT_EQ(REG_DWORD, type);
  EXPECT_EQ((Bytes{9, 0, 0, 0}), data);
}

TEST_F(RegistryTest, NullAndEmptyValueNamesAreTheDefaultValue) {
  HKEY key = create("Software\\Default");
  // Null and "" are mixed on purpose: the value is written with null, read and deleted with "",
  // then looked up with null again.
  ASSERT_EQ(ERROR_SUCCESS, set(key, nullptr, REG_SZ, {'d', 0}));
  DWORD type = 0;
  Bytes data;
  ASSERT_EQ(ERROR_SUCCESS, query(key, "", type, data));
  EXPECT_EQ((Bytes{'d', 0}), data);
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueA(key, ""));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, query(key, nullptr, type, data));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  HKEY key = create("Software\\MixedCase");
  ASSERT_EQ(ERROR_SUCCESS, set(key, "ShowUnitLabel", REG_DWORD, {1, 0, 0, 0}));
  // Finds the existing value despite the capitals and replaces its data, while the name keeps the
  // spelling of the first write.
  ASSERT_EQ(ERROR_SUCCESS, set(key, "SHOWUNITLABEL", REG_DWORD, {2, 0, 0, 0}));
  EXPECT_EQ(std::vector<std::string>{"ShowUnitLabel"}, value_names(key));
  DWORD type = 0;
  Bytes data;
  ASSERT_EQ(ERROR_SUCCESS, query(key, "showunitlabel", type, data));
  EXPECT_EQ((Bytes{2, 0, 0, 0}), data);

  // Both existing parts of this path are matched without regard to case, so only Child is new. A
  // case-sensitive lookup would leave a second key beside MixedCase.
  create("SOFTWARE\\mixedcase\\Child");
  HKEY software = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, open("software", KEY_READ, software));
  EXPECT_EQ(std::vector<std::string>{"MixedCase"}, sub_keys(software));
  // Only ASCII letters fold: other bytes must match exactly.
  create("Software\\\xC4pfel");
  HKEY other = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, open("Software\\\xE4pfel", KEY_READ, other));
}

TEST_F(RegistryTest, SubKeysAndValuesEnumerateSortedIgnoringCase) {
  HKEY key = create("Software\\Order");
  // Created out of order and in mixed case. Sorting by plain bytes would put Delta ahead of
  // alpha2, since capitals come before small letters there.
  for (const char* name : {"beta", "Alpha", "gamma", "Delta", "alpha2"}) create(name, key);
  create("beta\\inner", key);  // grandchildren are not listed
  EXPECT_EQ((std::vector<std::string>{"Alpha", "alpha2", "beta", "Delta", "gamma"}), sub_keys(key));

  // The empty name is the default value and sorts first. Eta comes before ETA2 because they agree
  // without case up to the end of the shorter name.
  for (const char* name : {"zeta", "Eta", "theta", "", "ETA2"}) ASSERT_EQ(ERROR_SUCCESS, set(key, name, REG_NONE, {}));
  EXPECT_EQ((std::vector<std::string>{"", "Eta", "ETA2", "theta", "zeta"}), value_names(key));
}

TEST_F(RegistryTest, EnumerationReportsShortBuffers) {
  HKEY key = create("Software\\Short");
  create("LongerName", key);
  char name[16];
  DWORD length = 10;  // "LongerName" needs 11 with its terminator
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr));
  length = 11;
  EXPECT_EQ(ERROR_SUCCESS, RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr));
  // The same variable went in as 11 and comes out as 10: the capacity counts the terminator, the
  // result does not.
  EXPECT_EQ(10u, length);
  EXPECT_STREQ("LongerName", name);

  // A value larger than the first buffer: the needed size comes back and a
  // second call with that size succeeds, as a copying loop relies on.
  const Bytes big(2000, 0x5A);
  ASSERT_EQ(ERROR_SUCCESS, set(key, "big", REG_BINARY, big));
  // Smaller than the 2000 bytes stored, so the first call has to fail and report the size needed.
  Bytes data(1024);
  DWORD size = static_cast<DWORD>(data.size());
  DWORD type = 0;
  char value_name[261];
  DWORD value_length = sizeof value_name;
  ASSERT_EQ(ERROR_MORE_DATA,
            RegEnumValueA(key, 0, value_name, &value_length, nullptr, &type, data.data(), &size));
  EXPECT_EQ(2000u, size);
  data.resize(size);
  // The first call may have changed the length, so it has to be the full capacity again before the
  // retry.
  value_length = sizeof value_name;
  ASSERT_EQ(ERROR_SUCCESS, RegEnumValueA(key, 0, value_name, &value_length, nullptr, &type, data.data(), &size));
  EXPECT_STREQ("big", value_name);
  EXPECT_EQ(3u, value_length);
  EXPECT_EQ(REG_BINARY, type);
  EXPECT_EQ(big, data);
  // "big" needs four bytes with its terminator. This call asks for no data, so the name alone
  // causes the error.
  value_length = 3;  // no room for the terminator
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueA(key, 0, value_name, &value_length, nullptr, nullptr, nullptr, nullptr));
  value_length = sizeof value_name;
  // The key holds a single value, so index 1 is already past the end.
  EXPECT_EQ(ERROR_NO_MORE_ITEMS,
            RegEnumValueA(key, 1, value_name, &value_length, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(RegistryTest, QueryInfoCountsSubKeysAndValues) {
  HKEY key = create("Software\\Info");
  create("a", key);
  create("abcdef", key);
  // A grandchild with a longer name than either child. It must affect neither the count of 2 nor
  // the longest length of 6.
  create("abcdef\\deeper_and_longer_name", key);
  ASSERT_EQ(ERROR_SUCCESS, set(key, "n", REG_BINARY, Bytes(300)));
  // Has the longer name but only 4 bytes of data, while "n" has 300. The two maxima therefore come
  // from different values and must be worked out separately.
  ASSERT_EQ(ERROR_SUCCESS, set(key, "longname", REG_DWORD, {1, 0, 0, 0}));
  // max_class starts at 9 so that the 0 expected below proves that the call filled it in.
  DWORD sub_keys = 0, max_sub_key = 0, values = 0, max_name = 0, max_data = 0, max_class = 9;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &sub_keys, &max_sub_key, &max_class,
                                            &values, &max_name, &max_data, nullptr, nullptr));
  EXPECT_EQ(2u, sub_keys);
  EXPECT_EQ(6u, max_sub_key);
  EXPECT_EQ(0u, max_class);
  EXPECT_EQ(2u, values);
  EXPECT_EQ(8u, max_name);
  EXPECT_EQ(300u, max_data);
}

TEST_F(RegistryTest, DeleteValue) {
  HKEY key = create("Software\\DeleteValue");
  ASSERT_EQ(ERROR_SUCCESS, set(key, "Window", REG_BINARY, Bytes(44)));
  // Deletion ignores case as well. The second attempt, with the original spelling, then finds
  // nothing.
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueA(key, "WINDOW"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueA(key, "Window"));
  EXPECT_TRUE(value_names(key).empty());
}

TEST_F(RegistryTest, DeleteKeyRefusesKeysWithSubKeys) {
  HKEY key = create("Software\\Tree\\Leaf");
  ASSERT_EQ(ERROR_SUCCESS, set(key, "v", REG_DWORD, {1, 0, 0, 0}));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tree"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tree\\LEAF"));  // values go with it
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tree\\Leaf"));
  // The same call that was refused above succeeds now that Leaf is gone.
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tree"));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegDeleteKeyA(HKEY_CURRENT_USER, nullptr));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(HKEY_CURRENT_USER, ""));  // the hive's root stays
  HKEY gone = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, open("Software\\Tree", KEY_READ, gone));
  HKEY software = nullptr;
  // Deleting the last key below Software must not remove Software too.
  ASSERT_EQ(ERROR_SUCCESS, open("Software", KEY_READ, software));
}

TEST_F(RegistryTest, AnEmptySubKeyDeletesTheHandlesOwnKey) {
  HKEY key = create("Software\\Self");
  // The path is relative to the handle, so "" means the very key the handle stands for. On a
  // predefined root the same call is refused, as the test above checks.
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(key, ""));
  HKEY gone = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, open("Software\\Self", KEY_READ, gone));
}

TEST_F(RegistryTest, ATreeIsDeletedByEnumeratingAndDeletingDepthFirst) {
  // In sorted order delete_tree removes Core first, then Settings, Marivane, Other and Displays,
  // and 9.0 itself last.
  create("Software\\ZAV\\Sorim\\9.0\\Displays\\Marivane\\Settings");
  create("Software\\ZAV\\Sorim\\9.0\\Displays\\Other");
  create("Software\\ZAV\\Sorim\\9.0\\Core");
  // A sibling of the deleted key: it must survive, which shows that the deletion stays below 9.0.
  HKEY keep = create("Software\\ZAV\\Sorim\\Keep");
  ASSERT_EQ(ERROR_SUCCESS, set(keep, "v", REG_DWORD, {1, 0, 0, 0}));

  EXPECT_EQ(ERROR_SUCCESS, delete_tree(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\9.0"));
  HKEY sorim = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, open("Software\\ZAV\\Sorim", KEY_READ, sorim));
  EXPECT_EQ(std::vector<std::string>{"Keep"}, sub_keys(sorim));
  // On the second run the key can no longer be opened, and delete_tree passes that code on.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, delete_tree(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\9.0"));
}

TEST_F(RegistryTest, AHandleOfADeletedKeyReportsKeyDeletedEvenAfterTheNameIsReused) {
  // The handle outlives the key on purpose and is closed in TearDown.
  HKEY key = create("Software\\Stale");
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Stale"));

  DWORD size = 0;
  char name[16];
  DWORD length = sizeof name;
  // Reading, writing, enumerating and creating a child must each report the deletion. The value
  // "v" never existed, so the check of the key comes before the lookup of the value.
  EXPECT_EQ(ERROR_KEY_DELETED, RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(ERROR_KEY_DELETED, set(key, "v", REG_DWORD, {1, 0, 0, 0}));
  EXPECT_EQ(ERROR_KEY_DELETED, RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr));
  HKEY child = nullptr;
  EXPECT_EQ(ERROR_KEY_DELETED,
            RegCreateKeyExA(key, "child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr));

  create("Software\\Stale");  // a new key of the same name is another key
  // The handle belongs to the key it was opened on, not to the path. Otherwise this write would
  // end up in the new key.
  EXPECT_EQ(ERROR_KEY_DELETED, set(key, "v", REG_DWORD, {1, 0, 0, 0}));
}

TEST_F(RegistryTest, HandlesAreCheckedAgainstTheirAccess) {
  HKEY made = create("Software\\Access");
  ASSERT_EQ(ERROR_SUCCESS, set(made, "v", REG_DWORD, {1, 0, 0, 0}));
  // Needed further down, where create is called for a child that already exists.
  create("Software\\Access\\Existing");

  HKEY query_only = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, open("Software\\Access", KEY_QUERY_VALUE, query_only));
  DWORD type = 0;
  Bytes data;
  EXPECT_EQ(ERROR_SUCCESS, query(query_only, "v", type, data));
  // Rights belong to the handle: the same key was written through the handle with full access just
  // above.
  EXPECT_EQ(ERROR_ACCESS_DENIED, set(query_only, "v", REG_DWORD, {2, 0, 0, 0}));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteValueA(query_only, "v"));
  char name[32];
  DWORD length = sizeof name;
  // Listing sub-keys is a right of its own, which KEY_QUERY_VALUE does not include.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegEnumKeyExA(query_only, 0, name, &length, nullptr, nullptr, nullptr, nullptr));
  HKEY child = nullptr;
  EXPECT_EQ(ERROR_ACCESS_DENIED,
            RegCreateKeyExA(query_only, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr));
  // Opening an existing child through create needs no right to create.
  EXPECT_EQ(ERROR_SUCCESS,
            RegCreateKeyExA(query_only, "existing", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr));
  // Opened by a direct call, so it has to be added here for TearDown to close it.
  opened_.push_back(child);

  HKEY set_only = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, open("Software\\Access", KEY_SET_VALUE, set_only));
  EXPECT_EQ(ERROR_SUCCESS, set(set_only, "v", REG_DWORD, {3, 0, 0, 0}));
  // The right to write does not include the right to read, not even for the value just written.
  EXPECT_EQ(ERROR_ACCESS_DENIED, query(set_only, "v", type, data));

  HKEY read = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, open("Software\\Access", KEY_READ, read));
  // KEY_READ covers both querying and enumerating, but not writing, as the next check shows.
  EXPECT_EQ(std::vector<std::string>{"Existing"}, sub_keys(read));
  EXPECT_EQ(ERROR_ACCESS_DENIED, set(read, "v", REG_DWORD, {4, 0, 0, 0}));
}

TEST_F(RegistryTest, TheViewFlagsAreAcceptedAndNameTheSameKeys) {
  // Created through the 32-bit view. Each view in the loop below, and no view flag at all, must
  // find this same key and value.
  HKEY key = create("Software\\ZAV\\Dravik\\2.0", HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS | KEY_WOW64_32KEY);
  ASSERT_EQ(ERROR_SUCCESS, set(key, "ZAV_DRAVIK2_PATH", REG_SZ, {'/', 'o', 'p', 't', 0}));
  for (REGSAM view : {REGSAM{0}, KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    HKEY seen = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, open("Software\\ZAV\\Dravik\\2.0", KEY_QUERY_VALUE | view, seen, HKEY_LOCAL_MACHINE));
    DWORD type = 0;
    Bytes data;
    EXPECT_EQ(ERROR_SUCCESS, query(seen, "ZAV_DRAVIK2_PATH", type, data)) << view;
    // The handle was opened with KEY_QUERY_VALUE plus a view flag, so writing must fail just as
    // without the flag.
    EXPECT_EQ(ERROR_ACCESS_DENIED, set(seen, "x", REG_DWORD, {0, 0, 0, 0})) << "the view flag grants nothing";
  }
}

TEST_F(RegistryTest, EachRootIsAHiveOfItsOwn) {
  HKEY user = create("Software\\ZAV\\Dravik\\2.0", HKEY_CURRENT_USER);
  ASSERT_EQ(ERROR_SUCCESS, set(user, "ZAV_DRAVIK2_DATA", REG_SZ, {'u', 0}));
  HKEY machine = nullptr;
  // The same path exists below the current user only, and must not show through in another root.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, open("Software\\ZAV\\Dravik\\2.0", KEY_READ, machine, HKEY_LOCAL_MACHINE));
  // Creates a key in each of the other three roots, so that all four hive files exist for the
  // check at the end.
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, HKEY_USERS}) create("Software\\Own", root);

  EXPECT_EQ(folder() + "/current_user.hive", Zav::platform::registry_hive_file(HKEY_CURRENT_USER));
  EXPECT_EQ(folder() + "/local_machine.hive", Zav::platform::registry_hive_file(HKEY_LOCAL_MACHINE));
  EXPECT_EQ(folder() + "/classes_root.hive", Zav::platform::registry_hive_file(HKEY_CLASSES_ROOT));
  EXPECT_EQ(folder() + "/users.hive", Zav::platform::registry_hive_file(HKEY_USERS));
  // Only predefined roots have a hive file. An ordinary key handle gives an empty string, even
  // though its key lives in such a file.
  EXPECT_EQ("", Zav::platform::registry_hive_file(user));
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_USERS}) {
    EXPECT_TRUE(std::filesystem::exists(Zav::platform::registry_hive_file(root)));
  }
}

TEST_F(RegistryTest, NamePartsLongerThan255CharactersAreRefused) {
  HKEY key = nullptr;
  const std::string longest = "Software\\" + std::string(255, 'k');
  const std::string too_long = "Software\\" + std::string(256, 'k');
  EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, longest.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &key, nullptr));
  // Must be saved now, because the refused calls below reuse the same variable.
  opened_.push_back(key);
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyExA(HKEY_CURRENT_USER, too_long.c_str(), 0, nullptr, 0,
                                                     KEY_ALL_ACCESS, nullptr, &key, nullptr));
  // Opening gives the same code as creating, not ERROR_FILE_NOT_FOUND: the length is checked
  // before the key is looked up.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegOpenKeyExA(HKEY_CURRENT_USER, too_long.c_str(), 0, KEY_READ, &key));
}

// A name's length is counted in characters as Windows counts them, UTF-16
// units, whatever bytes its ANSI text takes: 255 Cyrillic or CJK letters are a
// key name (stored, found, enumerated and read back from the hive file), as
// are 127 characters beyond U+FFFF and one letter more; one character more
// than that is refused in every script.
TEST_F(RegistryTest, NamesAreCountedInCharactersOfAnyScript) {
  struct Script {
    const char* what;
    const char* letter;  // UTF-8
    std::size_t units;   // its UTF-16 units
  };
  const Script scripts[] = {
      {"ascii", "k", 1},
      {"western", "\xC3\xA9", 1},          // e acute, one byte in Windows-1252
      {"cyrillic", "\xD0\x96", 1},         // Zhe, an escape of three bytes
      {"cjk", "\xE5\x9C\xB0", 1},          // an escape of four bytes
      {"astral", "\xF0\x9F\x98\x80", 2},  // U+1F600, five bytes, two units
  };
  HKEY software = create("Software");
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.what);
    std::string longest;
    // For the letter of two units 255 / 2 gives 127 letters, which is 254 units, and the "k" added
    // next brings it to 255. With one-unit letters the division leaves nothing over.
    for (std::size_t n = 0; n < 255 / script.units; ++n) longest += script.letter;
    if (255 % script.units != 0) longest += "k";
    // One letter more gives 256 units, or 257 for the letter that takes two.
    const std::string too_long = longest + script.letter;
    const std::string ansi = Zav::platform::Utf8ToAnsi(longest);
    // Checks the test's own input: if the conversion changed the number of characters, the limits
    // tested below would be the wrong ones.
    ASSERT_EQ(255u, Zav::platform::AnsiUtf16Length(ansi));

    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(software, ansi.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                             nullptr));
    opened_.push_back(key);
    // The same text also serves as value name, where 255 characters are far below the limit.
    ASSERT_EQ(ERROR_SUCCESS, set(key, ansi.c_str(), REG_DWORD, {7, 0, 0, 0}));
    HKEY again = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, open(("Software\\" + ansi).c_str(), KEY_READ, again));
    DWORD type = 0;
    Bytes data;
    EXPECT_EQ(ERROR_SUCCESS, query(again, ansi.c_str(), type, data));
    EXPECT_EQ((Bytes{7, 0, 0, 0}), data);
    const std::vector<std::string> names = sub_keys(software);
    // The ANSI bytes must come back unchanged, which also needs the buffer in sub_keys to hold the
    // longest of these names.
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), ansi)) << "enumerated as it was given";

    const std::string too_long_ansi = Zav::platform::Utf8ToAnsi(too_long);
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyExA(software, too_long_ansi.c_str(), 0, nullptr, 0,
                                                       KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // The variable key may be overwritten here because the good handle is already in opened_.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegOpenKeyExA(software, too_long_ansi.c_str(), 0, KEY_READ, &key));
  }
  // The file holds them all and reads back as a valid hive.
  const std::vector<char> bytes = read_file(Zav::platform::registry_hive_file(HKEY_CURRENT_USER));
  std::string why;
  const auto parsed = Zav::platform::parse_registry_tree(
      std::span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), &why);
  // Parses the file directly instead of asking the registry calls, so the names are checked as
  // they were stored.
  ASSERT_TRUE(parsed) << why;
  // Exactly one child per script: the names that were refused must have left nothing behind. The
  // lookup uses capitals although the key was created as Software.
  EXPECT_EQ(std::size(scripts), parsed->children("SOFTWARE").size());

  // Value names the same way, at their limit of 16383.
  std::string longest_value;
  // Each letter takes three bytes in UTF-8 but one UTF-16 unit. The name therefore has 49149 bytes
  // of UTF-8 and still just meets the limit of 16383.
  for (int n = 0; n < 16383; ++n) longest_value += "\xE5\x9C\xB0";
  EXPECT_EQ(ERROR_SUCCESS, set(software, Zav::platform::Utf8ToAnsi(longest_value).c_str(), REG_DWORD, {1, 0, 0, 0}));
  EXPECT_EQ(ERROR_INVALID_PARAMETER,
            set(software, Zav::platform::Utf8ToAnsi(longest_value + "k").c_str(), REG_DWORD, {1, 0, 0, 0}));
}

TEST_F(RegistryTest, AnUnwritableFolderFailsCreateButNotOpen) {
  HKEY key = create("Software\\ReadOnly");
  // Stored while the folder is still usable, so that the old handle has something to read at the
  // end.
  ASSERT_EQ(ERROR_SUCCESS, set(key, "v", REG_DWORD, {5, 0, 0, 0}));
  // A folder below a plain file can never be made, whatever the user's rights.
  const std::string blocker = folder() + "/blocker";
  { std::ofstream(blocker) << "x"; }
  ::setenv(Zav::platform::kRegistryFolderVariable, (blocker + "/registry").c_str(), 1);
  HKEY refused = nullptr;
  // Only some failure is required; the test does not fix which code.
  EXPECT_NE(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &refused, nullptr));
  EXPECT_EQ(nullptr, refused);
  // For a caller that only reads, a folder that does not exist looks the same as a missing key.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\New", 0, KEY_READ, &refused));
  // The handle opened before keeps its hive.
  DWORD type = 0;
  Bytes data;
  // The handle still reads the value although the variable now names another folder, so changing
  // it affects later opens but not handles that exist already.
  EXPECT_EQ(ERROR_SUCCESS, query(key, "v", type, data));
}

// One setting of the environment and the folder it must lead to. Null and "" are different inputs
// here: null removes the variable, "" sets it to nothing.
struct FolderCase {
  const char* what;
  const char* registry_dir;  // null: unset
  const char* config_home;   // null: unset
  const char* expected;
};

// Manages the environment itself and does not use RegistryFolderTest, because the choice of the
// folder is the thing under test.
class RegistryFolderChoice : public ::testing::TestWithParam<FolderCase> {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // Copied into a string, since the pointer from getenv may become invalid once the variable
      // is changed. An unset variable is kept apart from an empty one, so TearDown can restore
      // either.
      saved_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    // Pairs names and saved values by index, so saved_ must be filled in the order of kNames.
    for (std::size_t i = 0; i < std::size(kNames); ++i) put(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  static void put(const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }

  static constexpr const char* kNames[] = {"ZAV_REGISTRY_DIR", "XDG_CONFIG_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_P(RegistryFolderChoice, FollowsTheEnvironmentAtEachUse) {
  const FolderCase& c = GetParam();
  put("ZAV_REGISTRY_DIR", c.registry_dir);
  put("XDG_CONFIG_HOME", c.config_home);
  // Fixed for all cases, so the results do not depend on the user who runs the tests.
  put("HOME", "/home/surveyor");
  // The cases can run one after another in a single process, so a folder remembered from an
  // earlier call would fail here.
  EXPECT_EQ(c.expected, Zav::platform::registry_folder());
  EXPECT_EQ(std::string(c.expected) + "/local_machine.hive", Zav::platform::registry_hive_file(HKEY_LOCAL_MACHINE));
}

// The program's own variable wins and is used as it stands. XDG_CONFIG_HOME gets "/zav-registry"
// appended and counts only as an absolute path: "cfg" is skipped and the choice falls to HOME with
// "/.config/zav-registry".
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryFolderChoice,
    ::testing::Values(FolderCase{"own_variable_first", "/tmp/reg", "/cfg", "/tmp/reg"},
                      FolderCase{"config_home", nullptr, "/cfg", "/cfg/zav-registry"},
                      FolderCase{"empty_own_variable_is_unset", "", "/cfg", "/cfg/zav-registry"},
                      FolderCase{"relative_config_home_is_ignored", nullptr, "cfg",
                                 "/home/surveyor/.config/zav-registry"},
                      FolderCase{"home", nullptr, nullptr, "/home/surveyor/.config/zav-registry"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace

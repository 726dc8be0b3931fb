// Deleting and copying whole key trees on a registry of the test's own.
#include "foundation/settings/registry_key_tree.h"

#include "tests/foundation/settings/registry_settings_fixture.h"

#include <string>
#include <vector>

namespace {

// Builds small key trees in the registry the base fixture gives each test, runs DeleteKeyTree or
// CopyKeyTree on them, and checks both the returned code and what is left in the hive. Trees are
// laid out by path with MakeKey, Put and PutString; handles come from Open where a call needs one,
// and the test that opened a handle closes it. Results are read back by path through KeyExists,
// Raw and Children, independently of those handles. Write protection on the machine root is
// switched on only around the call that must fail, and the base TearDown lifts it again if a test
// ends early.
class RegistryKeyTreeTest : public zav_test::RegistrySettingsTest {
 protected:
  // A failed open is recorded with its path but does not end the test, so the caller may go on
  // with a null handle.
  static HKEY Open(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key)) << path;
    return key;
  }

  // Gives the names of the direct sub-keys only, in enumeration order. A missing key and a key
  // without sub-keys both give an empty list, so use KeyExists to tell them apart.
  static std::vector<std::string> Children(HKEY root, const std::string& path) {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
      char name[256];
      // The call overwrites the length with that of the name it found, so it must be set back to
      // the full buffer size on each pass; otherwise a longer name after a short one would fail
      // and end the list early.
      DWORD length = sizeof(name);
      if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name);
    }
    RegCloseKey(key);
    return names;
  }
};

}  // namespace

// A has two branches of different depth and a value on the way, so the deletion has to work down
// to C before A itself can go. Keep is a sibling and must survive.
TEST_F(RegistryKeyTreeTest, DeleteKeyTreeRemovesEverythingBelow) {
  MakeKey(HKEY_CURRENT_USER, "Software\\T\\A\\B\\C");
  MakeKey(HKEY_CURRENT_USER, "Software\\T\\A\\D");
  PutString(HKEY_CURRENT_USER, "Software\\T\\A\\B", "v", "x");
  MakeKey(HKEY_CURRENT_USER, "Software\\T\\Keep");
  EXPECT_EQ(ERROR_SUCCESS, DeleteKeyTree(HKEY_CURRENT_USER, "Software\\T\\A"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\T\\A"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\T\\Keep"));

  // Below an opened key, and a leaf.
  HKEY t = Open(HKEY_CURRENT_USER, "Software\\T");
  EXPECT_EQ(ERROR_SUCCESS, DeleteKeyTree(t, "Keep"));
  RegCloseKey(t);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\T\\Keep"));
}

TEST_F(RegistryKeyTreeTest, DeleteKeyTreeErrors) {
  MakeKey(HKEY_CURRENT_USER, "Software\\T");
  // An empty or null path names no key below the root and is refused with ERROR_BADKEY; the key
  // made above must still be there afterwards.
  EXPECT_EQ(ERROR_BADKEY, DeleteKeyTree(HKEY_CURRENT_USER, ""));
  EXPECT_EQ(ERROR_BADKEY, DeleteKeyTree(HKEY_CURRENT_USER, nullptr));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\T"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, DeleteKeyTree(HKEY_CURRENT_USER, "Software\\Missing"));

  MakeKey(HKEY_LOCAL_MACHINE, "Software\\T\\Child");
  // Protection goes on only after the keys exist, since making them writes to the same root.
  Zav::platform::set_registry_root_write_protected(HKEY_LOCAL_MACHINE, true);
  EXPECT_EQ(ERROR_ACCESS_DENIED, DeleteKeyTree(HKEY_LOCAL_MACHINE, "Software\\T"));
  Zav::platform::set_registry_root_write_protected(HKEY_LOCAL_MACHINE, false);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\T\\Child"));
}

TEST_F(RegistryKeyTreeTest, CopyKeyTreeCopiesValuesAndSubKeys) {
  const DWORD number = 42;
  Put(HKEY_CURRENT_USER, "Software\\Src", "number", REG_DWORD, &number, 4);
  PutString(HKEY_CURRENT_USER, "Software\\Src\\Sub", "text", "hello");
  PutString(HKEY_CURRENT_USER, "Software\\Src\\Sub\\Deeper", "text", "deep");
  const std::vector<BYTE> big(5000, 0x5A);  // larger than the first 1024-byte buffer
  Put(HKEY_CURRENT_USER, "Software\\Src", "big", REG_BINARY, big.data(), static_cast<DWORD>(big.size()));
  Put(HKEY_CURRENT_USER, "Software\\Src", "empty", REG_BINARY, nullptr, 0);

  HKEY source = Open(HKEY_CURRENT_USER, "Software\\Src");
  HKEY parent = Open(HKEY_CURRENT_USER, "Software");
  // The copy leaves both handles open: they are still the caller's to close.
  EXPECT_EQ(ERROR_SUCCESS, CopyKeyTree(source, parent, "Dst"));
  RegCloseKey(source);
  RegCloseKey(parent);

  const auto copied_number = Raw(HKEY_CURRENT_USER, "Software\\Dst", "number");
  ASSERT_TRUE(copied_number);
  EXPECT_EQ(REG_DWORD, copied_number->type);
  // 42 as a little-endian DWORD: the low byte comes first, then three zeros.
  EXPECT_EQ((std::vector<BYTE>{42, 0, 0, 0}), copied_number->bytes);
  const auto copied_big = Raw(HKEY_CURRENT_USER, "Software\\Dst", "big");
  ASSERT_TRUE(copied_big);
  EXPECT_EQ(big, copied_big->bytes);
  const auto copied_empty = Raw(HKEY_CURRENT_USER, "Software\\Dst", "empty");
  ASSERT_TRUE(copied_empty);
  EXPECT_TRUE(copied_empty->bytes.empty());
  const auto deep = Raw(HKEY_CURRENT_USER, "Software\\Dst\\Sub\\Deeper", "text");
  ASSERT_TRUE(deep);
  EXPECT_EQ(REG_SZ, deep->type);
  // Five bytes for four letters, because PutString stores the terminating null and the copy must
  // keep it.
  EXPECT_EQ(std::string("deep", 5), std::string(deep->bytes.begin(), deep->bytes.end()));
  // The source is unchanged.
  EXPECT_EQ((std::vector<std::string>{"Sub"}), Children(HKEY_CURRENT_USER, "Software\\Src"));
}

TEST_F(RegistryKeyTreeTest, CopyIntoItsOwnNewChildDoesNotRecurse) {
  PutString(HKEY_CURRENT_USER, "Software\\Src", "v", "1");
  PutString(HKEY_CURRENT_USER, "Software\\Src\\A", "w", "2");
  HKEY source = Open(HKEY_CURRENT_USER, "Software\\Src");
  // The destination is created inside the key being enumerated. If the copy did not skip it, it
  // would meet Copy as a sub-key of Src and nest a Copy inside Copy; the children of Copy must
  // therefore be A alone.
  EXPECT_EQ(ERROR_SUCCESS, CopyKeyTree(source, source, "Copy"));
  RegCloseKey(source);
  EXPECT_EQ((std::vector<std::string>{"A", "Copy"}), Children(HKEY_CURRENT_USER, "Software\\Src"));
  EXPECT_EQ((std::vector<std::string>{"A"}), Children(HKEY_CURRENT_USER, "Software\\Src\\Copy"));
  EXPECT_TRUE(Raw(HKEY_CURRENT_USER, "Software\\Src\\Copy", "v"));
  EXPECT_TRUE(Raw(HKEY_CURRENT_USER, "Software\\Src\\Copy\\A", "w"));

  // Skipped ignoring case.
  source = Open(HKEY_CURRENT_USER, "Software\\Src");
  // Registry key names ignore case, so COPY opens the existing Copy key. Comparing names with case
  // would miss the match and leave a Copy below itself.
  EXPECT_EQ(ERROR_SUCCESS, CopyKeyTree(source, source, "COPY"));
  RegCloseKey(source);
  EXPECT_EQ((std::vector<std::string>{"A"}), Children(HKEY_CURRENT_USER, "Software\\Src\\Copy"));
}

TEST_F(RegistryKeyTreeTest, CopyKeyTreeFailures) {
  PutString(HKEY_CURRENT_USER, "Software\\Src", "v", "1");
  HKEY source = Open(HKEY_CURRENT_USER, "Software\\Src");

  // The destination cannot be created: the create's code.
  MakeKey(HKEY_LOCAL_MACHINE, "Software");
  Zav::platform::set_registry_root_write_protected(HKEY_LOCAL_MACHINE, true);
  EXPECT_EQ(ERROR_ACCESS_DENIED, CopyKeyTree(source, HKEY_LOCAL_MACHINE, "Software\\Dst"));
  Zav::platform::set_registry_root_write_protected(HKEY_LOCAL_MACHINE, false);

  // A value name longer than the 260-character name buffer: 234 after three tries.
  const std::string long_name(300, 'n');
  PutString(HKEY_CURRENT_USER, "Software\\Src", long_name, "x");
  HKEY parent = Open(HKEY_CURRENT_USER, "Software");
  // Value names are enumerated into a fixed buffer, so 300 characters can never fit, and the copy
  // ends with that code rather than leaving the value out in silence.
  EXPECT_EQ(ERROR_MORE_DATA, CopyKeyTree(source, parent, "Dst"));
  RegCloseKey(parent);
  RegCloseKey(source);

  // A source handle that is not open: the enumeration's code.
  parent = Open(HKEY_CURRENT_USER, "Software");
  EXPECT_EQ(ERROR_INVALID_HANDLE, CopyKeyTree(reinterpret_cast<HKEY>(std::uintptr_t{0x7FFFFFF0}), parent, "Other"));
  RegCloseKey(parent);
}

// The write-protection switch: a protected root's hive serves reading and
// refuses every request for write access; other roots are untouched.
#include "platform/win32/registry_write_protection.h"

#include "tests/platform/win32/registry_test_folder.h"

namespace {

// Checks that write protection can be switched on and off for one registry root while its hive is
// in use. The test first stores a key under HKEY_LOCAL_MACHINE, then protects that root and tries
// a table of access masks through both the open and the create call. Clearing the switch in
// TearDown, before the base class removes the folder, keeps it from leaking into a later test.
class RegistryWriteProtectionTest : public zav_test::RegistryFolderTest {
 protected:
  void TearDown() override {
    Zav::platform::set_registry_root_write_protected(HKEY_LOCAL_MACHINE, false);
    RegistryFolderTest::TearDown();
  }
};

}  // namespace

TEST_F(RegistryWriteProtectionTest, ProtectedRootReadsButRefusesWriteAccess) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Test", 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &key, nullptr));
  const DWORD value = 7;
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4));
  RegCloseKey(key);

  // The key has to exist by now, since the read cases below expect both calls to succeed on it.
  Zav::platform::set_registry_root_write_protected(HKEY_LOCAL_MACHINE, true);
  struct Case {
    REGSAM access;
    bool refused;
  };
  // One write right is enough for refusal: KEY_READ | KEY_WRITE fails although KEY_READ alone
  // passes, and DELETE counts as a write right.
  const Case cases[] = {
      {KEY_READ, false},        {KEY_QUERY_VALUE, false},        {KEY_READ | KEY_WOW64_32KEY, false},
      {KEY_READ | KEY_WRITE, true}, {KEY_SET_VALUE, true},       {KEY_ALL_ACCESS, true},
      {DELETE | KEY_ENUMERATE_SUB_KEYS, true},
  };
  for (const Case& c : cases) {
    const LONG expected = c.refused ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
    key = nullptr;
    EXPECT_EQ(expected, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Test", 0, c.access, &key)) << c.access;
    // A refused call is expected to leave the handle null, so only successful opens are closed.
    if (key) RegCloseKey(key);
    key = nullptr;
    EXPECT_EQ(expected, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Test", 0, nullptr, 0, c.access, nullptr, &key,
                                        nullptr))
        << c.access;
    if (key) RegCloseKey(key);
  }

  // The current user's hive is another file and stays writable.
  key = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Test", 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &key, nullptr));
  RegCloseKey(key);

  Zav::platform::set_registry_root_write_protected(HKEY_LOCAL_MACHINE, false);
  key = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Test", 0, KEY_ALL_ACCESS, &key));
  RegCloseKey(key);
}

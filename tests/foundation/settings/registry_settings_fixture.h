// Shared by the registry-store tests: a registry of the test's own (through
// the platform's registry test folder) and direct looks at the raw hive, so
// the tests see exactly what the store wrote.
#pragma once

#include "platform/win32/registry.h"
#include "platform/win32/registry_write_protection.h"
#include "tests/platform/win32/registry_test_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace zav_test {

struct RawValue {
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

class RegistrySettingsTest : public RegistryFolderTest {
 protected:
  void TearDown() override {
    Zav::platform::set_registry_root_write_protected(HKEY_LOCAL_MACHINE, false);
    RegistryFolderTest::TearDown();
  }

  // The value as the hive holds it; none when the key or value is missing.
  static std::optional<RawValue> Raw(HKEY root, const std::string& path, const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
    RawValue value;
    DWORD size = 0;
    LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &value.type, nullptr, &size);
    if (rc == ERROR_SUCCESS) {
      value.bytes.resize(size);
      rc = RegQueryValueExA(key, name.c_str(), nullptr, &value.type, value.bytes.data(), &size);
    }
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return std::nullopt;
    return value;
  }

  static bool KeyExists(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

  // Creates root\path (and the keys on the way) and stores a value there.
  static void Put(HKEY root, const std::string& path, const std::string& name, DWORD type, const void* data,
                  DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size));
    RegCloseKey(key);
  }

  static void PutString(HKEY root, const std::string& path, const std::string& name, const std::string& text) {
    Put(root, path, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }

  static void MakeKey(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegCloseKey(key);
  }
};

}  // namespace zav_test

// Key-tree deletion (children first, always re-enumerating index 0, since
// each deletion shifts the rest) and key-tree copying (values, then
// sub-keys, each copied by the same function one level down).
#include "foundation/settings/registry_key_tree.h"
#include "foundation/settings/registry_key_closer.h"
#include "platform/win32/registry_tree.h"

#include <vector>

namespace {

// A key name of the registry's longest (255 characters) in its ANSI form,
// and the zero: names of letters the code page lacks take several bytes each.
constexpr DWORD kKeyNameCapacity = Zav::platform::kMaxRegistryKeyNameBytes + 1;
constexpr DWORD kValueNameCapacity = 261;
constexpr DWORD kFirstDataCapacity = 1024;
constexpr int kDataTries = 3;

// Copies every value of source into destination.
LONG CopyValues(HKEY source, HKEY destination) {
  for (DWORD index = 0;; ++index) {
    char name[kValueNameCapacity];
    DWORD type = 0;
    std::vector<BYTE> data(kFirstDataCapacity);
    LONG rc = ERROR_MORE_DATA;
    DWORD size = 0;
    for (int attempt = 0; attempt < kDataTries && rc == ERROR_MORE_DATA; ++attempt) {
      DWORD name_length = kValueNameCapacity;
      size = static_cast<DWORD>(data.size());
      rc = RegEnumValueA(source, index, name, &name_length, nullptr, &type, data.data(), &size);
      // Too small for the data: the registry said how much it needs.
      if (rc == ERROR_MORE_DATA && size > data.size()) data.resize(size);
    }
    if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (rc != ERROR_SUCCESS) return rc;
    rc = RegSetValueExA(destination, name, 0, type, data.data(), size);
    if (rc != ERROR_SUCCESS) return rc;
  }
}

}  // namespace

LONG DeleteKeyTree(HKEY root, const char* subKey) {
  if (subKey == nullptr || *subKey == '\0') return ERROR_BADKEY;
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExA(root, subKey, 0, DELETE | KEY_ENUMERATE_SUB_KEYS, &key);
  if (rc != ERROR_SUCCESS) return rc;
  RegistryKeyCloser closer(key);
  for (;;) {
    char child[kKeyNameCapacity];
    DWORD length = kKeyNameCapacity;
    rc = RegEnumKeyExA(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return rc;
    rc = DeleteKeyTree(key, child);
    if (rc != ERROR_SUCCESS) return rc;
  }
  return RegDeleteKeyA(root, subKey);
}

LONG CopyKeyTree(HKEY source, HKEY destinationParent, const CString& name) {
  HKEY destination = nullptr;
  LONG rc = RegCreateKeyExA(destinationParent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &destination, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  RegistryKeyCloser closer(destination);

  rc = CopyValues(source, destination);
  if (rc != ERROR_SUCCESS) return rc;

  for (DWORD index = 0;; ++index) {
    char child[kKeyNameCapacity];
    DWORD length = kKeyNameCapacity;
    rc = RegEnumKeyExA(source, index, child, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (rc != ERROR_SUCCESS) return rc;
    // Copying a key into its own child must not copy that child again.
    if (source == destinationParent && name.CompareNoCase(child) == 0) continue;
    HKEY child_key = nullptr;
    rc = RegOpenKeyExA(source, child, 0, KEY_ALL_ACCESS, &child_key);
    if (rc != ERROR_SUCCESS) return rc;
    RegistryKeyCloser child_closer(child_key);
    rc = CopyKeyTree(child_key, destination, child);
    if (rc != ERROR_SUCCESS) return rc;
  }
}

// Whole-key operations of the registry settings store, each a few registry
// calls on the key paths of registry_key_path.h, with the key trees of
// registry_key_tree.h doing the recursive work.
#include "foundation/settings/registry_settings_utilities.h"
#include "foundation/settings/registry_key_closer.h"

#include "foundation/settings/dotted_version.h"
#include "foundation/settings/registry_key_path.h"
#include "foundation/settings/registry_key_tree.h"
#include "foundation/settings/registry_string_value.h"
#include "foundation/settings/registry_view_flag.h"
#include "platform/mfc/exception.h"

#include <boost/algorithm/string/predicate.hpp>

#include <new>
#include <stdexcept>

namespace {

// Opens registry keys by path and then deletes, copies, reads or enumerates what lies below them.
// Functions taking application, section, product and area turn these into a path with
// BuildKeyPath, and work under HKEY_CURRENT_USER. Opening goes through OpenKey, which reduces a
// failure to a null handle, and a RegistryKeyCloser in the calling function then holds the handle.
// The core-folder functions instead build a short-lived CZAVRegistry store for each access and
// combine several such accesses by root and registry view. No state is kept between calls.
constexpr int kCoreProduct = 9;
constexpr int kCoreArea = 0;
using Zav::settings_detail::kView32Flag;
const char kCoreDataValue[] = "ZAV_DRAVIK2_DATA";
const char kCoreProgramValue[] = "ZAV_DRAVIK2_PATH";
constexpr int kInstallProduct = 10;
const char kInstallRecordsProduct[] = "Survey manager";
const char kInstallDirValue[] = "InstallDir";
// A registry key name has at most 255 characters, so 256 leaves room for the terminating zero.
constexpr DWORD kVersionNameCapacity = 256;


// The error code is dropped, so callers cannot tell a missing key from a refused one. The caller
// owns the returned handle and has to close it.
HKEY OpenKey(HKEY root, const char* path, REGSAM access) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, access, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

bool ReadCoreFolder(const char* value, HKEY root, int flags, CString& folder) {
  CZAVRegistry store(kCoreProduct, kCoreArea, root, flags);
  return store.ReadString(value, folder);
}

// One write of a core-library folder; a failure of any kind counts as not
// written.
bool WriteCoreFolder(const char* value, HKEY root, const CString& folder) {
  // The try block covers both building the store and writing, so a failure under
  // HKEY_LOCAL_MACHINE cannot keep SetCoreFolder from going on to the user's write. MFC exceptions
  // arrive as pointers and must be released with Delete.
  try {
    CZAVRegistry store(kCoreProduct, kCoreArea, root, 0);
    return store.WriteString(value, folder);
  } catch (CException* error) {
    error->Delete();
  } catch (const std::exception&) {
  }
  return false;
}

bool SetCoreFolder(const char* value, const CString& folder) {
  // Both writes run as separate statements; joined directly with ||, a successful machine write
  // would skip the user's.
  const bool machine = WriteCoreFolder(value, HKEY_LOCAL_MACHINE, folder);
  const bool user = WriteCoreFolder(value, HKEY_CURRENT_USER, folder);
  return machine || user;
}

}  // namespace

bool CopySettings(CZAVRegistry& source, CZAVRegistry& destination, const CString& name) {
  const CString source_path = source.GetSectionPath();
  const CString destination_path = destination.GetSectionPath();
  // Equal paths must be answered before the keys are opened. The two opens below give different
  // handles, so CopyKeyTree's skipping of the child being copied into, which depends on equal
  // handles, would not apply.
  if (source_path == destination_path) return name.IsEmpty();
  HKEY source_key = OpenKey(HKEY_CURRENT_USER, source_path, KEY_READ);
  RegistryKeyCloser source_closer(source_key);
  HKEY destination_key = OpenKey(HKEY_CURRENT_USER, destination_path, KEY_ALL_ACCESS);
  RegistryKeyCloser destination_closer(destination_key);
  if (source_key == nullptr || destination_key == nullptr) return false;
  return CopyKeyTree(source_key, destination_key, name) == ERROR_SUCCESS;
}

void DeleteSettings(const char* application, int product, int area) {
  DeleteKeyTree(HKEY_CURRENT_USER, BuildKeyPath(application, nullptr, product, area));
}

void DeleteSettingsSection(const char* application, CString section, int product, int area) {
  DeleteKeyTree(HKEY_CURRENT_USER, BuildKeyPath(application, section, product, area));
}

// The leading :: selects the free function; without it the name would find this member again and
// recurse without end.
void CZAVRegistry::DeleteSettingsSection(const char* application, CString section, int product, int area) {
  ::DeleteSettingsSection(application, section, product, area);
}

bool DeleteSettingsValue(const char* application, CString section, const CString& valueName, int product, int area) {
  HKEY key = OpenKey(HKEY_CURRENT_USER, BuildKeyPath(application, section, product, area), DELETE | KEY_SET_VALUE);
  if (key == nullptr) return false;
  RegistryKeyCloser closer(key);
  return RegDeleteValueA(key, valueName) == ERROR_SUCCESS;
}

bool SettingsKeyExists(const char* application, int product, int area) {
  // A key that exists but refuses KEY_QUERY_VALUE counts as absent here.
  HKEY key = OpenKey(HKEY_CURRENT_USER, BuildKeyPath(application, nullptr, product, area), KEY_QUERY_VALUE);
  RegistryKeyCloser closer(key);
  return key != nullptr;
}

bool ReadRegistryString(HKEY root, const CString& subKey, const CString& valueName, CString& out) {
  HKEY key = OpenKey(root, subKey, KEY_QUERY_VALUE);
  if (key == nullptr) return false;
  RegistryKeyCloser closer(key);
  return Zav::settings::QueryStringValue(key, valueName, out) == ERROR_SUCCESS;
}

bool ReadRegistryDword(HKEY root, const CString& subKey, const CString& valueName, DWORD& out) {
  HKEY key = OpenKey(root, subKey, KEY_QUERY_VALUE);
  if (key == nullptr) return false;
  RegistryKeyCloser closer(key);
  // On input, size is the room in out, 4 bytes, so a longer value fails instead of overrunning it.
  // The registry type is not requested and therefore plays no part in the result.
  DWORD size = sizeof(out);
  return RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&out), &size) == ERROR_SUCCESS;
}

void MigrateSettings(int product) {
  constexpr int kOldProduct = 1;  // the suite's version 7.0
  constexpr int kNewProduct = 2;  // version 8.0
  if (product != kNewProduct) return;
  // Existing 8.0 settings win: once that key is there, later calls return here and leave it
  // untouched.
  if (SettingsKeyExists(nullptr, kNewProduct, 0) || !SettingsKeyExists(nullptr, kOldProduct, 0)) return;
  HKEY source = OpenKey(HKEY_CURRENT_USER, BuildKeyPath(nullptr, nullptr, kOldProduct, 0), KEY_READ);
  RegistryKeyCloser source_closer(source);
  // The copy needs the parent of both versions, because CopyKeyTree creates its target as a named
  // child. With Software\ZAV\Sorim as the parent, the name "8.0" gives Software\ZAV\Sorim\8.0 next
  // to 7.0.
  const CString parent_path = CString("Software\\ZAV") + Zav::settings::ProductKeyLevel(kOldProduct);
  HKEY parent = OpenKey(HKEY_CURRENT_USER, parent_path, KEY_ALL_ACCESS);
  RegistryKeyCloser parent_closer(parent);
  if (source == nullptr || parent == nullptr) return;
  CopyKeyTree(source, parent, "8.0");
}

bool GetMachineCoreDataFolder(CString& folder) {
  return ReadCoreFolder(kCoreDataValue, HKEY_LOCAL_MACHINE, 0, folder);
}

// The || chain stops at the first successful read, so a user's value hides the machine's.
bool GetCoreDataFolder(CString& folder) {
  return ReadCoreFolder(kCoreDataValue, HKEY_CURRENT_USER, 0, folder) ||
         ReadCoreFolder(kCoreDataValue, HKEY_LOCAL_MACHINE, 0, folder);
}

bool SetCoreDataFolder(const CString& folder) { return SetCoreFolder(kCoreDataValue, folder); }

bool GetCoreProgramFolder(CString& folder) {
  return ReadCoreFolder(kCoreProgramValue, HKEY_CURRENT_USER, 0, folder) ||
         ReadCoreFolder(kCoreProgramValue, HKEY_LOCAL_MACHINE, 0, folder) ||
         ReadCoreFolder(kCoreProgramValue, HKEY_LOCAL_MACHINE, kView32Flag, folder);
}

bool SetCoreProgramFolder(const CString& folder) { return SetCoreFolder(kCoreProgramValue, folder); }

std::string GetInstallFolder(const int& product, std::string lowest, std::string bound) {
  if (product != kInstallProduct) {
    throw std::runtime_error("This function is not yet implemented for the passed product");
  }
  CString records_path;
  records_path.Format("SOFTWARE\\ZAV\\%s", kInstallRecordsProduct);
  HKEY records = OpenKey(HKEY_LOCAL_MACHINE, records_path, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS);
  if (records == nullptr) return std::string();
  RegistryKeyCloser closer(records);

  // best is both the lower limit and the greatest version found so far. With lowest 2.0, bound 3.0
  // and sub-keys 1.5, 2.4, 3.0 and 2.1, 1.5 is too low, 2.4 becomes best, 3.0 is not below the
  // bound, and 2.1 is now below best, so 2.4 remains.
  DottedVersion best(std::move(lowest));
  const DottedVersion upper(std::move(bound));
  // Sub-keys come in no guaranteed order, so the loop goes through them all and cannot stop at the
  // first match.
  for (DWORD index = 0;; ++index) {
    char name[kVersionNameCapacity];
    // Must be set afresh on each pass: the call takes the buffer's capacity here and overwrites it
    // with the length of the name found.
    DWORD length = kVersionNameCapacity;
    const LONG rc = RegEnumKeyExA(records, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) break;  // no more sub-keys, or the key went away
    DottedVersion candidate(name);
    // An empty best means there is no lower limit yet, so the first sub-key below the bound is
    // accepted and becomes the limit for the rest.
    const bool at_or_above = best.Text().empty() || boost::algorithm::iequals(candidate.Text(), best.Text()) ||
                             !candidate.IsLessThan(best.Text());
    const bool below_bound = upper.Text().empty() || candidate.IsLessThan(upper.Text());
    if (at_or_above && below_bound) best = candidate;
  }
  // Reached with an empty text when lowest was empty and no sub-key qualified. Otherwise best may
  // still be lowest itself, not seen among the sub-keys, and the open below decides whether it
  // exists.
  if (best.Text().empty()) return std::string();

  HKEY version = OpenKey(records, best.Text().c_str(), KEY_QUERY_VALUE);
  if (version == nullptr) return std::string();
  RegistryKeyCloser version_closer(version);
  CString folder;
  if (Zav::settings::QueryStringValue(version, kInstallDirValue, folder) != ERROR_SUCCESS) return std::string();
  // The text stays in the ANSI code page in which the registry call delivered it; it is not
  // converted to UTF-8.
  return std::string(folder.GetString());
}

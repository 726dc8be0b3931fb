// The Win32 registry calls over the file-backed hives: handles, the
// predefined roots, sub-key paths, access checks and the Windows rules for
// buffer sizes. Each call works on the hive's newest state under its lock.
#include "platform/win32/registry.h"

#include "platform/win32/code_page.h"
#include "platform/win32/registry_hive.h"
#include "platform/win32/registry_hive_format.h"
#include "platform/win32/registry_tree.h"
#include "platform/win32/registry_write_protection.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using Zav::platform::RegistryHive;
using Zav::platform::RegistryKey;
using Zav::platform::RegistryTree;
using Zav::platform::RegistryValue;

// Calls that work on a key turn the HKEY into an OpenKey, built afresh for a predefined root or
// copied out of the handle table, and then run a lambda on the hive's tree through read() or
// write(). The lambda looks the key up again by path and id, because it may have been deleted
// since the handle was opened. A write lambda sets changed only once it has altered the tree. Two
// things outlive a call, the handle table and the map of hives by file path, each behind its own
// mutex.
constexpr REGSAM kViewFlags = KEY_WOW64_32KEY | KEY_WOW64_64KEY;
// All bits are set, so each test of the form access & KEY_... passes on a predefined root.
constexpr REGSAM kEveryRight = ~REGSAM{0};

// What a handle refers to: a key of a hive, known by its path and by its id,
// which tells a deleted key from a new key of the same name.
struct OpenKey {
  // Fixed when the handle is opened, so the handle stays with this hive even if registry_folder()
  // later gives another folder.
  std::shared_ptr<RegistryHive> hive;
  // Folded, so that different spellings of a path find the same key. Empty means the root of the
  // hive.
  std::string folded_path;
  std::uint64_t id = 0;
  REGSAM access = 0;
};

struct PredefinedRoot {
  HKEY handle;
  const char* file_name;
};

// Returns null for a handle that is not predefined, which is how callers tell the two kinds of
// handle apart.
const PredefinedRoot* find_root(HKEY key) {
  static const PredefinedRoot kRoots[] = {
      {HKEY_CLASSES_ROOT, "classes_root.hive"},
      {HKEY_CURRENT_USER, "current_user.hive"},
      {HKEY_LOCAL_MACHINE, "local_machine.hive"},
      {HKEY_USERS, "users.hive"},
  };
  for (const PredefinedRoot& root : kRoots) {
    if (root.handle == key) return &root;
  }
  return nullptr;
}

// One RegistryHive per hive file for the whole process, so every handle on
// a file shares one copy in memory and one lock.
std::shared_ptr<RegistryHive> hive_for_file(const std::string& file_path) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<RegistryHive>> hives;
  std::lock_guard guard(mutex);
  // operator[] adds a null entry for a path not seen before, and the next line fills it. Entries
  // are not removed, so a hive object stays in memory after its last handle is closed.
  auto& hive = hives[file_path];
  if (!hive) hive = std::make_shared<RegistryHive>(file_path);
  return hive;
}

class HandleTable {
 public:
  HKEY add(OpenKey key) {
    std::lock_guard guard(mutex_);
    // Never reused, so a stale handle stays invalid; multiples of 4 as
    // Windows hands them out, far below the predefined values.
    const std::uintptr_t value = (next_++) * 4;
    keys_.emplace(value, std::move(key));
    return reinterpret_cast<HKEY>(value);
  }
  // Copies the entry out, so the caller works on its own OpenKey without holding mutex_, and a
  // RegCloseKey on another thread cannot pull it away in the middle of a call. On failure key is
  // left untouched.
  bool get(HKEY handle, OpenKey& key) {
    std::lock_guard guard(mutex_);
    const auto it = keys_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == keys_.end()) return false;
    key = it->second;
    return true;
  }
  bool remove(HKEY handle) {
    std::lock_guard guard(mutex_);
    return keys_.erase(reinterpret_cast<std::uintptr_t>(handle)) != 0;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::uintptr_t, OpenKey> keys_;
  // The first handle is 0x100 * 4 = 0x400 and the next 0x404. Starting above zero keeps a null
  // HKEY from naming a key.
  std::uintptr_t next_ = 0x100;
};

// The table is built on the first call, so registry calls made while other files' static objects
// are being constructed already find it ready.
HandleTable& handles() {
  static HandleTable table;
  return table;
}

std::string home_folder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // getpwuid_r returns 0 with found left null when the user has no entry, so both are tested.
  // pw_dir points into buffer; the returned std::string copies the text before buffer is freed.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

// The key a handle names: a predefined root (its hive chosen now) or an
// open handle. ERROR_INVALID_HANDLE for anything else.
LONG resolve(HKEY handle, OpenKey& key) {
  if (const PredefinedRoot* root = find_root(handle)) {
    // Looked up on every use of a root, so a changed environment takes effect on the next call. An
    // empty folder means that no home directory was found either.
    const std::string folder = Zav::platform::registry_folder();
    if (folder.empty()) return ERROR_REGISTRY_IO_FAILED;
    key.hive = hive_for_file(folder + "/" + root->file_name);
    key.folded_path.clear();
    // The fixed id lets live_key() accept a root like any opened key, with no lookup needed at
    // this point.
    key.id = Zav::platform::kRegistryRootKeyId;
    key.access = kEveryRight;
    return ERROR_SUCCESS;
  }
  return handles().get(handle, key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// The handle's key in tree, or null when it has been deleted (its path gone
// or now held by a newer key).
const RegistryKey* live_key(const RegistryTree& tree, const OpenKey& key) {
  const RegistryKey* found = tree.find(key.folded_path);
  // If a key opened with id 7 is deleted and made again with id 9, the path is found but the ids
  // differ, so the old handle gets null. The pointer belongs to the tree and is meant for use
  // inside the read or write lambda only.
  return found && found->id == key.id ? found : nullptr;
}

RegistryKey* live_key(RegistryTree& tree, const OpenKey& key) {
  RegistryKey* found = tree.find(key.folded_path);
  return found && found->id == key.id ? found : nullptr;
}

// Splits a sub-key path at '\', dropping empty parts.
LONG split_sub_key(const char* sub_key, std::vector<std::string>& parts) {
  parts.clear();
  // A null path gives no parts and so names the handle's own key. RegCreateKeyExA and
  // RegDeleteKeyA turn null away before they get here.
  if (!sub_key) return ERROR_SUCCESS;
  std::string_view rest(sub_key);
  while (!rest.empty()) {
    const auto cut = rest.find('\\');
    const std::string_view part = rest.substr(0, cut);
    if (Zav::platform::AnsiUtf16Length(part) > Zav::platform::kMaxRegistryKeyNameLength) return ERROR_INVALID_PARAMETER;
    if (!part.empty()) parts.emplace_back(part);
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return ERROR_SUCCESS;
}

// The starting path is already folded, so only the new parts are. With no parts it comes back
// unchanged, which makes an empty sub-key mean the handle's own key.
std::string folded_path_below(std::string path, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) {
    path = Zav::platform::join_registry_path(path, Zav::platform::fold_registry_name(part));
  }
  return path;
}

// A\B\C has two separators and so depth 3. The empty root path has no separator either, so it
// needs its own case to give 0 instead of 1.
std::size_t depth_of_folded(const std::string& folded_path) {
  if (folded_path.empty()) return 0;
  return static_cast<std::size_t>(std::count(folded_path.begin(), folded_path.end(), '\\')) + 1;
}

std::string value_name(const char* name) { return name ? std::string(name) : std::string(); }

// Copies a name into a caller's character buffer with the Windows size rule:
// *capacity counts the terminator on entry and excludes it on return.
LONG copy_name(std::string_view name, char* buffer, DWORD* capacity) {
  // "Zav" needs 4 bytes: with *capacity 3 this fails and leaves both buffer and *capacity as they
  // were, with 4 it writes the text and sets *capacity to 3.
  if (name.size() + 1 > *capacity) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.data(), name.size());
  buffer[name.size()] = '\0';
  *capacity = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// The bytes an ANSI caller gives become the bytes the hive keeps: text
// values cross from the ANSI code page to UTF-8 (hive format), other types
// are kept as given.
std::vector<BYTE> stored_data(DWORD type, const BYTE* data, DWORD size) {
  // Comes first because data may be null when size is 0.
  if (size == 0) return {};
  if (!Zav::platform::is_registry_text_type(type)) return std::vector<BYTE>(data, data + size);
  // The length is passed explicitly, so a terminating zero and the zeros between the strings of a
  // REG_MULTI_SZ count as part of the text.
  const std::string utf8 = Zav::platform::AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  return std::vector<BYTE>(utf8.begin(), utf8.end());
}

// The value's data as an ANSI caller reads it: text back in the ANSI code
// page (a character it lacks in the escaped form of code_page.h, so every
// stored text reads back whole).
std::vector<BYTE> ansi_data(const RegistryValue& value) {
  if (!Zav::platform::is_registry_text_type(value.type)) return value.data;
  const std::string ansi =
      Zav::platform::Utf8ToAnsi(std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
  return std::vector<BYTE>(ansi.begin(), ansi.end());
}

// Hands out value data with the Windows size rule: sizes only when data is
// null, ERROR_MORE_DATA (and the needed size) when it does not fit.
LONG copy_data(const RegistryValue& value, BYTE* data, DWORD* size) {
  // No size pointer means the caller wants no data. Callers have already rejected a data buffer
  // given without a size, so no request for bytes is lost here.
  if (!size) return ERROR_SUCCESS;
  // Measured after conversion, because the UTF-8 kept in the hive and its ANSI form can differ in
  // length. With 10 bytes to give and *size 4, the caller gets ERROR_MORE_DATA, *size 10 and an
  // untouched buffer.
  const std::vector<BYTE> bytes = ansi_data(value);
  const auto needed = static_cast<DWORD>(bytes.size());
  if (data && needed > *size) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  // The test for zero avoids a memcpy from an empty vector, whose data() may be null.
  if (data && needed != 0) std::memcpy(data, bytes.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

void clear_file_time(FILETIME* time) {
  // registry.h only forward-declares FILETIME; going through void* with a literal size works
  // without the full type.
  if (time) std::memset(static_cast<void*>(time), 0, 8);  // two DWORDs: no time kept
}

}  // namespace

namespace Zav::platform {

std::string registry_folder() {
  if (const char* folder = std::getenv(kRegistryFolderVariable); folder && *folder) return folder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    return std::string(config) + "/zav-registry";
  }
  const std::string home = home_folder();
  return home.empty() ? std::string() : home + "/.config/zav-registry";
}

std::string registry_hive_file(HKEY root) {
  const PredefinedRoot* found = find_root(root);
  if (!found) return {};
  const std::string folder = registry_folder();
  // Must build the path just as resolve() does, or the file named here would not be the one the
  // calls use.
  return folder.empty() ? std::string() : folder + "/" + found->file_name;
}

}  // namespace Zav::platform

LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*Reserved*/, LPSTR /*lpClass*/, DWORD /*dwOptions*/,
                     REGSAM samDesired, SECURITY_ATTRIBUTES* /*lpSecurityAttributes*/, PHKEY phkResult,
                     LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  OpenKey parent;
  if (const LONG rc = resolve(hKey, parent); rc != ERROR_SUCCESS) return rc;
  // Asked before the tree is touched, so a refused request creates nothing.
  if (Zav::platform::registry_access_refused(parent.hive->file_path(), samDesired)) return ERROR_ACCESS_DENIED;
  std::vector<std::string> parts;
  if (const LONG rc = split_sub_key(lpSubKey, parts); rc != ERROR_SUCCESS) return rc;
  // The limit applies to the whole path from the hive's root: below a handle on A\B (depth 2), the
  // sub-key C\D counts as 4.
  if (depth_of_folded(parent.folded_path) + parts.size() > Zav::platform::kMaxRegistryKeyDepth) {
    return ERROR_INVALID_PARAMETER;
  }

  // The id 0 is a placeholder that one of the two lambdas below fills in. The view flags are
  // masked out, as they select nothing here.
  OpenKey result{parent.hive, folded_path_below(parent.folded_path, parts), 0, samDesired & ~kViewFlags};
  // An existing key opens without the writer's lock, so it opens also where
  // the hive cannot be written.
  LONG rc = parent.hive->read([&](const RegistryTree& tree) -> LONG {
    // Without this check, a handle to a deleted key could reach into a newer key that has taken
    // over its path.
    if (!live_key(tree, parent)) return ERROR_KEY_DELETED;
    const RegistryKey* key = tree.find(result.folded_path);
    if (!key) return ERROR_FILE_NOT_FOUND;
    result.id = key->id;
    return ERROR_SUCCESS;
  });
  bool created = false;
  if (rc == ERROR_FILE_NOT_FOUND) {
    // The tree may have changed between the read and this write, so the parent is checked and the
    // path walked again. If the key has appeared in the meantime, the walk finds every part,
    // created stays false and the call reports an opened key.
    rc = parent.hive->write([&](RegistryTree& tree, bool& changed) -> LONG {
      if (!live_key(tree, parent)) return ERROR_KEY_DELETED;
      std::string path = parent.folded_path;
      std::size_t part = 0;
      // Stops at the first missing part. With A present and A\B\C wanted, it ends at part 1 with
      // path "A"; the second loop then adds B below "A" and C below "A\B".
      for (; part < parts.size(); ++part) {
        std::string next = Zav::platform::join_registry_path(path, Zav::platform::fold_registry_name(parts[part]));
        if (!tree.find(next)) break;
        path = std::move(next);
      }
      // The right is needed only when something is missing, and it is tested before the first
      // add_child, so a refusal leaves the tree unchanged.
      if (part < parts.size() && !(parent.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
      for (; part < parts.size(); ++part) {
        // The parent path is folded, but the new name is passed as the caller spelled it, so that
        // its case is kept.
        tree.add_child(path, parts[part]);
        path = Zav::platform::join_registry_path(path, Zav::platform::fold_registry_name(parts[part]));
        created = changed = true;
      }
      // Every part has been found or just added by now, so this lookup succeeds, also with no
      // parts, where path is the live parent itself.
      result.id = tree.find(path)->id;
      return ERROR_SUCCESS;
    });
  }
  if (rc != ERROR_SUCCESS) return rc;
  *phkResult = handles().add(std::move(result));
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*ulOptions*/, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  OpenKey parent;
  if (const LONG rc = resolve(hKey, parent); rc != ERROR_SUCCESS) return rc;
  if (Zav::platform::registry_access_refused(parent.hive->file_path(), samDesired)) return ERROR_ACCESS_DENIED;
  std::vector<std::string> parts;
  if (const LONG rc = split_sub_key(lpSubKey, parts); rc != ERROR_SUCCESS) return rc;

  // The new handle's rights are taken from samDesired, not from those of hKey.
  OpenKey result{parent.hive, folded_path_below(parent.folded_path, parts), 0, samDesired & ~kViewFlags};
  const LONG rc = parent.hive->read([&](const RegistryTree& tree) -> LONG {
    if (!live_key(tree, parent)) return ERROR_KEY_DELETED;
    const RegistryKey* key = tree.find(result.folded_path);
    if (!key) return ERROR_FILE_NOT_FOUND;
    result.id = key->id;
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  *phkResult = handles().add(std::move(result));
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey) {
  // Predefined roots are not in the handle table, so without this test closing one would give
  // ERROR_INVALID_HANDLE.
  if (find_root(hKey)) return ERROR_SUCCESS;
  return handles().remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD /*Reserved*/, DWORD dwType, const BYTE* lpData,
                    DWORD cbData) {
  OpenKey key;
  if (const LONG rc = resolve(hKey, key); rc != ERROR_SUCCESS) return rc;
  if (!(key.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (!lpData && cbData != 0) return ERROR_NOACCESS;
  RegistryValue value;
  value.name = value_name(lpValueName);
  if (Zav::platform::AnsiUtf16Length(value.name) > Zav::platform::kMaxRegistryValueNameLength) {
    return ERROR_INVALID_PARAMETER;
  }
  value.type = dwType;
  value.data = stored_data(dwType, lpData, cbData);

  return key.hive->write([&](RegistryTree& tree, bool& changed) -> LONG {
    RegistryKey* target = live_key(tree, key);
    if (!target) return ERROR_KEY_DELETED;
    // try_emplace copies value in only if the folded name is new; otherwise it leaves the stored
    // entry alone and returns it for the update below.
    auto [it, added] = target->values.try_emplace(Zav::platform::fold_registry_name(value.name), value);
    if (!added) {
      // Must come before the comparison and the assignment: a value stored as "Path" and now
      // written as "PATH" stays "Path", and rewriting the same data under another case is not
      // taken for a change.
      value.name = it->second.name;  // the name keeps its first spelling
      if (it->second == value) return ERROR_SUCCESS;
      it->second = value;
    }
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD /*lpReserved*/, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData) {
  OpenKey key;
  if (const LONG rc = resolve(hKey, key); rc != ERROR_SUCCESS) return rc;
  if (!(key.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  // copy_data() treats a missing size as a request for no data and would report success without
  // filling lpData.
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  const std::string folded_name = Zav::platform::fold_registry_name(value_name(lpValueName));
  return key.hive->read([&](const RegistryTree& tree) -> LONG {
    const RegistryKey* target = live_key(tree, key);
    if (!target) return ERROR_KEY_DELETED;
    const auto it = target->values.find(folded_name);
    if (it == target->values.end()) return ERROR_FILE_NOT_FOUND;
    // Set before the data is copied, so the caller learns the type even when the result is
    // ERROR_MORE_DATA.
    if (lpType) *lpType = it->second.type;
    return copy_data(it->second, lpData, lpcbData);
  });
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  OpenKey key;
  if (const LONG rc = resolve(hKey, key); rc != ERROR_SUCCESS) return rc;
  if (!(key.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  const std::string folded_name = Zav::platform::fold_registry_name(value_name(lpValueName));
  return key.hive->write([&](RegistryTree& tree, bool& changed) -> LONG {
    RegistryKey* target = live_key(tree, key);
    if (!target) return ERROR_KEY_DELETED;
    // erase returns the number of entries removed; for a missing name the lambda leaves with
    // changed still unset.
    if (target->values.erase(folded_name) == 0) return ERROR_FILE_NOT_FOUND;
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  OpenKey base;
  if (const LONG rc = resolve(hKey, base); rc != ERROR_SUCCESS) return rc;
  std::vector<std::string> parts;
  if (const LONG rc = split_sub_key(lpSubKey, parts); rc != ERROR_SUCCESS) return rc;
  const std::string target_path = folded_path_below(base.folded_path, parts);
  if (target_path.empty()) return ERROR_ACCESS_DENIED;  // a hive's root stays

  return base.hive->write([&](RegistryTree& tree, bool& changed) -> LONG {
    // With an empty sub-key the target is the base key itself, so this also keeps an old handle
    // from deleting a newer key of the same name.
    if (!live_key(tree, base)) return ERROR_KEY_DELETED;
    if (!tree.find(target_path)) return ERROR_FILE_NOT_FOUND;
    // Only a key without sub-keys can go, so a caller removing a whole branch has to start from
    // its deepest keys.
    if (tree.has_children(target_path)) return ERROR_ACCESS_DENIED;
    // Handles still open on this key stay in the table; live_key() gives null for them from now
    // on, until they are closed.
    tree.erase(target_path);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD /*lpReserved*/,
                   LPSTR lpClass, LPDWORD lpcchClass, FILETIME* lpftLastWriteTime) {
  OpenKey key;
  if (const LONG rc = resolve(hKey, key); rc != ERROR_SUCCESS) return rc;
  if (!(key.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
  return key.hive->read([&](const RegistryTree& tree) -> LONG {
    if (!live_key(tree, key)) return ERROR_KEY_DELETED;
    // The list is built anew on each call, so an index refers to the current state. With A, B and
    // C, deleting A moves B to index 0, and a caller that goes on to index 1 skips B.
    const std::vector<const RegistryKey*> children = tree.children(key.folded_path);
    if (dwIndex >= children.size()) return ERROR_NO_MORE_ITEMS;
    // Runs first, so when the name does not fit the class and time outputs are left untouched.
    if (const LONG rc = copy_name(children[dwIndex]->name(), lpName, lpcchName); rc != ERROR_SUCCESS) return rc;
    if (lpClass && lpcchClass && *lpcchClass > 0) lpClass[0] = '\0';
    if (lpcchClass) *lpcchClass = 0;
    clear_file_time(lpftLastWriteTime);
    return ERROR_SUCCESS;
  });
}

LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD /*lpReserved*/,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  OpenKey key;
  if (const LONG rc = resolve(hKey, key); rc != ERROR_SUCCESS) return rc;
  if (!(key.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  return key.hive->read([&](const RegistryTree& tree) -> LONG {
    const RegistryKey* target = live_key(tree, key);
    if (!target) return ERROR_KEY_DELETED;
    if (dwIndex >= target->values.size()) return ERROR_NO_MORE_ITEMS;
    // The check above keeps dwIndex below the number of values, so the iterator stops short of
    // end().
    const RegistryValue& value = std::next(target->values.begin(), dwIndex)->second;
    // Name and type are already written when the data turns out not to fit, and *lpcchValueName
    // then holds a length. After "Zav" it is 3, while a retry needs room for 4, so the caller must
    // set the capacity again first.
    if (const LONG rc = copy_name(value.name, lpValueName, lpcchValueName); rc != ERROR_SUCCESS) return rc;
    if (lpType) *lpType = value.type;
    return copy_data(value, lpData, lpcbData);
  });
}

LONG RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD /*lpReserved*/, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                      FILETIME* lpftLastWriteTime) {
  OpenKey key;
  if (const LONG rc = resolve(hKey, key); rc != ERROR_SUCCESS) return rc;
  if (!(key.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  return key.hive->read([&](const RegistryTree& tree) -> LONG {
    const RegistryKey* target = live_key(tree, key);
    if (!target) return ERROR_KEY_DELETED;
    const std::vector<const RegistryKey*> children = tree.children(key.folded_path);
    std::size_t longest_key = 0;
    // Sizes are in bytes without the terminator, so a buffer for RegEnumKeyExA needs one more than
    // the length reported.
    for (const RegistryKey* child : children) longest_key = std::max(longest_key, child->name().size());
    std::size_t longest_name = 0;
    std::size_t largest_data = 0;
    for (const auto& [folded, value] : target->values) {
      longest_name = std::max(longest_name, value.name.size());
      // Measured in the converted form, the same one copy_data() hands out, so a buffer of the
      // reported size holds any value the key has at this moment.
      largest_data = std::max(largest_data, ansi_data(value).size());
    }
    if (lpClass && lpcchClass && *lpcchClass > 0) lpClass[0] = '\0';
    if (lpcchClass) *lpcchClass = 0;
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(children.size());
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = static_cast<DWORD>(longest_key);
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = static_cast<DWORD>(target->values.size());
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = static_cast<DWORD>(longest_name);
    if (lpcbMaxValueLen) *lpcbMaxValueLen = static_cast<DWORD>(largest_data);
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    clear_file_time(lpftLastWriteTime);
    return ERROR_SUCCESS;
  });
}

LONG RegFlushKey(HKEY hKey) {
  OpenKey key;
  // The filled key is dropped and only the result code counts. For a predefined root that can also
  // be ERROR_REGISTRY_IO_FAILED, when no folder is found.
  return resolve(hKey, key);
}

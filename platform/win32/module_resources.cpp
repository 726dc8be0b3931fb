// The program's resource table: the built-in version resource and the
// resources registered at run time, each entry kept for the life of the
// process so that handles and locked pointers stay valid.
#include "platform/win32/module_resources.h"

#include "platform/win32/nls.h"
#include "platform/win32/no_destructor.h"
#include "platform/win32/process_info.h"
#include "platform/win32/version_resource.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A resource name or type: an integer id, or an upper-cased text.
struct ResourceKey {
  // Selects which of the two fields below counts; the other keeps its default.
  bool is_id = false;
  WORD id = 0;
  std::string text;

  bool operator==(const ResourceKey& other) const {
    // An id never equals a text, so the id 5 and the name "5" are different keys.
    return is_id == other.is_id && (is_id ? id == other.id : text == other.text);
  }
};

ResourceKey KeyOf(LPCSTR name) {
  ResourceKey key;
  // Must be tested before name is read as a string: an integer id is carried in the pointer value
  // itself and points at nothing.
  if (IS_INTRESOURCE(name)) {
    key.is_id = true;
    key.id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    return key;
  }
  if (name[0] == '#') {
    char* end = nullptr;
    const unsigned long id = std::strtoul(name + 1, &end, 10);
    // "#16" gives the same key as the integer id 16. "#", "#12x" and "#70000" fail this test and
    // are kept as ordinary text.
    if (end != name + 1 && *end == '\0' && id <= 0xFFFF) {
      key.is_id = true;
      key.id = static_cast<WORD>(id);
      return key;
    }
  }
  for (const char* p = name; *p != '\0'; ++p) {
    // Folding only a to z makes lookups ignore ASCII case whatever the locale: "Logo" and "LOGO"
    // give the same key.
    key.text.push_back(*p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p);
  }
  return key;
}

// The address of an entry serves as both its HRSRC and its HGLOBAL, so entries must not be moved
// or erased.
struct Resource {
  ResourceKey type;
  ResourceKey name;
  std::vector<BYTE> bytes;
  // Hides the entry from lookups while its bytes stay in place for handles given out earlier.
  bool replaced = false;
  WORD language = 0;  // LANG_NEUTRAL unless registered for a language
};

struct ResourceTable {
  std::mutex mutex;
  std::deque<Resource> resources;  // a deque keeps every entry where it is

  ResourceTable() {
    const std::vector<BYTE>& version = Zav::platform::ProgramVersionResource();
    // Registered as language 0, the last one FindResourceA tries.
    resources.push_back({KeyOf(RT_VERSION), KeyOf(MAKEINTRESOURCEA(VS_VERSION_INFO)), version, false, 0});
  }
};

ResourceTable& TheResourceTable() {
  static Zav::platform::NoDestructor<ResourceTable> table;  // handles may outlive static destruction
  return table.get();
}

bool IsProgram(HMODULE module) { return module == nullptr || module == GetModuleHandleA(nullptr); }

}  // namespace

namespace {

constexpr WORD kEnglishUsLanguage = 0x0409;

// The live resource of that type, name and language, or null; sets
// `type_found` when the type exists at all.
Resource* LookupResource(ResourceTable& table, const ResourceKey& type, const ResourceKey& name, WORD language,
                         bool& type_found) {
  for (Resource& resource : table.resources) {
    if (resource.replaced || !(resource.type == type)) continue;
    // Only ever set to true, so the caller must start it at false; FindResourceA lets it build up
    // over several lookups.
    type_found = true;
    if (resource.name == name && resource.language == language) return &resource;
  }
  return nullptr;
}

bool CheckArguments(HMODULE module, LPCSTR name, LPCSTR type) {
  // Runs before KeyOf, which would read through the pointers. An integer id of 0 is also a null
  // pointer and is refused here.
  if (name == nullptr || type == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!IsProgram(module)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  return true;
}

}  // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  if (!CheckArguments(module, name, type)) return nullptr;
  const ResourceKey type_key = KeyOf(type);
  const ResourceKey name_key = KeyOf(name);
  // Preference order: the user's interface language, then US English, then neutral. The whole
  // table is searched for each in turn, so this order decides, not the order of registration.
  const WORD languages[] = {GetUserDefaultUILanguage(), kEnglishUsLanguage, 0};
  ResourceTable& table = TheResourceTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  bool type_found = false;
  for (const WORD language : languages) {
    if (Resource* found = LookupResource(table, type_key, name_key, language, type_found)) return found;
  }
  SetLastError(type_found ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
  if (!CheckArguments(module, name, type)) return nullptr;
  ResourceTable& table = TheResourceTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  bool type_found = false;
  // Takes the exact language only, with no fallback. The type comes before the name in this
  // function's parameters, the reverse of FindResourceA.
  if (Resource* found = LookupResource(table, KeyOf(type), KeyOf(name), language, type_found)) return found;
  SetLastError(type_found ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE /*module*/, HRSRC resource) {
  if (resource == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The bytes are already in memory, so the same pointer is returned under the other handle type.
  return resource;
}

DWORD SizeofResource(HMODULE /*module*/, HRSRC resource) {
  if (resource == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Read without the lock: the functions here do not resize an entry's bytes once it is in the
  // table, and adding to a deque's end does not move existing entries.
  return static_cast<DWORD>(static_cast<const Resource*>(resource)->bytes.size());
}

LPVOID LockResource(HGLOBAL data) {
  if (data == nullptr) return nullptr;
  std::vector<BYTE>& bytes = static_cast<Resource*>(data)->bytes;
  // An empty resource gives null, just as a null handle does, and no error code is set.
  return bytes.empty() ? nullptr : bytes.data();
}

namespace Zav::platform {

void RegisterProgramResource(LPCSTR type, LPCSTR name, const void* data, DWORD size) {
  RegisterProgramResource(type, name, 0, data, size);
}

void RegisterProgramResource(LPCSTR type, LPCSTR name, WORD language, const void* data, DWORD size) {
  if (type == nullptr || name == nullptr || (data == nullptr && size > 0)) return;
  Resource resource{KeyOf(type), KeyOf(name), {}, false, language};
  if (size > 0) {
    const auto* bytes = static_cast<const BYTE*>(data);
    // Copies the data, so the caller may free its buffer afterwards. This happens before the lock
    // is taken, which keeps the allocation out of the locked section.
    resource.bytes.assign(bytes, bytes + size);
  }
  ResourceTable& table = TheResourceTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  for (Resource& old : table.resources) {
    if (!old.replaced && old.type == resource.type && old.name == resource.name && old.language == language) {
      // The old entry is marked instead of overwritten, so pointers from LockResource keep showing
      // the old bytes while new lookups find the new entry.
      old.replaced = true;
    }
  }
  table.resources.push_back(std::move(resource));
}

bool ResourceBytesFrom(const void* pointer, std::size_t& remaining) {
  const auto* at = static_cast<const BYTE*>(pointer);
  ResourceTable& table = TheResourceTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Replaced entries are searched too, since pointers into them remain valid.
  for (const Resource& resource : table.resources) {
    if (resource.bytes.empty()) continue;
    const BYTE* begin = resource.bytes.data();
    const BYTE* end = begin + resource.bytes.size();
    if (at >= begin && at < end) {
      // Counts from the pointer to the end of its resource: 40 bytes into a 100-byte resource
      // leaves 60. When nothing matches, remaining is left untouched.
      remaining = static_cast<std::size_t>(end - at);
      return true;
    }
  }
  return false;
}

}  // namespace Zav::platform

// The run-time loader: names are resolved to a file of the plug-in folder
// (the exact name first, else ignoring case; ".dll" read as ".so"), opened
// with dlopen, and the handles
// handed out are recorded with their load counts so that GetProcAddress and
// GetModuleHandleA know them and FreeLibrary refuses anything else.
#include "platform/win32/dynamic_library.h"

#include "platform/win32/code_page.h"
#include "platform/win32/last_error.h"
#include "platform/win32/no_destructor.h"
#include "platform/win32/path_mapping.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct LoadedLibrary {
  int count = 0;
  std::string file_name;  // as found on disk
};

std::mutex g_library_mutex;
// Never destroyed: libraries may still be released while statics are torn down.
std::map<HMODULE, LoadedLibrary>& Libraries() {
  static Zav::platform::NoDestructor<std::map<HMODULE, LoadedLibrary>> libraries;
  return libraries.get();
}

HMODULE FailWithNoModule(DWORD error) {
  SetLastError(error);
  return nullptr;
}

bool EndsWithNoCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && Zav::platform::AnsiEqualNoCase(text.substr(text.size() - end.size()), end);
}

// The stem a name stands for: without ".dll" or ".so" (any case).
std::string_view LibraryStem(std::string_view name) {
  if (EndsWithNoCase(name, ".dll")) return name.substr(0, name.size() - 4);
  if (EndsWithNoCase(name, ".so")) return name.substr(0, name.size() - 3);
  return name;
}

// The file of `folder` that a bare library name names, or empty: the file
// of exactly that name when there is one, as a case-sensitive file system
// holds it; else the one whose name matches ignoring case, the first in byte
// order when several do, so the choice never depends on the folder's order.
fs::path FindInFolder(const fs::path& folder, std::string_view name) {
  std::string wanted(name);
  if (EndsWithNoCase(wanted, ".dll")) {
    wanted = wanted.substr(0, wanted.size() - 4) + ".so";
  } else if (wanted.find('.') == std::string::npos) {
    wanted += ".so";
  }
  std::error_code error;
  const fs::path exact = folder / Zav::platform::AnsiToUtf8(wanted);
  if (fs::is_regular_file(exact, error)) return exact;
  fs::path folded;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = Zav::platform::Utf8ToAnsi(it->path().filename().string());  // as `name`, ANSI
    if (!Zav::platform::AnsiEqualNoCase(entry, wanted)) continue;
    std::error_code kind_error;
    if (!it->is_regular_file(kind_error)) continue;
    if (folded.empty() || it->path().filename() < folded.filename()) folded = it->path();
  }
  return folded;
}

std::string ProgramDiskFolder() {
  std::vector<char> buffer(4096);
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  return fs::path(std::string(buffer.data(), static_cast<std::size_t>(length))).parent_path().string();
}

// Whether `inner` is `outer` or lies below it (both canonical).
bool IsInside(const fs::path& inner, const fs::path& outer) {
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

namespace Zav::platform {

std::string GetPluginFolder() {
  const char* variable = std::getenv(kPluginFolderVariable);
  if (variable != nullptr && *variable != '\0') return ToBackslashPath(variable);
  return ToWindowsPath(ProgramDiskFolder() + "/plugins");
}

HMODULE FindLoadedLibrary(std::string_view name) {
  const std::string_view stem = LibraryStem(name.substr(name.find_last_of("\\/") + 1));
  std::lock_guard lock(g_library_mutex);
  // The library of exactly that name first, as the loader chose its file;
  // else one that matches ignoring case, the first by file name.
  HMODULE folded = nullptr;
  std::string folded_name;
  for (const auto& [handle, library] : Libraries()) {
    const std::string file_name = Utf8ToAnsi(library.file_name);  // the disk's name, as `name` is ANSI
    const std::string_view library_stem = LibraryStem(file_name);
    if (library_stem == stem) return handle;
    if (AnsiEqualNoCase(library_stem, stem) && (folded == nullptr || library.file_name < folded_name)) {
      folded = handle;
      folded_name = library.file_name;
    }
  }
  return folded;
}

bool FindLoadedLibraryFunction(HMODULE module, LPCSTR name, FARPROC& function) {
  std::lock_guard lock(g_library_mutex);
  if (Libraries().count(module) == 0) return false;
  function = nullptr;
  if (name != nullptr && reinterpret_cast<ULONG_PTR>(name) > 0xFFFF) {
    void* symbol = ::dlsym(module, name);
    std::memcpy(&function, &symbol, sizeof function);  // object to function pointer, as dlsym's users must
  }
  return true;
}

std::string FindPluginLibrary(LPCSTR file_name) {
  if (file_name == nullptr || *file_name == '\0') return {};
  std::error_code error;
  const fs::path plugins = fs::canonical(ToDiskPath(GetPluginFolder().c_str()), error);
  if (error) return {};

  const std::string windows_name = ToBackslashPath(file_name);
  const std::size_t slash = windows_name.find_last_of('\\');
  fs::path folder = plugins;
  if (slash != std::string::npos) {
    const bool rooted = windows_name[0] == '\\' || (windows_name.size() > 1 && windows_name[1] == ':');
    if (!rooted) return {};
    folder = fs::canonical(ToDiskPath(windows_name.substr(0, slash + 1).c_str()), error);
    if (error || !IsInside(folder, plugins)) return {};
  }
  return FindInFolder(folder, windows_name.substr(slash == std::string::npos ? 0 : slash + 1)).string();
}

}  // namespace Zav::platform

HMODULE LoadLibraryA(LPCSTR file_name) {
  const fs::path file = Zav::platform::FindPluginLibrary(file_name);
  if (file.empty()) return FailWithNoModule(ERROR_MOD_NOT_FOUND);

  std::lock_guard lock(g_library_mutex);
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return FailWithNoModule(ERROR_MOD_NOT_FOUND);
  LoadedLibrary& library = Libraries()[handle];
  ++library.count;
  library.file_name = file.filename().string();
  return handle;
}

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard lock(g_library_mutex);
  auto found = Libraries().find(module);
  if (found == Libraries().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--found->second.count == 0) Libraries().erase(found);
  ::dlclose(module);
  return TRUE;
}

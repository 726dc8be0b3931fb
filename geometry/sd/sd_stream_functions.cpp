// The C-stream helpers of the container format.
#include "geometry/sd/sd_stream_functions.h"

#include <sys/types.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "foundation/text/unicode.h"
#include "platform/win32/file_system.h"
#include "platform/win32/path_mapping.h"

namespace Zav {

namespace {

// Wraps C streams and file names for code that uses Windows-style paths. Opening turns a wide path
// into UTF-8, then into a disk path, before fopen sees it. Reads and writes share one in-place
// byte swapper: a read swaps the caller's buffer afterwards, a write swaps a private copy first.
// Temporary files go through the variable lookup, then a folder check, then the platform calls. No
// state is kept between calls.
constexpr std::size_t kLargestSwappedElement = 64;
constexpr std::array<const char*, 4> kTempVariables = {"YRLTMP", "TMP", "TEMP", "TMPDIR"};

// A UTF-8 path in the Windows form on the disk: a drive prefix names the
// root and every backslash is a separator. The platform's mapping does the
// same for ANSI names; wide names are Unicode and are kept whole.
std::string utf8_disk_path(std::string path) {
  // "C:\data\a.bin" becomes "/data/a.bin" and "C:a.bin" becomes the relative "a.bin". A bare "C:"
  // would leave an empty name, so it becomes the current folder.
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    path.erase(0, 2);
    if (path.empty()) return ".";
  }
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

unsigned char ascii_lower(unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<unsigned char>(ch - 'A' + 'a') : ch; }

}  // namespace

int sd_fseek64(std::FILE* file, std::int64_t offset, int origin) {
  return ::fseeko(file, static_cast<off_t>(offset), origin) == 0 ? 0 : -1;
}

std::int64_t sd_ftell64(std::FILE* file) { return static_cast<std::int64_t>(::ftello(file)); }

std::FILE* sd_fopen(const std::wstring& path, const char* mode) {
  std::string utf8;
  try {
    // A failed conversion throws; catching it here lets callers test for null alone, as with a
    // failed fopen.
    utf8 = utf16_to_utf8(path);
  } catch (const std::exception&) {
    return nullptr;
  }
  return std::fopen(utf8_disk_path(utf8).c_str(), mode);
}

std::size_t sd_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* file, int order) {
  if (order != 0 && order != 1) return 0;
  const std::size_t done = std::fread(buffer, size, count, file);
  // Swaps the complete elements fread reported, not the count requested, so a short read leaves
  // the rest of the buffer alone.
  if (order == 0) sd_swap_bytes(buffer, size, done);
  return done;
}

std::size_t sd_fwrite(const void* buffer, std::size_t size, std::size_t count, std::FILE* file, int order) {
  if (order == 1) return std::fwrite(buffer, size, count, file);
  if (order != 0) return 0;
  // The caller's buffer is const and may be used again, so the swap needs its own copy.
  std::vector<unsigned char> copy(static_cast<const unsigned char*>(buffer),
                                  static_cast<const unsigned char*>(buffer) + size * count);
  sd_swap_bytes(copy.data(), size, count);
  return std::fwrite(copy.data(), size, count, file);
}

void sd_swap_bytes(void* buffer, std::size_t size, std::size_t count) {
  if (size < 2 || size > kLargestSwappedElement) return;
  auto* bytes = static_cast<unsigned char*>(buffer);
  // With size 4, the bytes 01 02 03 04 become 04 03 02 01; the order of the elements stays the
  // same.
  for (std::size_t i = 0; i < count; ++i) std::reverse(bytes + i * size, bytes + (i + 1) * size);
}

std::optional<std::string> sd_temp_variable_name() {
  for (const char* name : kTempVariables)
    if (std::getenv(name) != nullptr) return std::string(name);
  return std::nullopt;
}

std::string sd_temp_file_name(const char* prefix) {
  std::string folder;
  // Only the first set variable counts. If it is empty or names no folder, the later ones are not
  // tried and the platform's folder is used.
  if (const auto variable = sd_temp_variable_name()) {
    const std::string value = std::getenv(variable->c_str());
    boost::system::error_code ignored;
    if (!value.empty() && boost::filesystem::is_directory(platform::ToDiskPath(value.c_str()), ignored))
      folder = value;
  }
  if (folder.empty()) {
    char temp[MAX_PATH] = "";
    if (GetTempPathA(MAX_PATH, temp) == 0) return {};
    folder = temp;
  }
  char name[MAX_PATH] = "";
  // The 0 asks the platform to pick a unique name and create the file, so the caller owns an
  // existing file and must delete it.
  if (GetTempFileNameA(folder.c_str(), prefix == nullptr ? "" : prefix, 0, name) == 0) return {};
  return name;
}

int sd_stricmp(const char* a, const char* b) {
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  for (;; ++a, ++b) {
    // Folding to lower case puts '_' (95) before 'A' (compared as 97). The unsigned casts make
    // bytes from 0x80 up sort after ASCII.
    const int diff = ascii_lower(static_cast<unsigned char>(*a)) - ascii_lower(static_cast<unsigned char>(*b));
    if (diff != 0 || *a == '\0') return diff;
  }
}

}  // namespace Zav

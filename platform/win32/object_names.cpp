// Escaping of object names into /dev/shm file names.
#include "platform/win32/object_names.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace Zav::platform {
namespace {

// Room left for the escaped name in one file name (NAME_MAX is 255) after
// "zav.", the user id and the hash suffix.
constexpr size_t kMaxEscapedLength = 200;
constexpr size_t kHashedPrefixLength = 160;

bool KeptVerbatim(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::uint64_t Fnv1a64(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

const char* ObjectFolder() { return "/dev/shm"; }

std::string EscapeObjectName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (unsigned char c : name) {
    if (KeptVerbatim(c)) {
      out += static_cast<char>(c);
    } else {
      out += '-';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string ObjectPath(std::string_view name) {
  std::string escaped = EscapeObjectName(name);
  if (escaped.size() > kMaxEscapedLength) {
    size_t cut = kHashedPrefixLength;
    // Never cut inside a "-XX" escape ('-' only ever starts one).
    if (escaped[cut - 1] == '-') {
      cut -= 1;
    } else if (escaped[cut - 2] == '-') {
      cut -= 2;
    }
    char hash[24];
    std::snprintf(hash, sizeof hash, ".h%016llx", static_cast<unsigned long long>(Fnv1a64(name)));
    escaped = escaped.substr(0, cut) + hash;
  }
  return std::string(ObjectFolder()) + "/zav." + std::to_string(::geteuid()) + "." + escaped;
}

}  // namespace Zav::platform

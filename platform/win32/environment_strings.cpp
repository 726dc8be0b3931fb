// GetEnvironmentStringsA: the environment's UTF-8 entries turned into one
// ANSI block in memory of the C library, which FreeEnvironmentStringsA gives
// back.
#include "platform/win32/environment_strings.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/code_page.h"
#include "platform/win32/last_error.h"

extern char** environ;

LPCH GetEnvironmentStringsA() {
  std::string block;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    block += Zav::platform::Utf8ToAnsi(*entry);
    block += '\0';
  }
  if (block.empty()) block += '\0';
  block += '\0';
  auto* copy = static_cast<char*>(std::malloc(block.size()));
  if (copy == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::memcpy(copy, block.data(), block.size());
  return copy;
}

BOOL FreeEnvironmentStringsA(LPCH block) {
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::free(block);
  return TRUE;
}

// Whole-string reads: ask for the size, read into a buffer one byte longer
// (so the text always ends), and ask again if the value grew in between.
#include "foundation/settings/registry_string_value.h"

#include <vector>

namespace Zav::settings {

LONG QueryStringValue(HKEY key, const char* name, CString& text) {
  DWORD size = 0;
  LONG rc = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size);
  if (rc != ERROR_SUCCESS) return rc;
  // Another process may make the value longer between the two calls.
  constexpr int kTries = 3;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    std::vector<BYTE> buffer(static_cast<std::size_t>(size) + 1, 0);
    DWORD capacity = size;
    rc = RegQueryValueExA(key, name, nullptr, nullptr, buffer.data(), &capacity);
    if (rc == ERROR_MORE_DATA) {
      size = capacity;
      continue;
    }
    if (rc != ERROR_SUCCESS) return rc;
    text = CString(reinterpret_cast<const char*>(buffer.data()));
    return ERROR_SUCCESS;
  }
  return rc;
}

}  // namespace Zav::settings

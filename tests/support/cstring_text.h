// A CString's characters as a std::string, so expectations compare and print
// plain strings. Every character up to the string's length is kept, so an
// embedded or missing terminator shows in a failure.
#pragma once

#include <cstddef>
#include <string>

#include "platform/mfc/mfc_string.h"

namespace zav_test {

inline std::string S(const CString& text) {
  return std::string(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

}  // namespace zav_test

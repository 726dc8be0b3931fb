// The two font-name callbacks: the same acceptance test, differing only in
// which name of the enumerated record they keep.
#include "foundation/text/font_name_collection.h"

#include <cstring>

namespace {

bool Accepted(DWORD font_type, const FontNameCollection& collection) {
  return (font_type & ~collection.fontTypes) == 0;
}

// A CString of a fixed-size name field, up to its zero byte or its end.
CString NameOf(const void* field, std::size_t size) {
  const char* text = static_cast<const char*>(field);
  const void* zero = std::memchr(text, '\0', size);
  const std::size_t length = zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : size;
  return CString(text, static_cast<int>(length));
}

}  // namespace

BOOL CALLBACK CollectFontFaceNames(const LOGFONTA* logical_font, const TEXTMETRICA*, DWORD font_type,
                                  LPARAM user_value) {
  auto* collection = reinterpret_cast<FontNameCollection*>(user_value);
  if (collection == nullptr || logical_font == nullptr) return TRUE;
  if (Accepted(font_type, *collection)) {
    collection->names.Add(NameOf(logical_font->lfFaceName, sizeof(logical_font->lfFaceName)));
  }
  return TRUE;
}

BOOL CALLBACK CollectFontFullNames(const LOGFONTA* logical_font, const TEXTMETRICA*, DWORD font_type,
                                  LPARAM user_value) {
  auto* collection = reinterpret_cast<FontNameCollection*>(user_value);
  if (collection == nullptr || logical_font == nullptr) return TRUE;
  if (Accepted(font_type, *collection)) {
    // The extended enumeration's record begins with the logical font.
    const auto* record = reinterpret_cast<const ENUMLOGFONTEXA*>(logical_font);
    collection->names.Add(NameOf(record->elfFullName, sizeof(record->elfFullName)));
  }
  return TRUE;
}

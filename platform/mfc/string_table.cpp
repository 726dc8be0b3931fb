// The registry behind the program's string table: a map from id to a text
// pointer, guarded by a mutex. Texts registered at run time are copied into
// storage that lives as long as the program, so returned pointers never dangle.
#include "platform/mfc/string_table.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/win32/code_page.h"
#include "platform/win32/last_error.h"
#include "platform/win32/module_resources.h"
#include "platform/win32/nls.h"

namespace {

constexpr LANGID kEnglishUs = 0x0409;
constexpr UINT kStringsPerBlock = 16;

struct StringTable {
  std::mutex mutex;
  std::map<UINT, LPCSTR> texts;
  std::deque<std::string> owned;  // copies of texts; a deque never moves them
  // Texts converted from string-table resources: (code page, language, id).
  std::map<std::tuple<UINT, LANGID, UINT>, LPCSTR> converted;
};

StringTable& Table() {
  static StringTable table;
  return table;
}

}  // namespace

void AfxRegisterString(UINT id, LPCSTR text) {
  StringTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.owned.emplace_back(text ? text : "");
  table.texts[id] = table.owned.back().c_str();
}

void AfxRegisterStrings(const AfxStringEntry* entries, std::size_t count) {
  StringTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  for (std::size_t i = 0; i < count; ++i) {
    table.texts[entries[i].id] = entries[i].text ? entries[i].text : "";
  }
}

namespace {

// The UTF-16 text of `id` in the string-table resource of exactly `language`,
// read within the resource's size; false when the block or a non-empty text
// is missing (an empty text counts as missing, as on Windows).
bool ResourceText(UINT id, LANGID language, std::wstring& text) {
  if (id > 0xFFFF) return false;
  const HRSRC block =
      FindResourceExA(nullptr, RT_STRING, MAKEINTRESOURCEA(id / kStringsPerBlock + 1), language);
  if (block == nullptr) return false;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, block)));
  const std::size_t size = SizeofResource(nullptr, block);
  if (bytes == nullptr) return false;
  std::size_t at = 0;
  for (UINT k = 0;; ++k) {
    if (size - at < 2) return false;
    WORD length = 0;
    std::memcpy(&length, bytes + at, 2);
    at += 2;
    if (size - at < static_cast<std::size_t>(length) * 2) return false;
    if (k == id % kStringsPerBlock) {
      if (length == 0) return false;
      text.resize(length);
      for (WORD u = 0; u < length; ++u) {
        WORD unit = 0;
        std::memcpy(&unit, bytes + at + u * 2u, 2);
        text[u] = static_cast<wchar_t>(unit);
      }
      return true;
    }
    at += static_cast<std::size_t>(length) * 2;
  }
}

// The text of `id` in `language` converted to the ANSI code page, kept for
// the life of the program; null when the scripts lack it.
LPCSTR ConvertedText(StringTable& table, UINT id, LANGID language) {
  const auto key = std::make_tuple(GetACP(), language, id);
  const auto cached = table.converted.find(key);
  if (cached != table.converted.end()) return cached->second;
  std::wstring wide;
  if (!ResourceText(id, language, wide)) return nullptr;
  // Characters the code page lacks keep their escaped form (code_page.h).
  std::string ansi = Zav::platform::Utf8ToAnsi(Zav::platform::Utf16ToUtf8(wide));
  table.owned.push_back(std::move(ansi));
  table.converted[key] = table.owned.back().c_str();
  return table.owned.back().c_str();
}

}  // namespace

LPCSTR AfxFindString(UINT id) {
  StringTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  const LANGID language = GetUserDefaultUILanguage();
  if (language != kEnglishUs) {
    if (LPCSTR text = ConvertedText(table, id, language)) return text;
  }
  const auto found = table.texts.find(id);
  if (found != table.texts.end()) return found->second;
  if (LPCSTR text = ConvertedText(table, id, kEnglishUs)) return text;
  return ConvertedText(table, id, LANG_NEUTRAL);
}

int LoadStringA(HINSTANCE /*instance*/, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const LPCSTR text = AfxFindString(id);
  if (text == nullptr) {
    buffer[0] = '\0';
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// The table of registered message names: upper-cased (ASCII) name to id.
#include "platform/win32/registered_messages.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/win32/code_page.h"
#include "platform/win32/no_destructor.h"

namespace {

// Both exported calls turn their text into UTF-8 and hand it to one function, which folds ASCII
// letters to upper case, then looks the key up and, if it is new, gives it the next number while
// holding the table's mutex.
constexpr UINT kFirstId = 0xC000;
constexpr UINT kLastId = 0xFFFF;

struct MessageTable {
  std::mutex mutex;
  std::map<std::string, UINT> ids;
  UINT next = kFirstId;
};

MessageTable& TheMessageTable() {
  static Zav::platform::NoDestructor<MessageTable> table;
  return table.get();
}

UINT Register(std::string key) {
  if (key.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  MessageTable& table = TheMessageTable();
  std::lock_guard lock(table.mutex);
  const auto found = table.ids.find(key);
  if (found != table.ids.end()) return found->second;
  // Reached only by a text not yet in the table. After 0xFFFF is given out, next stands at 0x10000
  // and new texts fail here, while known texts still return their id above.
  if (table.next > kLastId) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  const UINT id = table.next++;
  table.ids.emplace(std::move(key), id);
  return id;
}

}  // namespace

UINT RegisterWindowMessageA(LPCSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Keyed by UTF-8 so that the A and W forms of one text meet.
  return Register(Zav::platform::AnsiToUtf8(name));
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Register(Zav::platform::Utf16ToUtf8(name));
}

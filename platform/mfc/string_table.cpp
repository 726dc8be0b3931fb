// The registry behind the program's string table: a map from id to a text
// pointer, guarded by a mutex. Texts registered at run time are copied into
// storage that lives as long as the program, so returned pointers never dangle.
#include "platform/mfc/string_table.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace {

struct StringTable {
  std::mutex mutex;
  std::map<UINT, LPCSTR> texts;
  std::deque<std::string> owned;  // copies of texts; a deque never moves them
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

LPCSTR AfxFindString(UINT id) {
  StringTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto found = table.texts.find(id);
  return found == table.texts.end() ? nullptr : found->second;
}

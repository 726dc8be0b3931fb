// The program's string table: numbered texts that CString::LoadString and
// AfxMessageBox(id) look up. The texts live in resources/ (one strings_*.h per
// area, each a table with an inline registrar, so including the header that
// names the ids also registers their texts); code may add texts at run time.
#pragma once

#include <cstddef>

#include "platform/win32/types.h"

struct AfxStringEntry {
  UINT id;
  LPCSTR text;  // Windows-1252 bytes; must outlive the program (a literal)
};

// Adds or replaces the text of an id. Safe from any thread.
void AfxRegisterString(UINT id, LPCSTR text);
// Adds a whole table.
void AfxRegisterStrings(const AfxStringEntry* entries, std::size_t count);

// The text of an id, or null when the table has none. The pointer stays valid
// for the life of the program (texts are never freed).
LPCSTR AfxFindString(UINT id);

// Registers a table when constructed; `inline const AfxStringTableRegistrar`
// in a resources header registers the table once per program.
struct AfxStringTableRegistrar {
  template <std::size_t N>
  explicit AfxStringTableRegistrar(const AfxStringEntry (&entries)[N]) {
    AfxRegisterStrings(entries, N);
  }
};

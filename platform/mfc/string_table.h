// The program's string table: numbered texts that CString::LoadString and
// AfxMessageBox(id) look up. The texts live in resources/ (one strings_*.h per
// area, each a table with an inline registrar, so including the header that
// names the ids also registers their texts); code may add texts at run time.
// These registered texts are the English (United States) entries. Resource
// scripts add string tables (UTF-16, per language): an id's text in the
// user-interface language comes from them when a script has it, converted to
// the ANSI code page; otherwise the registered English text, then a script's
// English (United States) and then language-neutral text.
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

// The text of an id in the user-interface language as above, or null when no
// table has it. The pointer stays valid for the life of the program (texts
// are never freed).
LPCSTR AfxFindString(UINT id);

// The Win32 form: copies the text of `id` (as AfxFindString finds it) into
// `buffer`, at most `size` - 1 characters and a zero, and returns the number
// copied; 0 (ERROR_RESOURCE_NAME_NOT_FOUND) when there is none or for a bad buffer.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// Registers a table when constructed; `inline const AfxStringTableRegistrar`
// in a resources header registers the table once per program.
struct AfxStringTableRegistrar {
  template <std::size_t N>
  explicit AfxStringTableRegistrar(const AfxStringEntry (&entries)[N]) {
    AfxRegisterStrings(entries, N);
  }
};

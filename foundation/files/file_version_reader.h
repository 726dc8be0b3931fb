// CFileVersionReader: reads texts such as "ProductVersion" and "FileVersion"
// from the version resource of a program file (the running program's own when
// no other file is named). The settings store finds the program's release
// with it.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

#include <vector>

class CFileVersionReader {
 public:
  // Empty path, nothing loaded.
  CFileVersionReader() = default;

  // Frees any held block; takes `path` when a file of that path exists, else
  // the running program's own module path; reads that file's version block.
  // True when a block is held afterwards (false when the file has none).
  bool Load(LPCSTR path);

  // Loads again from the stored path (the program when it is empty).
  bool Reload();

  bool IsLoaded() const { return m_loaded; }

  // Releases the block; nothing is loaded afterwards. The path stays.
  void Free();

  // The text `name` of the string table "040904b0" (U.S. English, Unicode; no
  // other language or code page is tried): true and the text in `value`;
  // false and an empty `value` when nothing is loaded or there is no such
  // text.
  bool GetStringValue(LPCSTR name, CString& value);

  // The file whose block was (last) loaded.
  const CString& GetPath() const { return m_path; }

 private:
  CString m_path;
  bool m_loaded = false;
  std::vector<BYTE> m_data;  // the whole version block as the system gives it
  DWORD m_size = 0;
};

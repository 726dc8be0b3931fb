// CFileFind: the entries of one folder whose names match a pattern with the
// wildcards '*' and '?', compared without case as a Windows folder search
// does ("*.*" matches every name, with or without a dot; the platform's
// MatchesWildcard). A pattern without wildcards names one entry exactly
// (case-sensitively, like an open). Entries come in the order the file system
// lists them, "." and ".." included; names are ANSI texts.
//
//   CFileFind finder;
//   for (BOOL more = finder.FindFile("data\\*.xml"); more;) {
//     more = finder.FindNextFile();   // FALSE once the last entry is current
//     if (!finder.IsDots()) Use(finder.GetFilePath());
//   }
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/mfc_time.h"
#include "platform/mfc/object.h"
#include "platform/win32/types.h"

class CFileFind : public CObject {
  DECLARE_DYNAMIC(CFileFind)

 public:
  CFileFind() = default;
  ~CFileFind() override = default;

  // Starts a search (null: "*.*" in the current folder); TRUE when at least
  // one entry matches. Sets the thread's last error (ERROR_FILE_NOT_FOUND,
  // ERROR_PATH_NOT_FOUND) when not.
  virtual BOOL FindFile(LPCSTR pattern = nullptr, DWORD flags = 0);
  // Makes the next entry current; TRUE while more entries follow it, FALSE
  // when it is the last one (or when there was none).
  virtual BOOL FindNextFile();
  void Close();

  // Of the current entry. The folder (root) is absolute, backslash form.
  CString GetFileName() const;
  CString GetFilePath() const;
  CString GetFileTitle() const;
  CString GetRoot() const { return root_; }
  ULONGLONG GetLength() const;
  BOOL GetLastWriteTime(CTime& time) const;
  BOOL GetCreationTime(CTime& time) const;
  BOOL GetLastAccessTime(CTime& time) const;
  BOOL IsDots() const;
  BOOL IsDirectory() const { return MatchesMask(kDirectoryAttribute); }
  BOOL IsReadOnly() const { return MatchesMask(kReadOnlyAttribute); }
  // TRUE when the entry has any of the attribute bits (FILE_ATTRIBUTE_* /
  // CFile::Attribute values: read-only 0x01, directory 0x10, normal 0x80).
  BOOL MatchesMask(DWORD mask) const;

  // Whether `name` matches a Windows wildcard pattern, ignoring case.
  static bool WildcardMatch(const char* pattern, const char* name);

 private:
  static constexpr DWORD kReadOnlyAttribute = 0x01;
  static constexpr DWORD kDirectoryAttribute = 0x10;
  static constexpr DWORD kNormalAttribute = 0x80;

  struct Entry {
    std::string name;
    ULONGLONG size = 0;
    DWORD attributes = 0;
    std::time_t write_time = 0;
    std::time_t create_time = 0;
    std::time_t access_time = 0;
  };
  const Entry* Current() const;

  CString root_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;  // index of the entry FindNextFile makes current
  bool has_current_ = false;
};

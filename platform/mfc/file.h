// CFile: an unbuffered binary file with the framework's open modes, share
// modes, 64-bit positions and status record, failing with CFileException.
// Paths keep their Windows (backslash) form in the object and are mapped to
// '/' only at the system calls. Share modes hold between our own opens, in
// this process and others (see share_lock.h): shareExclusive (and the old
// shareCompat) denies reading and writing, shareDenyWrite writing,
// shareDenyRead reading, shareDenyNone nothing. As on Windows, a file whose
// read-only attribute is set (the owner's write permission is off) cannot be
// opened for writing, removed or renamed over, even by a privileged user.
#pragma once

#include "platform/mfc/file_exception.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/mfc_time.h"
#include "platform/mfc/object.h"
#include "platform/win32/path_mapping.h"  // MAX_PATH, as the framework's headers bring it
#include "platform/win32/types.h"

// What CFile::GetStatus tells about a file.
struct CFileStatus {
  CTime m_ctime;     // creation time (status change time where the file system keeps no birth time)
  CTime m_mtime;     // last write
  CTime m_atime;     // last access
  ULONGLONG m_size;  // bytes
  BYTE m_attribute;  // CFile::Attribute flags
  BYTE m_padding;
  char m_szFullName[MAX_PATH];  // absolute path, backslash form
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)

 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,  // accepted; CFile itself is always binary
    typeBinary = 0x8000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };
  enum Attribute : BYTE {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  // Value of m_hFile while no file is open.
  static const HANDLE hFileNull;

  CFile();
  // Opens as Open does; throws CFileException on failure.
  CFile(LPCSTR file_name, UINT open_flags);
  // Closes an open file, ignoring errors.
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens (a file already open is closed first). On failure returns FALSE,
  // sets the thread's last error and, when given, fills *error with the
  // cause, the Win32 error and the name as given. Causes: fileNotFound,
  // badPath (a missing folder), accessDenied (permissions, read-only
  // attribute, a folder), sharingViolation (share modes), tooManyOpenFiles,
  // genericException (bad flags). modeCreate without modeNoTruncate empties
  // an existing file, but only after the share check has passed.
  virtual BOOL Open(LPCSTR file_name, UINT open_flags, CFileException* error = nullptr);

  // Up to count bytes at the position; fewer at the end, 0 there.
  virtual UINT Read(void* buffer, UINT count);
  // All count bytes or a CFileException (diskFull, accessDenied, ...).
  virtual void Write(const void* buffer, UINT count);
  // Moves the position (from begin, current or end) and returns it; a
  // position before the start throws badSeek and leaves it unchanged.
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  // Cuts or extends (with zeros) the file; the position moves to new_length.
  virtual void SetLength(ULONGLONG new_length);
  // Hands written data to the disk.
  virtual void Flush();
  // Closes; throws CFileException when the system reports a failure. The
  // file path is forgotten.
  virtual void Close();
  // Closes without ever throwing.
  virtual void Abort();

  // Full path of the open file (backslash form), its name with extension, and
  // the name without extension.
  virtual CString GetFilePath() const { return m_strFileName; }
  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;
  virtual void SetFilePath(LPCSTR path) { m_strFileName = path; }

  // Status of the open file / of a path; FALSE when it cannot be read.
  virtual BOOL GetStatus(CFileStatus& status) const;
  static BOOL GetStatus(LPCSTR file_name, CFileStatus& status);
  // Sets the times (those that are not 0; the creation time cannot be set
  // here) and the read-only attribute. Throws CFileException.
  static void SetStatus(LPCSTR file_name, const CFileStatus& status);
  // Renames or moves; refuses (accessDenied) when the new name exists, and
  // (sharingViolation) while the file is open. Throws CFileException.
  static void Rename(LPCSTR old_name, LPCSTR new_name);
  // Deletes a file; refuses folders and read-only files (accessDenied) and
  // files that are open (sharingViolation). Throws CFileException.
  static void Remove(LPCSTR file_name);

  // hFileNull while closed; otherwise an opaque non-null value (not a kernel
  // handle of the win32 layer).
  HANDLE m_hFile;

 protected:
  // The descriptor for the derived file classes; -1 while closed.
  int Descriptor() const { return fd_; }
  [[noreturn]] void ThrowErrno(int error) const;

  CString m_strFileName;
  BOOL m_bCloseOnDelete;

 private:
  void Forget();

  int fd_ = -1;
};

namespace Zav::platform {

// Absolute form of a path in backslash form: a relative path is joined to the
// current folder; "." and ".." parts are resolved by text.
CString FullPathName(LPCSTR path);
// The last part of a path (after the last '\' or '/').
CString FileNameOfPath(LPCSTR path);
// That name without its extension (from the last '.').
CString FileTitleOfPath(LPCSTR path);

}  // namespace Zav::platform

// CFileException: the failure of a file operation, with the framework's cause
// code, the operating system's error (a Win32 error code, as GetLastError
// would give it) and the name of the file. Thrown by pointer like the rest of
// the family; the non-throwing CFile::Open fills one instead.
#pragma once

#include "platform/mfc/exception.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)

 public:
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  explicit CFileException(int cause = none, LONG os_error = -1, LPCSTR file_name = nullptr);

  // Back to "no error" (cause none, OS error -1, no file name).
  void Clear();

  // The cause's message with the file name in it ("an unnamed file" when
  // there is none). Always TRUE.
  BOOL GetErrorMessage(char* buffer, UINT max_length, UINT* help_context = nullptr) const override;

  // The cause of a Win32 error code / of a Linux errno.
  static int OsErrorToException(LONG os_error);
  static int ErrnoToException(int error);
  // Throw a CFileException for a Win32 error / an errno, naming the file.
  [[noreturn]] static void ThrowOsError(LONG os_error, LPCSTR file_name = nullptr);
  [[noreturn]] static void ThrowErrno(int error, LPCSTR file_name = nullptr);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG os_error = -1, LPCSTR file_name = nullptr);

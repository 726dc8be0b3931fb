// CFileException: causes from Win32 errors and errno values, and messages
// from the framework's numbered texts.
#include "platform/mfc/file_exception.h"

#include "platform/mfc/exception_text.h"
#include "platform/win32/last_error.h"
#include "resources/strings_framework.h"

// Turns a failed file operation's error into an exception object and its message text. A Win32
// code is reduced to a cause by one switch; an errno is first translated to a Win32 code, so both
// kinds of error share that table. The throwing helpers end in AfxThrowFileException, which stores
// the cause beside the Win32 code, and GetErrorMessage later builds the text from the stored cause
// and file name.
IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG os_error, LPCSTR file_name)
    : m_cause(cause), m_lOsError(os_error), m_strFileName(file_name) {}

void CFileException::Clear() {
  m_cause = none;
  m_lOsError = -1;
  m_strFileName.Empty();
}

BOOL CFileException::GetErrorMessage(char* buffer, UINT max_length, UINT* help_context) const {
  if (help_context) *help_context = 0;
  // m_cause is a public int and may hold a value outside the enum; 99 or -1 is reported as
  // genericException (1) rather than selecting an unrelated text number.
  const UINT cause = (m_cause >= none && m_cause <= endOfFile) ? static_cast<UINT>(m_cause) : static_cast<UINT>(genericException);
  const CString text = Zav::platform::FileMessage(kIdsFileExceptionBase + cause,
                                                  kIdsFileExceptionBase + genericException, m_strFileName);
  return Zav::platform::CopyMessage(text, buffer, max_length);
}

int CFileException::OsErrorToException(LONG os_error) {
  switch (os_error) {
    case ERROR_SUCCESS:
      return none;
    case ERROR_FILE_NOT_FOUND:
      return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
      return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    // A target that already exists counts as accessDenied, the cause CFile::Rename documents for a
    // taken name.
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_NOT_SAME_DEVICE:
    case ERROR_DIR_NOT_EMPTY:
      return accessDenied;
    case ERROR_INVALID_HANDLE:
      return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
      return removeCurrentDir;
    case ERROR_CANNOT_MAKE:
      return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
      return badSeek;
    case ERROR_IO_DEVICE:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_NOT_READY:
      return hardIO;
    case ERROR_SHARING_VIOLATION:
      return sharingViolation;
    case ERROR_LOCK_VIOLATION:
      return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return diskFull;
    case ERROR_HANDLE_EOF:
      return endOfFile;
    // An unlisted code loses its detail here, but ThrowOsError still passes the original on in
    // m_lOsError.
    default:
      return genericException;
  }
}

int CFileException::ErrnoToException(int error) {
  return OsErrorToException(static_cast<LONG>(Zav::platform::Win32ErrorFromErrno(error)));
}

void CFileException::ThrowOsError(LONG os_error, LPCSTR file_name) {
  AfxThrowFileException(OsErrorToException(os_error), os_error, file_name);
}

void CFileException::ThrowErrno(int error, LPCSTR file_name) {
  // The exception carries the translated Win32 code, not the errno, so handlers read m_lOsError
  // the same way after either helper.
  ThrowOsError(static_cast<LONG>(Zav::platform::Win32ErrorFromErrno(error)), file_name);
}

void AfxThrowFileException(int cause, LONG os_error, LPCSTR file_name) {
  // Thrown by pointer: a handler has to catch CFileException* or a base pointer, since a catch by
  // reference does not match.
  throw new CFileException(cause, os_error, file_name);
}

// CArchiveException: a serialisation failure of CArchive (or of a class's
// Serialize) with the framework's cause code and the archive's file name.
#pragma once

#include "platform/mfc/exception.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)

 public:
  enum {
    none = 0,
    genericException = 1,
    readOnly = 2,    // a write into a loading archive
    endOfFile = 3,   // a read past the end of the data
    writeOnly = 4,   // a read from a storing archive
    badIndex = 5,    // a bad object or class index, or bad values
    badClass = 6,    // an unknown class or an object of an unexpected class
    badSchema = 7,   // a class schema the program cannot read
  };
  // The framework's older spelling of genericException.
  static constexpr int generic = genericException;

  explicit CArchiveException(int cause = none, LPCSTR file_name = nullptr);

  // The cause's message with the file name in it ("an unnamed file" when
  // there is none). Always TRUE.
  BOOL GetErrorMessage(char* buffer, UINT max_length, UINT* help_context = nullptr) const override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCSTR file_name = nullptr);

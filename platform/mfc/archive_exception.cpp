// CArchiveException: construction, the throw helper and the message from the
// framework's numbered texts.
#include "platform/mfc/archive_exception.h"

#include "platform/mfc/exception_text.h"
#include "resources/strings_framework.h"

// Carries a cause code and a file name from the point of failure to the handler, and turns them
// into text only when a message is asked for.
IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCSTR file_name) : m_cause(cause), m_strFileName(file_name) {}

BOOL CArchiveException::GetErrorMessage(char* buffer, UINT max_length, UINT* help_context) const {
  if (help_context) *help_context = 0;
  // The cause is added to a text number below, so a value outside 0..7 would select some unrelated
  // text; 9 or -1 becomes genericException, 1.
  const UINT cause = (m_cause >= none && m_cause <= badSchema) ? static_cast<UINT>(m_cause) : static_cast<UINT>(genericException);
  const CString text = Zav::platform::FileMessage(kIdsArchiveExceptionBase + cause,
                                                  kIdsArchiveExceptionBase + genericException, m_strFileName);
  return Zav::platform::CopyMessage(text, buffer, max_length);
}

// Throws a pointer to a heap object, so a handler has to catch a pointer type.
void AfxThrowArchiveException(int cause, LPCSTR file_name) { throw new CArchiveException(cause, file_name); }

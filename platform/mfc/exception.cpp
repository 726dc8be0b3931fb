// Messages and throw helpers of the MFC-style exception family.
#include "platform/mfc/exception.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/ui_hooks.h"
#include "resources/strings_framework.h"

namespace {

// Implements how the exception classes hand over and show their text. ReportError asks the virtual
// GetErrorMessage for a message and turns to a string-table entry when the answer is FALSE.
// CSimpleException answers through CopyMessage, which cuts long text to fit and refuses a null or
// zero-sized buffer.
BOOL CopyMessage(const char* message, char* buffer, UINT max_length) {
  if (buffer == nullptr || max_length == 0) return FALSE;
  // One byte is kept for the terminator: with max_length 8, "Out of memory." is copied as the 7
  // bytes "Out of ".
  const size_t length = std::min<size_t>(std::strlen(message), max_length - 1);
  std::memcpy(buffer, message, length);
  buffer[length] = '\0';
  return TRUE;
}

}  // namespace

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)

void AfxThrowUserException() { throw new CUserException; }

BOOL CException::GetErrorMessage(char* buffer, UINT max_length, UINT* help_context) const {
  if (help_context) *help_context = 0;
  // Leaves an empty string, so a caller that ignores the FALSE still has a terminated buffer.
  if (buffer && max_length > 0) buffer[0] = '\0';
  return FALSE;
}

int CException::ReportError(UINT type, UINT message_id) {
  char message[512];
  if (GetErrorMessage(message, sizeof message)) return AfxMessageBox(message, type);
  return AfxMessageBox(message_id != 0 ? message_id : kIdsNoErrorMessage, type);
}

BOOL CSimpleException::GetErrorMessage(char* buffer, UINT max_length, UINT* help_context) const {
  if (help_context) *help_context = 0;
  return CopyMessage(message_, buffer, max_length);
}

void AfxThrowMemoryException() { throw new CMemoryException(); }
void AfxThrowResourceException() { throw new CResourceException(); }
void AfxThrowInvalidArgException() { throw new CInvalidArgException(); }
void AfxThrowNotSupportedException() { throw new CNotSupportedException(); }

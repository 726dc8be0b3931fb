// The MFC-style exception family. As in the framework the older code was
// written for, these are thrown by pointer (the AfxThrow... helpers) and the
// catcher ends their life with Delete().
#pragma once

#include "platform/mfc/object.h"
#include "platform/win32/message_box.h"
#include "platform/win32/types.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)

 public:
  CException() = default;
  ~CException() override = default;
  CException(const CException&) = delete;
  CException& operator=(const CException&) = delete;

  // Ends the life of an exception caught by pointer.
  void Delete() { delete this; }

  // Copies the exception's message (at most max_length - 1 bytes and a
  // terminating zero) into buffer; false when there is no message.
  virtual BOOL GetErrorMessage(char* buffer, UINT max_length, UINT* help_context = nullptr) const;

  // Shows the message in a message box of the given MB_* type (through
  // AfxMessageBox); without a message, text message_id of the string table,
  // or a standard text when that is 0. Returns the box's ID* answer.
  virtual int ReportError(UINT type = MB_OK, UINT message_id = 0);
};

// An exception without data of its own; the message names its kind.
class CSimpleException : public CException {
  DECLARE_DYNAMIC(CSimpleException)

 public:
  explicit CSimpleException(const char* message) : message_(message) {}
  BOOL GetErrorMessage(char* buffer, UINT max_length, UINT* help_context = nullptr) const override;

 private:
  const char* message_;
};

class CMemoryException : public CSimpleException {
  DECLARE_DYNAMIC(CMemoryException)

 public:
  CMemoryException() : CSimpleException("Out of memory.") {}
};

class CResourceException : public CSimpleException {
  DECLARE_DYNAMIC(CResourceException)

 public:
  CResourceException() : CSimpleException("A required resource was unavailable.") {}
};

class CInvalidArgException : public CSimpleException {
  DECLARE_DYNAMIC(CInvalidArgException)

 public:
  CInvalidArgException() : CSimpleException("Encountered an improper argument.") {}
};

class CNotSupportedException : public CSimpleException {
  DECLARE_DYNAMIC(CNotSupportedException)

 public:
  CNotSupportedException() : CSimpleException("An unsupported operation was attempted.") {}
};

// A failure the user has already been told about (a data-exchange message
// box): the catcher only stops what it was doing.
class CUserException : public CSimpleException {
  DECLARE_DYNAMIC(CUserException)

 public:
  CUserException() : CSimpleException("The operation was stopped.") {}
};

[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowNotSupportedException();

// Error code to text through the system's message formatter, which allocates
// the text; the buffer is handed back to the system as soon as it is copied.
#include "foundation/text/system_error_text.h"

#include "platform/win32/error_text.h"
#include "platform/win32/last_error.h"

namespace {

// Language neutral with the default sub-language: the user's default language.
constexpr DWORD kUserDefaultLanguage = (0x01 << 10) | 0x00;

}  // namespace

CString GetErrorText(DWORD code, bool stripLineEnd) {
  CString text("Unknown error");
  if (code == 0) code = GetLastError();

  char* buffer = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, kUserDefaultLanguage, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
  if (length > 0 && buffer != nullptr) {
    text = CString(buffer, static_cast<int>(length));
  }
  LocalFree(buffer);

  if (stripLineEnd && text.GetLength() >= 2 && text.Right(2) == "\r\n") text.Truncate(text.GetLength() - 2);
  return text;
}

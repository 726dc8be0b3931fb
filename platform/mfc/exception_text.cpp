// Messages of the file and archive exceptions, from the framework's numbered
// texts.
#include "platform/mfc/exception_text.h"

#include <algorithm>
#include <cstring>

#include "resources/strings_framework.h"

namespace Zav::platform {

// Builds exception text from the requested string, else the fallback, else the standard one, then
// fills in the file name; CopyMessage moves such text into a caller's fixed buffer, cut to fit.
CString FileMessage(UINT id, UINT fallback_id, const CString& file_name) {
  CString text;
  if (!text.LoadString(id) && !text.LoadString(fallback_id)) text.LoadString(kIdsNoErrorMessage);
  text.Replace("%1", file_name.IsEmpty() ? "an unnamed file" : file_name.GetString());
  return text;
}

BOOL CopyMessage(const CString& text, char* buffer, UINT max_length) {
  if (buffer == nullptr || max_length == 0) return FALSE;
  // max_length is at least 1 here, so the subtraction cannot wrap around.
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), max_length - 1);
  std::memcpy(buffer, text.GetString(), length);
  buffer[length] = '\0';
  return TRUE;
}

}  // namespace Zav::platform

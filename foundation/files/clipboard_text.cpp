// Clipboard text over the platform's clipboard.
#include "foundation/files/clipboard_text.h"

#include <optional>
#include <string>

#include "platform/win32/clipboard.h"

void CopyTextToClipboard(LPCSTR text) { Zav::platform::put_clipboard_text(text != nullptr ? text : ""); }

void PasteTextFromClipboard(CString& text) {
  const std::optional<std::string> content = Zav::platform::clipboard_text();
  if (!content) return;
  text = content->c_str();  // up to the first zero byte
}

// The once-only message box with its one process-wide record of the text
// being shown. The record is read and written under a lock, never held while
// the box is up, since the nested calls it guards against come from inside
// the box's own message loop.
#include "foundation/files/message_once.h"

#include <mutex>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/ui_hooks.h"

namespace {

std::mutex& RecordMutex() {
  static std::mutex mutex;
  return mutex;
}

CString& ShownText() {
  static CString text;
  return text;
}

}  // namespace

int ShowMessageOnce(LPCSTR text, UINT style) {
  const CString message = text != nullptr ? text : "";
  {
    std::lock_guard lock(RecordMutex());
    if (message == ShownText()) return 0;  // the same box is up, or nothing to show
    ShownText() = message;
  }
  const int answer = AfxMessageBox(message, style);
  {
    std::lock_guard lock(RecordMutex());
    ShownText().Empty();
  }
  return answer;
}

int ShowMessageOnce(UINT string_id, UINT style) {
  CString text;
  if (!text.LoadString(string_id)) text.Empty();
  return ShowMessageOnce(text, style);
}

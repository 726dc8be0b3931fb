// What library code of the older generation calls of the user interface,
// headless: AfxMessageBox goes through the Win32 MessageBoxA (whose headless
// default records the box and answers with its default button), and the wait
// cursor only counts until the windowed program installs a hook that shows it.
#pragma once

#include <functional>

#include "platform/win32/message_box.h"
#include "platform/win32/types.h"

// Shows text in a message box of the given MB_* type with the application's
// name as caption; returns the ID* answer. help_id is accepted and unused.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT help_id = 0);
// The same with text `prompt_id` of the string table (an empty text when the
// table has none).
int AfxMessageBox(UINT prompt_id, UINT type = MB_OK, UINT help_id = static_cast<UINT>(-1));

// The application's name: the one set with set_app_name, else the program
// file's name without its extension.
LPCSTR AfxGetAppName();

// Shows the wait cursor for its lifetime (nested uses stack up).
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  // Shows it again after something (a message box) put the arrow back.
  void Restore();
};

namespace Zav::platform {

// Sets the name AfxGetAppName answers (the windowed program's title).
void set_app_name(const char* name);

// A wait-cursor implementation: called with +1 when a wait begins, -1 when it
// ends and 0 to restore the cursor of a running wait.
using WaitCursorHook = std::function<void(int change)>;
// Installs a hook for every later change and returns the one it replaces
// (empty while the headless default counts). An empty hook restores it.
WaitCursorHook set_wait_cursor_hook(WaitCursorHook hook);
// The headless default's number of waits under way.
int wait_cursor_depth();

}  // namespace Zav::platform

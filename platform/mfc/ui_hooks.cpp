// AfxMessageBox over MessageBoxA, the application name and the wait-cursor
// hook with its counting default.
#include "platform/mfc/ui_hooks.h"

#include <unistd.h>

#include <climits>
#include <mutex>
#include <string>
#include <utility>

#include "platform/mfc/mfc_string.h"

namespace {

// Keeps the application name and the wait-cursor state behind one mutex and sends message boxes on
// to MessageBoxA. The name is worked out from the running executable on first request and then
// cached. CWaitCursor turns construction, destruction and Restore into changes of +1, -1 and 0,
// which go to the installed hook or, without one, to the built-in counter.
std::mutex g_ui_hooks_mutex;
std::string g_app_name;                     // empty: the program's file name
Zav::platform::WaitCursorHook g_wait_hook;  // empty: the counting default
int g_wait_depth = 0;

// readlink writes no terminating null, so the string is built from the returned length.
// /opt/app/tool.bin gives tool, while a leading dot is not taken for an extension, so .tool stays
// .tool.
std::string ProgramName() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "program";
  std::string name(path, static_cast<std::size_t>(length));
  name = name.substr(name.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// The hook is copied under the lock and called after its release, so a hook may itself call
// functions that take this mutex without deadlocking.
void ChangeWaitCursor(int change) {
  Zav::platform::WaitCursorHook hook;
  {
    std::lock_guard lock(g_ui_hooks_mutex);
    if (!g_wait_hook) {
      g_wait_depth += change;
      if (g_wait_depth < 0) g_wait_depth = 0;
      return;
    }
    hook = g_wait_hook;
  }
  hook(change);
}

}  // namespace

int AfxMessageBox(LPCSTR text, UINT type, UINT) { return MessageBoxA(nullptr, text, AfxGetAppName(), type); }

int AfxMessageBox(UINT prompt_id, UINT type, UINT help_id) {
  CString text;
  text.LoadString(prompt_id);
  return AfxMessageBox(text.GetString(), type, help_id);
}

LPCSTR AfxGetAppName() {
  std::lock_guard lock(g_ui_hooks_mutex);
  if (g_app_name.empty()) g_app_name = ProgramName();
  return g_app_name.c_str();  // stays valid until the next set_app_name
}

CWaitCursor::CWaitCursor() { ChangeWaitCursor(+1); }
CWaitCursor::~CWaitCursor() { ChangeWaitCursor(-1); }
void CWaitCursor::Restore() { ChangeWaitCursor(0); }

namespace Zav::platform {

void set_app_name(const char* name) {
  std::lock_guard lock(g_ui_hooks_mutex);
  g_app_name = name ? name : "";
}

WaitCursorHook set_wait_cursor_hook(WaitCursorHook hook) {
  std::lock_guard lock(g_ui_hooks_mutex);
  return std::exchange(g_wait_hook, std::move(hook));
}

int wait_cursor_depth() {
  std::lock_guard lock(g_ui_hooks_mutex);
  return g_wait_depth;
}

}  // namespace Zav::platform

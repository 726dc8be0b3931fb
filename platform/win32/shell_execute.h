// Opening documents, folders and web addresses with the desktop's opener,
// the ShellExecuteA verbs "open" and "explore". The opener is the
// freedesktop xdg-open, found on PATH and handed the target as its one
// argument (no shell); a hook replaces it, so tests launch
// nothing. Programs are never started this way: the opener decides what
// opens a target, as the desktop would on a double click.
#pragma once

#include <functional>
#include <string>

#include "platform/win32/desktop_opener.h"
#include "platform/win32/types.h"

// The show commands a caller passes (as CreateProcessA's start-up record has them).
#ifndef SW_HIDE
#define SW_HIDE 0
#endif
#ifndef SW_SHOWNORMAL
#define SW_SHOWNORMAL 1
#endif
#ifndef SW_SHOW
#define SW_SHOW 5
#endif

// The results below 33 that ShellExecuteA gives instead of a success value.
#ifndef SE_ERR_FNF
#define SE_ERR_FNF 2
#endif
#ifndef SE_ERR_PNF
#define SE_ERR_PNF 3
#endif
#ifndef SE_ERR_ACCESSDENIED
#define SE_ERR_ACCESSDENIED 5
#endif
#ifndef SE_ERR_OOM
#define SE_ERR_OOM 8
#endif
#ifndef SE_ERR_NOASSOC
#define SE_ERR_NOASSOC 31
#endif
// The last error of a target that no program is associated with.
#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155
#endif

// Opens `file` with `verb`:
// - null or "open": a web or other address (a scheme of two or more
//   characters and ':', such as "https://...") is handed over as it is; any
//   other text is a path (Windows form, mapped to the disk; relative to
//   `directory` when that is given, else to the current folder) that must
//   name an existing file or folder, handed over as an absolute disk path.
// - "explore": a path that must name an existing folder.
// Verbs compare ignoring case. `parameters` (meaningful only for programs) is
// accepted and not used; `show` is passed to the hook; `window` is ignored.
// The desktop opener (xdg-open found on PATH, the target its one argument,
// no shell) is started and not waited for: the call comes back at once, and
// a run still going goes to the DesktopOpenerWatcher.
// Result: a value greater than 32 when the opener started (or the hook took
// the target); otherwise SE_ERR_FNF (no such file, or null `file`),
// SE_ERR_PNF ("explore" of something that is not a folder), SE_ERR_NOASSOC
// (another verb such as "runas" or "print", the opener is not installed,
// could not be started or had already failed), with the last error set
// accordingly.
HINSTANCE ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);

// The same with wide texts (one UTF-16 unit per element, as the system's
// wide calls take them), converted to UTF-8 without a code-page step, so
// names outside the ANSI code page reach the opener whole. Same opener,
// hook, checks and results as ShellExecuteA.
HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT show);

namespace Zav::platform {

// What ShellExecuteA hands to the opener.
struct ShellOpenRequest {
  std::string verb;    // "open" or "explore", in lower case
  std::string target;  // the address as given, or an absolute disk path ("/...")
  INT show = 0;        // the SW_* command the caller gave
};

// An opener: true when it took the target.
using ShellOpenHook = std::function<bool(const ShellOpenRequest& request)>;

// Installs hook for later calls and returns the one it replaces (empty while
// the desktop opener was in place); an empty hook restores the desktop opener.
ShellOpenHook set_shell_open_hook(ShellOpenHook hook);

// How long a started opener is watched for a failure after the call that
// started it came back (help's viewer, ShellExecuteA's watcher); still
// running then, it handed the target to a program that keeps running.
inline constexpr int kDesktopOpenerWaitMilliseconds = 5000;

// Takes each opener ShellExecuteA started that had not ended when it looked
// (never waiting), with the target it was given, to watch it and tell a
// later failure. Without one the run is let go (collected when it ends, its
// end not told). Installs `watcher` and returns the one it replaces.
using DesktopOpenerWatcher = std::function<void(DesktopOpenerRun run, const std::string& target)>;
DesktopOpenerWatcher set_desktop_opener_watcher(DesktopOpenerWatcher watcher);

// Starts the desktop opener for `target` (an absolute disk path or an
// address) and returns at once, the run to be looked at later. An installed
// hook takes the target instead: the run has then ended, succeeded when the
// hook took it.
DesktopOpenerRun StartDesktopOpener(const std::string& target);

// Whether "open" has an opener to hand targets to: a hook is installed, or
// xdg-open is found on PATH (FindDesktopOpener).
bool HasDesktopOpener();

}  // namespace Zav::platform

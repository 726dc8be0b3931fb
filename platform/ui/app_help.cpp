// Help of the application: the help file handed to a viewer, and a help
// that cannot be shown told to the user and written once to the program's
// log, with the file looked for and the cause. The viewer is started and
// not waited for; one that fails soon after is told when a timer sees it.
// The openers ShellExecuteA starts are watched and told the same way.
#include "platform/ui/app.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/message_queue.h"
#include "platform/mfc/ui_hooks.h"
#include "platform/ui/opener_watch.h"
#include "platform/win32/desktop_opener.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/shell_execute.h"

namespace {

using Zav::ui::HelpAnswer;

std::mutex g_help_mutex;
Zav::ui::HelpViewer g_viewer;
Zav::ui::HelpFaultWriter g_fault_writer;
std::set<std::string> g_logged_faults;  // the lines written so far

// The request running on this thread: its first fault waits for its end.
struct HelpRequestState {
  int depth = 0;
  std::string message;  // the first fault's text for the user; empty: none
  std::string line;     // and its line for the log
};
thread_local HelpRequestState t_request;

void TellViewerFailed(const std::string& path, const std::string& why, bool at_once);

Zav::ui::HelpOutcome DefaultViewer(const std::string& path, UINT, DWORD_PTR) {
  using State = Zav::platform::DesktopOpenerRun::State;
  // The opener takes the path as its one argument; no shell sees it. It is
  // not waited for: the thread that asked goes on at once.
  Zav::platform::DesktopOpenerRun run = Zav::platform::StartDesktopOpener(path);
  switch (run.state()) {
    case State::kNotFound:
      return HelpAnswer::kNoViewer;
    case State::kNotStarted:
    case State::kFailed:
      return {HelpAnswer::kFailed, Zav::ui::WhyTheOpenerFailed(run)};
    case State::kSucceeded:
      return HelpAnswer::kShown;
    case State::kRunning:
      break;
  }
  Zav::ui::WatchOpener(std::move(run), [path](const std::string& why) { TellViewerFailed(path, why, true); });
  return HelpAnswer::kShown;
}

void Tell(const std::string& message, const std::string& line) {
  Zav::ui::HelpFaultWriter writer;
  {
    std::lock_guard lock(g_help_mutex);
    if (g_logged_faults.insert(line).second) writer = g_fault_writer;
  }
  if (writer) writer(line);
  AfxMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// A fault of HtmlHelp: told at once outside a request, else kept for the
// request's end (the first one only).
void NoteFault(const std::string& message, const std::string& line) {
  if (t_request.depth == 0) {
    Tell(message, line);
    return;
  }
  if (t_request.message.empty()) {
    t_request.message = message;
    t_request.line = line;
  }
}

// Why the help file cannot be read as one; empty when it can.
std::string WhyNotAFile(const std::string& disk_path) {
  struct stat info {};
  if (::stat(disk_path.c_str(), &info) != 0) return std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return "it is a folder";
  return {};
}

// A viewer that could not open the file: within a request noted for its
// end, from the watch told at once.
void TellViewerFailed(const std::string& path, const std::string& why, bool at_once) {
  const std::string cause = why.empty() ? std::string() : " (" + why + ")";
  const std::string message = "Help cannot be shown: the viewer could not open the help file\n" + path +
                              (why.empty() ? std::string(".") : "\n(" + why + ").");
  const std::string line = "Help: the viewer could not open the help file " + path + cause;
  if (at_once) {
    Tell(message, line);
  } else {
    NoteFault(message, line);
  }
}

// An opener ShellExecuteA started that failed after the call came back:
// told at once, as a viewer that failed is.
void TellOpenerFailed(const std::string& target, const std::string& why) {
  Tell("The desktop's opener could not open\n" + target + (why.empty() ? std::string(".") : "\n(" + why + ")."),
       "Open: the desktop's opener could not open " + target + (why.empty() ? std::string() : " (" + why + ")"));
}

}  // namespace

HWND CWinApp::HtmlHelp(DWORD_PTR data, UINT command) {
  if (m_pszHelpFilePath == nullptr) return nullptr;
  // An absolute path: the message names the file looked for, and the
  // opener's argument never starts with '-'.
  std::error_code ignored;
  std::string path = Zav::platform::ToDiskPath(m_pszHelpFilePath);
  if (!path.empty() && path.front() != '/') path = std::filesystem::absolute(path, ignored).string();
  if (const std::string why = WhyNotAFile(path); !why.empty()) {
    NoteFault("Help cannot be shown: the help file\n" + path + "\nwas not found (" + why + ").",
              "Help: the help file " + path + " was not found (" + why + ")");
    return nullptr;
  }
  Zav::ui::HelpViewer viewer;
  {
    std::lock_guard lock(g_help_mutex);
    viewer = g_viewer;
  }
  const Zav::ui::HelpOutcome outcome = viewer ? viewer(path, command, data) : DefaultViewer(path, command, data);
  switch (outcome.answer) {
    case HelpAnswer::kShown:
      return m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : ::GetDesktopWindow();
    case HelpAnswer::kNoTopic:
      return nullptr;
    case HelpAnswer::kNoViewer:
      NoteFault("Help cannot be shown: there is no program to show the help file\n" + path +
                    "\n(the desktop's opener xdg-open was not found on PATH).",
                "Help: no viewer for the help file " + path + " (xdg-open was not found on PATH)");
      return nullptr;
    case HelpAnswer::kFailed:
      TellViewerFailed(path, outcome.why, false);
      return nullptr;
  }
  return nullptr;
}

void CWinApp::OnHelpFinder() {
  Zav::ui::RunHelpRequest([this] { return HtmlHelp(0, HH_HELP_FINDER); });
}

void CWinApp::OnHelp() {
  Zav::ui::RunHelpRequest([this] { return HtmlHelp(0, HH_HELP_CONTEXT); });
}

namespace Zav::ui {

HelpViewer SetHelpViewer(HelpViewer viewer) {
  std::lock_guard lock(g_help_mutex);
  return std::exchange(g_viewer, std::move(viewer));
}

HelpFaultWriter SetHelpFaultWriter(HelpFaultWriter writer) {
  std::lock_guard lock(g_help_mutex);
  return std::exchange(g_fault_writer, std::move(writer));
}

std::size_t WatchedHelpViewers() { return WatchedOpeners(); }

void WatchShellOpeners(bool on) {
  Zav::platform::DesktopOpenerWatcher watcher;
  if (on) {
    watcher = [](Zav::platform::DesktopOpenerRun run, const std::string& target) {
      WatchOpener(std::move(run), [target](const std::string& why) { TellOpenerFailed(target, why); });
    };
  }
  Zav::platform::set_desktop_opener_watcher(std::move(watcher));
}

void ForgetHelpFaults() {
  std::lock_guard lock(g_help_mutex);
  g_logged_faults.clear();
}

HWND RunHelpRequest(const std::function<HWND()>& show) {
  // A request inside another (a dialog's Help while help runs) is part of it.
  const bool outermost = t_request.depth == 0;
  if (outermost) t_request = HelpRequestState{};
  struct Depth {
    Depth() { ++t_request.depth; }
    ~Depth() { --t_request.depth; }
  };
  HWND window = nullptr;
  {
    const Depth inside;
    window = show();
  }
  if (outermost && window == nullptr && !t_request.message.empty()) Tell(t_request.message, t_request.line);
  if (outermost) t_request = HelpRequestState{};
  return window;
}

}  // namespace Zav::ui

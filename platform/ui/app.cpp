// CWinApp and the program's start: the application object, the loop that
// pumps our queue and the toolkit's events, and AfxWinMain (help is in
// app_help.cpp).
#include "platform/ui/app.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/mfc/dialog.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/message_queue.h"
#include "platform/ui/desktop_hooks.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/native_popup.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/wx_window_system.h"
#include "platform/ui/x_errors.h"
#include "platform/win32/file_system.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/process_info.h"
#include "platform/win32/ui_language.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {

CWinApp* g_app = nullptr;
std::vector<std::string> g_arguments;
std::string g_start_failure;

constexpr long long kLongestWaitMs = 250;  // a wait for the toolkit, at most

// The module path without its extension ("C:\x\marivane" for "...\marivane.exe").
std::string ModuleStem() {
  char path[1024] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string stem = path;
  const std::size_t slash = stem.find_last_of("\\/");
  const std::size_t dot = stem.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.erase(dot);
  return stem;
}

char* CopyOf(const std::string& text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, OnHelp)
END_MESSAGE_MAP()

void CCommandLineInfo::ParseParam(LPCSTR parameter, BOOL flag, BOOL /*last*/) {
  if (flag || parameter == nullptr) return;
  if (m_strFileName.IsEmpty()) {
    m_strFileName = parameter;
    m_nShellCommand = FileOpen;
  }
}

CWinApp::CWinApp(LPCSTR app_name) {
  g_app = this;
  const std::string stem = ModuleStem();
  const std::size_t slash = stem.find_last_of("\\/");
  m_pszAppName = CopyOf(app_name != nullptr ? std::string(app_name) : stem.substr(slash == std::string::npos ? 0 : slash + 1));
  m_pszHelpFilePath = CopyOf(stem + ".chm");
  Zav::ui::WatchShellOpeners(true);
}

CWinApp::~CWinApp() {
  for (CDocTemplate* document_template : m_templates) delete document_template;
  std::free(const_cast<char*>(m_pszAppName));
  std::free(const_cast<char*>(m_pszHelpFilePath));
  std::free(const_cast<char*>(m_pszRegistryKey));
  std::free(const_cast<char*>(m_pszProfileName));
  if (g_app == this) {
    g_app = nullptr;
    Zav::ui::WatchShellOpeners(false);
  }
}

void CWinApp::SetRegistryKey(LPCSTR key) {
  std::free(const_cast<char*>(m_pszRegistryKey));
  std::free(const_cast<char*>(m_pszProfileName));
  m_pszRegistryKey = CopyOf(key != nullptr ? key : "");
  m_pszProfileName = CopyOf(m_pszAppName != nullptr ? m_pszAppName : "");
}

void CWinApp::AddDocTemplate(CDocTemplate* document_template) { m_templates.push_back(document_template); }

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  for (std::size_t i = 0; i < g_arguments.size(); ++i) {
    const std::string& argument = g_arguments[i];
    const bool flag = !argument.empty() && (argument[0] == '-' || argument[0] == '/');
    info.ParseParam(flag ? argument.c_str() + 1 : argument.c_str(), flag, i + 1 == g_arguments.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  if (info.m_nShellCommand != CCommandLineInfo::FileNew && info.m_nShellCommand != CCommandLineInfo::FileOpen) {
    return TRUE;
  }
  if (m_templates.empty()) return FALSE;
  const LPCSTR path = info.m_nShellCommand == CCommandLineInfo::FileOpen ? static_cast<LPCSTR>(info.m_strFileName) : nullptr;
  if (m_templates.front()->OpenDocumentFile(path) == nullptr) return FALSE;
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (frame == nullptr) return FALSE;
  frame->ActivateFrame(m_nCmdShow);
  return TRUE;
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd != nullptr) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnFileNew() {
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

BOOL CWinApp::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  return CCmdTarget::OnCmdMsg(id, code, extra, info);
}

BOOL CWinApp::OnIdle(LONG /*count*/) {
  if (m_pMainWnd != nullptr && ::IsWindow(m_pMainWnd->m_hWnd)) {
    m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);
  }
  Zav::platform::DeleteTempMaps();
  CDC::DeleteTempMap();
  return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* message) {
  if (message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST) {
    return CWnd::WalkPreTranslateTree(nullptr, message);
  }
  return FALSE;
}

namespace {

// Wakes the toolkit's wait from any thread while the loop runs (a post or a
// cross-thread send to the UI thread then arrives at once).
std::mutex g_wake_mutex;
bool g_loop_waits = false;

void WakeLoop() {
  std::lock_guard lock(g_wake_mutex);
  if (g_loop_waits) wxWakeUpIdle();
}

struct LoopWaker {
  LoopWaker() {
    {
      std::lock_guard lock(g_wake_mutex);
      g_loop_waits = true;
    }
    Zav::platform::SetQueueWaker(WakeLoop);
  }
  ~LoopWaker() {
    Zav::platform::SetQueueWaker(nullptr);
    std::lock_guard lock(g_wake_mutex);
    g_loop_waits = false;
  }
};

}  // namespace

int CWinApp::Run() {
  const LoopWaker waker;
  for (;;) {
    if (!Zav::ui::PumpPending()) return ExitInstance();
    OnIdle(0);
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
      // Toolkit events and the waker end the wait; timers are made when due.
      const auto next = Zav::platform::TimeToNextTimer();
      const auto wait = std::min<long long>(next.count(), kLongestWaitMs);
      if (wait > 0) loop->DispatchTimeout(static_cast<unsigned long>(wait));
    }
  }
}

int CWinApp::ExitInstance() { return m_exitCode; }

CWinApp* AfxGetApp() { return g_app; }
HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }
HINSTANCE AfxFindResourceHandle(LPCSTR, LPCSTR) { return GetModuleHandleA(nullptr); }

namespace Zav::ui {

const std::vector<std::string>& CommandLineArguments() { return g_arguments; }

const std::string& ToolkitStartFailure() { return g_start_failure; }

bool PumpPending() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  for (int round = 0; round < 1000; ++round) {
    bool any = false;
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      if (message.message == WM_QUIT) {
        if (CWinApp* app = AfxGetApp()) app->m_exitCode = static_cast<int>(message.wParam);
        return false;
      }
      CWinApp* app = AfxGetApp();
      if (app == nullptr || !app->PreTranslateMessage(&message)) DispatchMessageA(&message);
    }
    if (loop != nullptr) {
      while (loop->Pending()) {
        any = true;
        loop->Dispatch();
      }
    }
    if (wxTheApp != nullptr) wxTheApp->ProcessPendingEvents();
    if (!any) break;
  }
  return true;
}

}  // namespace Zav::ui

namespace {

// A start that fails leaves nothing behind: the main window made so far goes,
// with its document and whatever that holds (named objects among it).
void CloseAfterFailedStart(CWinApp& app) {
  CWnd* main = app.m_pMainWnd;
  if (main == nullptr) return;
  auto* frame = dynamic_cast<CFrameWnd*>(main);
  CDocument* document = frame != nullptr ? frame->GetActiveDocument() : nullptr;
  if (document != nullptr) {
    document->OnCloseDocument();  // destroys the frame with its views
  } else if (::IsWindow(main->m_hWnd)) {
    main->DestroyWindow();
  }
  app.m_pMainWnd = nullptr;
}

}  // namespace

int AfxWinMain(int argc, char** argv) {
  g_arguments.clear();
  for (int i = 1; i < argc; ++i) g_arguments.emplace_back(argv[i]);
  Zav::platform::ChooseUiLanguage();
  if (wxTheApp == nullptr) wxApp::SetInstance(new wxApp());
  int wx_argc = 1;
  char* wx_argv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  Zav::ui::ChooseX11Backend();
  g_start_failure.clear();
  {
    // The caller reports a failed start in its own words (ToolkitStartFailure).
    // The server is asked with a bound first: Xlib's own open would wait for
    // ever on one that takes the connection and never answers.
    Zav::ui::XServerConnection held;
    g_start_failure = Zav::ui::CheckXServerBeforeStart(held);
    if (!g_start_failure.empty()) return 1;
    wxLogNull quiet;
    if (!wxEntryStart(wx_argc, wx_argv)) {
      held.Close();
      g_start_failure = Zav::ui::WhyTheToolkitDidNotStart();
      return 1;
    }
  }
  // The toolkit put its own X error handlers in place as it started.
  Zav::ui::KeepXErrorHandlers();
  Zav::ui::InstallWxWindowSystem();
  Zav::ui::InstallNativePopupChooser();
  Zav::ui::InstallDesktopHooks();
  // Dialogs show as windows and wait for the user; files are chosen natively.
  Zav::ui::InstallWxDialogs();
  Zav::ui::InstallNativeFileChooser();
  Zav::platform::set_dialogs_wait_for_user(true);
  // Help requests a dialog leaves unanswered go to the application's help.
  Zav::platform::set_dialog_help_hook([](DWORD_PTR context) {
    if (CWinApp* app = AfxGetApp()) {
      Zav::ui::RunHelpRequest([app, context] { return app->HtmlHelp(context, HH_HELP_CONTEXT); });
    }
  });
  int code = 0;
  {
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
      code = 1;
    } else if (!app->InitInstance()) {
      CloseAfterFailedStart(*app);
      code = app->ExitInstance();
    } else {
      code = app->Run();
    }
  }
  Zav::ui::RemoveDesktopHooks();
  Zav::ui::RemoveWxDialogs();
  Zav::platform::set_file_chooser_hook(nullptr);
  Zav::platform::set_dialogs_wait_for_user(false);
  Zav::platform::set_dialog_help_hook(nullptr);
  Zav::platform::SetPopupChooser(nullptr);
  Zav::platform::SetWindowSystem(nullptr);
  wxEntryCleanup();
  return code;
}

// CWinApp and AfxWinMain: the program's application object, its start-up
// (UI language, window system, command line, document templates), the
// message loop that pumps the thread's queue and the toolkit's events
// together, idle processing, help through a viewer hook, and shutdown.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/doc_view.h"

#ifndef HH_DISPLAY_TOPIC
#define HH_DISPLAY_TOPIC 0x0000
#define HH_HELP_FINDER 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_HELP_CONTEXT 0x000F
#endif
#ifndef afxHTMLHelp
#define afxWinHelp 0
#define afxHTMLHelp 1
#endif

class CCommandLineInfo : public CObject {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
  int m_nShellCommand = FileNew;
  CString m_strFileName;
  virtual void ParseParam(LPCSTR parameter, BOOL flag, BOOL last);
};

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCSTR app_name = nullptr);
  ~CWinApp() override;

  CWnd* m_pMainWnd = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  LPCSTR m_pszAppName = nullptr;       // the program file name without extension
  LPCSTR m_pszRegistryKey = nullptr;
  LPCSTR m_pszProfileName = nullptr;
  LPCSTR m_pszHelpFilePath = nullptr;  // malloc'd; the application may free and replace it
  int m_eHelpType = afxWinHelp;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int Run();
  virtual int ExitInstance();
  virtual BOOL OnIdle(LONG count);
  virtual BOOL PreTranslateMessage(MSG* message);

  void SetRegistryKey(LPCSTR key);
  void AddDocTemplate(CDocTemplate* document_template);
  void ParseCommandLine(CCommandLineInfo& info);
  BOOL ProcessShellCommand(CCommandLineInfo& info);
  void EnableHtmlHelp() { m_eHelpType = afxHTMLHelp; }
  // Hands the help file (as a disk path), the command and the context to the
  // viewer; the main window (the desktop without one) when it is shown, null
  // otherwise. A missing file, a missing viewer and a viewer that fails are
  // told to the user in a message box naming the file and the cause, and to
  // the help-fault writer, once per help request (a request of the help
  // commands or a dialog's Help may try more than one topic); a call outside
  // such a request tells at once. A viewer without the topic tells nothing.
  // The default viewer is not waited for: its failure soon after is told
  // when the thread's timer sees it (SetHelpViewer).
  virtual HWND HtmlHelp(DWORD_PTR data, UINT command = HH_HELP_CONTEXT);

  afx_msg void OnAppExit();
  afx_msg void OnFileNew();
  afx_msg void OnHelpFinder();
  afx_msg void OnHelp();

  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

  std::vector<CDocTemplate*> m_templates;
  int m_exitCode = 0;

 protected:
  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);

namespace Zav::ui {

// What a help viewer did with the help file.
enum class HelpAnswer {
  kShown,     // the file is shown
  kNoTopic,   // the file is there but not the topic asked for
  kNoViewer,  // there is no program to show it
  kFailed,    // the viewer could not show it
};

// What a viewer did, with the cause in a few words when it could not show
// the file (empty: none known).
struct HelpOutcome {
  HelpOutcome(HelpAnswer answer, std::string why = {}) : answer(answer), why(std::move(why)) {}
  HelpAnswer answer;
  std::string why;
};

// The help viewer: given the help file's disk path, the command and the
// context id, shows it. The default hands the file to the desktop opener
// (its path as the one argument of xdg-open found on PATH, no shell) and
// returns without waiting for it: kNoViewer when there is no opener, kFailed
// when it could not be started; an opener that ends with a failure within
// kDesktopOpenerWaitMilliseconds is told then, as a failed viewer, by a timer
// of the thread that asked. An empty viewer restores the default; returns
// the viewer replaced.
using HelpViewer = std::function<HelpOutcome(const std::string& path, UINT command, DWORD_PTR data)>;
HelpViewer SetHelpViewer(HelpViewer viewer);

// While on, the desktop openers ShellExecuteA starts on a thread are
// watched there as the help viewer's are: the call comes back at once (a
// value above 32 once the opener started), and an opener that ends with a
// failure within kDesktopOpenerWaitMilliseconds is told to the user, naming
// the target and the cause, its line given to the help's fault writer once.
// A CWinApp turns it on for its life.
void WatchShellOpeners(bool on);

// How many openers the default viewer started on this thread are still
// watched for a failure (tests let the thread run until none is).
std::size_t WatchedHelpViewers();

// Receives one line for each cause of help not shown (the cause and the
// file), the first time it is met in the process; the display programs
// write it to their log. Empty: the lines go nowhere. Returns the writer
// replaced.
using HelpFaultWriter = std::function<void(const std::string& line)>;
HelpFaultWriter SetHelpFaultWriter(HelpFaultWriter writer);

// Forgets which causes have had their line, as at the start of the process
// (for tests).
void ForgetHelpFaults();

// Runs one help request: `show` may try HtmlHelp more than once; a fault is
// told once, when the request ends without a window. The help commands and
// the dialogs' Help go through it.
HWND RunHelpRequest(const std::function<HWND()>& show);

// The arguments AfxWinMain was given (after the program name).
const std::vector<std::string>& CommandLineArguments();

// Why the last AfxWinMain could not start the toolkit, in a few words
// ("DISPLAY is not set", "no X server answers on DISPLAY=:5"); empty when
// it started. The toolkit's own connection is the only check that an X
// server answers: see WhyTheToolkitDidNotStart.
const std::string& ToolkitStartFailure();

// Pumps the thread's queue and the toolkit until nothing is pending (tests
// use it to let the program run). Returns false once WM_QUIT was seen.
bool PumpPending();

}  // namespace Zav::ui

// Starts the toolkit on the display, chooses the UI language, installs the
// window system, runs the application object's InitInstance, its loop and
// ExitInstance, and returns the exit code. 1 when the toolkit cannot start
// (Zav::ui::ToolkitStartFailure says why; the toolkit itself says nothing).
int AfxWinMain(int argc, char** argv);

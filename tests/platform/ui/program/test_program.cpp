// A test program that runs the single-document application of the test
// script's template 128 through AfxWinMain: once the frame is up, a timer
// chooses File > Exit through the frame's menu command, and the program ends
// with the exit code of ExitInstance (42); the program answers 0 for that.
#include <cstdio>
#include <cstdlib>

#include "platform/ui/app.h"
#include "tests/platform/mfc/resources/test_resource_ids.h"

namespace {

class ProgramDoc : public CDocument {
  DECLARE_DYNCREATE(ProgramDoc)
};
IMPLEMENT_DYNCREATE(ProgramDoc, CDocument)

class ProgramView : public CView {
  DECLARE_DYNCREATE(ProgramView)

 public:
  void OnDraw(CDC* dc) override {
    RECT client{};
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(0, 64, 128));
  }
};
IMPLEMENT_DYNCREATE(ProgramView, CView)

class ProgramFrame : public CFrameWnd {
  DECLARE_DYNCREATE(ProgramFrame)

 public:
  afx_msg void OnTimer(UINT_PTR) {
    KillTimer(1);
    SendMessage(WM_COMMAND, ID_APP_EXIT);  // as the menu's Exit item sends it
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(ProgramFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(ProgramFrame, CFrameWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

class ProgramApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    SetRegistryKey("Marivane Tests");
    AddDocTemplate(new CSingleDocTemplate(IDR_TEST_FRAME, RUNTIME_CLASS(ProgramDoc), RUNTIME_CLASS(ProgramFrame),
                                          RUNTIME_CLASS(ProgramView)));
    CCommandLineInfo info;
    ParseCommandLine(info);
    if (!ProcessShellCommand(info)) return FALSE;
    m_pMainWnd->SetTimer(1, 300);
    return TRUE;
  }
  int ExitInstance() override {
    std::printf("ExitInstance of %s\n", m_pszAppName);
    return 42;
  }
};

ProgramApp theApp;

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::printf("no X server (run under xvfb-run)\n");
    return 77;  // skipped
  }
  const int code = AfxWinMain(argc, argv);
  std::printf("exit code %d\n", code);
  return code == 42 ? 0 : 1;
}

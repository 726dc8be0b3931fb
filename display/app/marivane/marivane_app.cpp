// The echo-sounder application: its start-up in the order the framework
// needs (the frame must exist before the framework's start and the worker),
// and the depth-label options.
#include "display/app/marivane/marivane_app.h"

#include "display/app/marivane/main_frame.h"
#include "display/app/marivane/marivane_doc.h"
#include "display/app/marivane/marivane_view.h"
#include "display/app/marivane/worker_thread.h"
#include "display/controls/about_box.h"
#include "foundation/settings/zav_registry.h"
#include "platform/mfc/ui_hooks.h"

#ifndef ID_APP_ABOUT
// 0xE140 is 57664, the value MFC's own resource header gives this command; the guard leaves that
// definition in place where it is already included.
#define ID_APP_ABOUT 0xE140
#endif

BEGIN_MESSAGE_MAP(CMarivaneApp, CDspApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

CMarivaneApp::CMarivaneApp() : CDspApp("marivane") {}

CMarivaneApp::~CMarivaneApp() = default;

void CMarivaneApp::ReadLabelOptions()
{
    const char* name = m_pszAppName != nullptr ? m_pszAppName : AfxGetAppName();
    CZAVRegistry registry(CString(name), 2, 2, HKEY_CURRENT_USER, 0);
    // A failed read sets the default again before writing, so neither the stored value nor the
    // member depends on what the read left behind.
    auto readOrWrite = [&](const char* key, int& member, int defaultValue) {
        int value = defaultValue;
        if (!registry.ReadInt(key, value)) {
            value = defaultValue;
            registry.WriteInt(key, value);
        }
        member = value;
    };
    readOrWrite("CenterDepthLabel", m_bCenterDepthLabel, 0);
    readOrWrite("ShowUnitLabel", m_bShowUnitLabel, 1);
}

BOOL CMarivaneApp::InitInstance()
{
    SetRegistryKey("Local AppWizard-Generated Applications");
    // The application's document manager takes ownership of the template and deletes it at exit,
    // so nothing here releases it.
    AddDocTemplate(new CSingleDocTemplate(kDocTemplate, RUNTIME_CLASS(CMarivaneDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CMarivaneView)));
    CCommandLineInfo info;
    ParseCommandLine(info);
    // The command line names the display and its settings, never a document.
    info.m_nShellCommand = CCommandLineInfo::FileNew;
    // FileNew makes document, frame and view through the template above and sets m_pMainWnd, which
    // the steps below read.
    if (!ProcessShellCommand(info)) {
        return FailStart("the document, frame or view could not be made");
    }
    if (!CDspApp::InitInstance()) {
        return FALSE;
    }
    // Read before the worker starts, so both members have their final values by the time a second
    // thread runs.
    ReadLabelOptions();
    CWnd* main = m_pMainWnd;
    // The cast gives null for a missing main window as well as for one that is no frame, so both
    // end in the failure below.
    auto* frame = dynamic_cast<CFrameWnd*>(main);
    CDocument* doc = frame != nullptr ? frame->GetActiveDocument() : nullptr;
    if (doc == nullptr) {
        return FailStart("the main window has no document");
    }
    return StartWorkerThread(WorkerThreadProc, doc);
}

void CMarivaneApp::OnAppAbout()
{
    const CString path = GetModulePath(AfxGetInstanceHandle());
    const char* name = m_pszAppName != nullptr ? m_pszAppName : AfxGetAppName();
    ShowAboutBox(name, path);
}

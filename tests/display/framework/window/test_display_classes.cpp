// The framework test display's document, view and frame.
#include "tests/display/framework/window/test_display_classes.h"

#include <string>

#include "platform/win32/process_info.h"

namespace zav_dsp_test {

// Test classes on the display framework that record the calls they receive, in counters and in the
// frame's log. The static Next... values must be set before a frame is constructed, because the
// constructor takes them then. OnCreate builds the bars from the frame's own flags, and a view
// finds the log through its parent window.
IMPLEMENT_DYNCREATE(TestDoc, CDspDoc)
IMPLEMENT_DYNCREATE(TestView, CDspView)
IMPLEMENT_DYNCREATE(TestFrame, CDspMainFrame)

BEGIN_MESSAGE_MAP(TestFrame, CDspMainFrame)
ON_WM_CREATE()
END_MESSAGE_MAP()

void TestView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    // The cast gives null when the parent is no TestFrame; only the log entry is then skipped, and
    // the base update still runs.
    if (auto* frame = dynamic_cast<TestFrame*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)))) {
        frame->log.push_back("v" + std::to_string(hint));
    }
    CDspView::OnUpdate(sender, hint, hintObject);
}

void TestView::DrawBackground(CDC* dc)
{
    dc->FillSolidRect(0, 0, m_rcClient.Width(), m_rcClient.Height(), kBackground);
    // A client width of 120 gets lines at x = 0, 50 and 100.
    for (int x = 0; x < m_rcClient.Width(); x += 50) {
        dc->FillSolidRect(x, 0, 1, m_rcClient.Height(), kGridLine);
    }
}

void TestView::DrawData(CDC* dc)
{
    ++dataDraws;
    dc->FillSolidRect(&kDataRect, dataColour);
}

BOOL TestBar::Create(CWnd* parent, UINT id)
{
    return CWnd::Create("AfxControlBar", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, BarHeight()), parent, id);
}

std::string& TestFrame::NextCommandLine()
{
    // The static outlives each frame, so a value set here stays in force for later frames until it
    // is changed.
    static std::string line;
    return line;
}

bool& TestFrame::NextWithTestBar()
{
    static bool with = true;
    return with;
}

bool& TestFrame::NextWithToolBar()
{
    static bool with = false;
    return with;
}

TestFrame::TestFrame()
    : CDspMainFrame(NextCommandLine().empty() ? GetCommandLineA() : NextCommandLine().c_str()),
      withTestBar(NextWithTestBar()), withToolBar(NextWithToolBar())
{
}

int TestFrame::OnCreate(LPCREATESTRUCT create)
{
    // The base goes first; returning -1 from here makes window creation fail.
    if (CDspMainFrame::OnCreate(create) == -1) {
        return -1;
    }
    static const UINT kIndicators[] = {ID_SEPARATOR};
    if (!status.Create(this) || !status.SetIndicators(kIndicators, 1)) {
        return -1;
    }
    if (withTestBar) {
        if (!bar.Create(this, kTestBarId)) {
            return -1;
        }
        // Both the bar and the frame must allow docking before DockControlBar.
        bar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    }
    if (withToolBar) {
        static const UINT kButtons[] = {ID_APP_EXIT, ID_SEPARATOR, ID_VIEW_STATUS_BAR, ID_APP_EXIT};
        if (!tools.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, AFX_IDW_TOOLBAR) ||
            !tools.SetButtons(kButtons, 4)) {
            return -1;
        }
        tools.SetWindowText(kToolBarName);
        tools.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&tools, AFX_IDW_DOCKBAR_TOP);
    }
    return 0;
}

HMENU TestFrame::CreateMainMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(kTestTemplate)) {
        return nullptr;
    }
    InsertDefaultMenuItems(&menu);
    // Detach hands the handle to the caller; otherwise the local CMenu would destroy it on return.
    return menu.Detach();
}

void TestFrame::LoadSettings(ISettingsProvider* provider)
{
    ++loads;
    provider->ReadBarState(this, CString());
}

void TestFrame::SaveSettings(ISettingsProvider* provider)
{
    ++saves;
    provider->WriteString("TestKey", "kept");
}

void TestFrame::OnTimerHook(UINT_PTR code)
{
    // Logged before the hook runs, so the hook finds its own code in the log.
    log.push_back("h" + std::to_string(code));
    if (onHook) {
        onHook(*this, code);
    }
}

void TestFrame::PostNcDestroy()
{
    // Without keepObject the frame must come from new, and nothing may touch it afterwards.
    if (!keepObject) {
        delete this;
    }
}

} // namespace zav_dsp_test

// The framework test display: a document, a plain view and a frame with a
// status bar and one more control bar (and, when asked, a tool bar), built
// on the display framework. The
// windowed tests run it in process; the test display program runs it as the
// controller's child.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "display/framework/dsp_doc.h"
#include "display/framework/dsp_main_frame.h"
#include "display/framework/dsp_view.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"

namespace zav_dsp_test {

inline constexpr UINT kTestTemplate = 128;
inline constexpr UINT kTestBarId = 0xE805;
inline constexpr const char* kToolBarName = "Test Tools";
inline constexpr COLORREF kBackground = RGB(0, 40, 120);
inline constexpr COLORREF kGridLine = RGB(255, 255, 255);
inline constexpr COLORREF kData = RGB(230, 160, 20);
// Where the view draws its data: a square whose top left is (30, 20).
inline constexpr RECT kDataRect = {30, 20, 90, 80};

class TestDoc : public CDspDoc {
    DECLARE_DYNCREATE(TestDoc)
};

class TestView : public CDspView {
    DECLARE_DYNCREATE(TestView)

public:
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void DrawBackground(CDC* dc) override;
    void DrawData(CDC* dc) override;
    COLORREF dataColour = kData;
    int dataDraws = 0;
};

// A control bar of its own kind (not a status bar).
class TestBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, UINT id);
    int BarHeight() const override { return 24; }
};

class TestFrame : public CDspMainFrame {
    DECLARE_DYNCREATE(TestFrame)

public:
    // The command line the next frame reads; empty: the process's own.
    static std::string& NextCommandLine();
    // Whether the next frame gets the test bar.
    static bool& NextWithTestBar();
    // Whether the next frame gets the tool bar as well (docked at the top).
    static bool& NextWithToolBar();

    TestFrame();
    HMENU CreateMainMenu() override;
    void RefreshToolbars() override { ++toolbarRefreshes; }
    void LoadSettings(ISettingsProvider* provider) override;
    void SaveSettings(ISettingsProvider* provider) override;
    void OnTimerHook(UINT_PTR code) override;
    void PostNcDestroy() override;
    afx_msg int OnCreate(LPCREATESTRUCT create);

    CStatusBar status;
    TestBar bar;
    bool withTestBar = true;
    CToolBar tools; // named kToolBarName, AFX_IDW_TOOLBAR
    bool withToolBar = false;
    int loads = 0;
    int saves = 0;
    int toolbarRefreshes = 0;
    // "v<hint>" from the views, "h<code>" from the hook, in order.
    std::vector<std::string> log;
    // Called at the end of every OnTimerHook (the test program reports).
    std::function<void(TestFrame&, UINT_PTR)> onHook;
    bool keepObject = false; // PostNcDestroy leaves the object to its owner

    DECLARE_MESSAGE_MAP()
};

} // namespace zav_dsp_test

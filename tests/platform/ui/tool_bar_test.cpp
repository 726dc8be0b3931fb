// The tool bar: headless through its calls and TB_* messages (no window
// system), and under Xvfb in a frame: the View command of bar 0xE800,
// clicks and right clicks, idle greying, its images on screen, dragging it
// between docked and floating, and its place in the saved bar state.
#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/window.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/app.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/wx_window_system.h"
#include "platform/ui/x_capture.h"
#include "platform/win32/module_resources.h"
#include "platform/win32/registry.h"
#include "tests/platform/mfc/resources/test_resource_ids.h"
#include "tests/platform/ui/wx_frame_fixture.h"
#include "tests/platform/ui/wx_session.h"

namespace {

using zav_test::RunUntil;

// The view handles kBoth and the frame handles kAppOnly, so a line in the log tells how far a
// command was routed. Both ids also stand on the tool bar of IDR_TEST_FRAME.
constexpr UINT kBoth = 32810;
constexpr UINT kAppOnly = 32811;

// Shared between the command handlers and the tests. The vector outlives a single test, so the
// fixture's SetUp clears it before the body runs.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// ---- Headless ------------------------------------------------------------------------------

TEST(ToolBarHeadless, ButtonsAndMessagesWorkWithoutAWindowSystem) {
  // The premise of this test: had a window system been installed already, the expectations below
  // would no longer show that the bar works without one.
  ASSERT_EQ(nullptr, Zav::platform::GetWindowSystem());
  CToolBar bar;
  // The style word mixes two kinds of bits. The expectations below split 0x40402834 into WS_CHILD
  // (0x40000000), which stays a window style, and the CBRS_ bits (0x00402834), which the bar keeps
  // in m_dwStyle.
  ASSERT_TRUE(bar.CreateEx(CWnd::GetDesktopWindow(), TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, 0x40402834u, CRect(0, 0, 0, 0),
                           128));
  ASSERT_NE(nullptr, bar.m_hWnd);
  EXPECT_EQ(&bar, CWnd::FromHandlePermanent(bar.m_hWnd));
  EXPECT_EQ(128, bar.GetDlgCtrlID());
  EXPECT_EQ(CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC,
            bar.m_dwStyle) << "the bar keeps its CBRS_ bits";
  EXPECT_EQ(static_cast<DWORD>(WS_CHILD), bar.GetStyle()) << "the window only the rest";

  // Buttons the way tool-bar definitions add them: one TB_ADDBUTTONS each.
  const int ids[] = {32772, 0, 32780, 32781};
  // Advances for real buttons alone: the four entries get images 0, -1, 1 and 2, which is why the
  // button at index 3 reports image 2 further down.
  int image = 0;
  for (const int id : ids) {
    // Zeroed, so fsState is 0 and TBSTATE_ENABLED is missing; the style check on button 3 below
    // depends on that.
    TBBUTTON button{};
    button.idCommand = id;
    button.iString = -1;
    button.fsStyle = id == 0 ? TBSTYLE_SEP : TBSTYLE_BUTTON;
    button.iBitmap = id == 0 ? -1 : image++;
    EXPECT_TRUE(bar.SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button)));
  }
  EXPECT_EQ(4, bar.SendMessage(TB_BUTTONCOUNT));
  // Indexes count separators too: 32772 is 0, the separator is 1, so 32780 is 2.
  EXPECT_EQ(2, bar.SendMessage(TB_COMMANDTOINDEX, 32780));
  EXPECT_EQ(2, bar.CommandToIndex(32780));
  EXPECT_EQ(-1, bar.CommandToIndex(0)) << "separators carry no command";
  UINT id = 0;
  UINT style = 0;
  int index = 0;
  bar.GetButtonInfo(3, id, style, index);
  EXPECT_EQ(32781u, id);
  EXPECT_EQ(static_cast<UINT>(TBBS_BUTTON | TBBS_DISABLED), style)
      << "added with state 0 a button is disabled until its update handler enables it";
  EXPECT_EQ(2, index) << "images are numbered along the non-separators";
  bar.GetButtonInfo(1, id, style, index);
  EXPECT_EQ(static_cast<UINT>(ID_SEPARATOR), id);
  // The low word holds the style bits and the high word the state bits, so this compares the style
  // alone, whatever state the separator has.
  EXPECT_EQ(static_cast<UINT>(TBBS_SEPARATOR), LOWORD(style));

  // States by command.
  EXPECT_TRUE(bar.SendMessage(TB_ENABLEBUTTON, 32772, MAKELONG(TRUE, 0)));
  EXPECT_TRUE(bar.SendMessage(TB_ISBUTTONENABLED, 32772));
  EXPECT_EQ(static_cast<UINT>(TBBS_BUTTON), bar.GetButtonStyle(0));
  EXPECT_TRUE(bar.SendMessage(TB_ENABLEBUTTON, 32772, MAKELONG(FALSE, 0)));
  EXPECT_FALSE(bar.SendMessage(TB_ISBUTTONENABLED, 32772));
  EXPECT_EQ(static_cast<UINT>(TBBS_DISABLED), bar.GetButtonStyle(0));
  EXPECT_TRUE(bar.SendMessage(TB_CHECKBUTTON, 32780, MAKELONG(TRUE, 0)));
  EXPECT_TRUE(bar.SendMessage(TB_ISBUTTONCHECKED, 32780));
  // The state of an unknown id is -1 and not 0, because 0 is a valid state: a button that is
  // neither enabled, checked nor pressed.
  EXPECT_EQ(-1, bar.SendMessage(TB_GETSTATE, 4711)) << "an id not on the bar";
  EXPECT_FALSE(bar.SendMessage(TB_ENABLEBUTTON, 4711, 0));

  // The image lists stay the caller's: each set answers the previous one.
  HIMAGELIST first = ImageList_Create(16, 15, ILC_COLOR32 | ILC_MASK, 1, 1);
  HIMAGELIST second = ImageList_Create(16, 15, ILC_COLOR32 | ILC_MASK, 1, 1);
  EXPECT_EQ(0, bar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(first)));
  EXPECT_EQ(reinterpret_cast<LRESULT>(first), bar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(second)));
  EXPECT_EQ(reinterpret_cast<LRESULT>(second), bar.SendMessage(TB_GETIMAGELIST));
  // The disabled images have a slot of their own: the answer is 0 even though the normal slot has
  // been set twice by now.
  EXPECT_EQ(0, bar.SendMessage(TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(first)));
  EXPECT_EQ(0, bar.SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS));
  EXPECT_EQ(static_cast<LRESULT>(TBSTYLE_EX_DRAWDDARROWS), bar.SendMessage(TB_GETEXTENDEDSTYLE));

  // Sizes and layout: the thickness is the button's and the borders.
  bar.SetSizes(SIZE{31, 30}, SIZE{24, 24});
  // The width is in the low word and the height in the high word.
  EXPECT_EQ(MAKELONG(31, 30), bar.SendMessage(TB_GETBUTTONSIZE));
  // The bar was created with CRect(0, 0, 0, 0), so no border is added: 30 + 0 + 0. The FramedBar
  // test below shows the sum with borders.
  EXPECT_EQ(30, bar.BarHeight());
  RECT first_button{};
  RECT second_button{};
  bar.GetItemRect(0, &first_button);
  // Index 2 is the second real button, since the separator holds index 1.
  bar.GetItemRect(2, &second_button);
  EXPECT_EQ(31, first_button.right - first_button.left);
  EXPECT_EQ(first_button.right + 8, second_button.left) << "a separator lies between them";

  // Emptied the way a rebuild does it: index 0 until it fails.
  int deleted = 0;
  while (bar.SendMessage(TB_DELETEBUTTON, 0)) ++deleted;
  EXPECT_EQ(4, deleted);
  EXPECT_EQ(0, bar.GetCount());
  EXPECT_TRUE(bar.DestroyWindow());
  // Destroying the bar's window leaves the lists alone, so the test frees them, and does so after
  // the window that refers to them is gone.
  ImageList_Destroy(first);
  ImageList_Destroy(second);
}

// Loads a complete resource first and then tries broken ones on the same bar; each of those has to
// be refused with FALSE and not read past its end.
TEST(ToolBarHeadless, LoadsTheToolBarResourceWithinItsSize) {
  CToolBar bar;
  ASSERT_TRUE(bar.Create(CWnd::GetDesktopWindow()));
  EXPECT_EQ(AFX_IDW_TOOLBAR, bar.GetDlgCtrlID());
  ASSERT_TRUE(bar.LoadToolBar(IDR_TEST_FRAME));
  const UINT expected[] = {kBoth, ID_SEPARATOR, kAppOnly, ID_TEST_UNHANDLED};
  ASSERT_EQ(4, bar.GetCount());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(expected[i], bar.GetItemID(i)) << i;
  // The resource's images are 16 x 15, so a button is 16 + 7 = 23 wide and 15 + 7 = 22 high. Later
  // tests rely on these sizes.
  EXPECT_EQ(23, bar.GetButtonSize().cx) << "button = image + 7 x 7";
  EXPECT_EQ(22, bar.GetButtonSize().cy);
  EXPECT_EQ(16, bar.GetImageSize().cx);
  UINT id = 0;
  UINT style = 0;
  int image = -1;
  bar.GetButtonInfo(3, id, style, image);
  // The last of four items has the third image, because the separator at index 1 uses none.
  EXPECT_EQ(2, image);

  // A tool-bar resource shorter than its count, and one without a bitmap.
  const WORD short_bar[] = {1, 16, 15, 3, 32772, 32773};
  Zav::platform::RegisterProgramResource(RT_TOOLBAR, MAKEINTRESOURCEA(31001), short_bar, sizeof short_bar);
  EXPECT_FALSE(bar.LoadToolBar(31001));
  // Complete in itself, with one item and one id, but no bitmap is registered under 31002 to take
  // the images from.
  const WORD no_bitmap[] = {1, 16, 15, 1, 32772};
  Zav::platform::RegisterProgramResource(RT_TOOLBAR, MAKEINTRESOURCEA(31002), no_bitmap, sizeof no_bitmap);
  EXPECT_FALSE(bar.LoadToolBar(31002));
  // Ends after the width, before the item count could be read at all.
  const WORD head_only[] = {1, 16};
  Zav::platform::RegisterProgramResource(RT_TOOLBAR, MAKEINTRESOURCEA(31003), head_only, sizeof head_only);
  EXPECT_FALSE(bar.LoadToolBar(31003));
  EXPECT_FALSE(bar.LoadToolBar(31999)) << "no such resource";
}

// ---- Windowed ------------------------------------------------------------------------------

class BarDoc : public CDocument {
  // The document template in ToolApp creates the document, the frame and the view from their
  // RUNTIME_CLASS, so each of the three needs dynamic creation and a default constructor.
  DECLARE_DYNCREATE(BarDoc)
};
IMPLEMENT_DYNCREATE(BarDoc, CDocument)

class BarView : public CView {
  DECLARE_DYNCREATE(BarView)

 public:
  void OnDraw(CDC* dc) override {
    RECT client{};
    GetClientRect(&client);
    // Made anew for each paint and deleted below; without the DeleteObject each repaint would
    // leave a GDI object behind.
    HBRUSH brush = CreateSolidBrush(RGB(20, 40, 90));
    FillRect(dc->m_hDC, &client, brush);
    DeleteObject(brush);
  }
  // Besides logging, the mere presence of this handler is what makes the idle update enable the
  // kBoth button.
  void OnBoth() { Log().push_back("view both"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(BarView, CView)
BEGIN_MESSAGE_MAP(BarView, CView)
ON_COMMAND(kBoth, OnBoth)
END_MESSAGE_MAP()

// A bar that records the right clicks reflected to it.
class ClickBar : public CToolBar {
 public:
  int right_clicks = 0;
  UINT right_clicked = 0;
  afx_msg void OnRightClick(NMHDR* header, LRESULT* result) {
    ++right_clicks;
    // For a tool bar's NM_RCLICK, dwItemSpec carries the command id of the button under the
    // pointer, not its index.
    right_clicked = static_cast<UINT>(reinterpret_cast<NMMOUSE*>(header)->dwItemSpec);
    *result = 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ClickBar, CToolBar)
ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
END_MESSAGE_MAP()

class ToolFrame : public CFrameWnd {
  DECLARE_DYNCREATE(ToolFrame)

 public:
  // Both bars are public members of the frame, so the tests can reach them through frame_ and they
  // live as long as the frame object does.
  CStatusBar status;
  ClickBar tools;
  // The base class comes first, and each failure returns -1, which makes the creation of the frame
  // window fail. The bars are created after that, with the frame as their parent.
  afx_msg int OnCreate(LPCREATESTRUCT create) {
    if (CFrameWnd::OnCreate(create) == -1) return -1;
    // Pane 0 is the separator pane, where the frame shows command prompts; the tip test reads its
    // text from there.
    static const UINT kIndicators[] = {ID_SEPARATOR, 101};
    if (!status.Create(this) || !status.SetIndicators(kIndicators, 2)) return -1;
    // No id is passed, so the bar gets the default AFX_IDW_TOOLBAR (0xE800), the one the View
    // command toggles. The rectangle gives borders of 2 on each side; the image test depends on
    // that.
    if (!tools.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, CRect(2, 2, 2, 2)) ||
        !tools.LoadToolBar(IDR_TEST_FRAME)) {
      return -1;
    }
    // Both calls have to come before DockControlBar: in MFC the bar's own EnableDocking creates
    // its dock context, and the frame's creates the dock bars at its edges that can take the bar.
    tools.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&tools);
    return 0;
  }
  // The view has no handler for kAppOnly, so the command passes it and ends here.
  void OnAppOnlyInFrame() { Log().push_back("frame app-only"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(ToolFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(ToolFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(kAppOnly, OnAppOnlyInFrame)
END_MESSAGE_MAP()

class ToolApp : public CWinApp {
 public:
  // The command line is not parsed, so the info keeps its default, a new empty document, and
  // ProcessShellCommand opens the frame whatever arguments the test program was given. The
  // application owns the template once it is added.
  BOOL InitInstance() override {
    AddDocTemplate(new CSingleDocTemplate(IDR_TEST_FRAME, RUNTIME_CLASS(BarDoc), RUNTIME_CLASS(ToolFrame),
                                          RUNTIME_CLASS(BarView)));
    CCommandLineInfo info;
    return ProcessShellCommand(info);
  }
};

// The condition never holds, so this runs the event loop for the whole time given. Where there is
// a state to wait for, RunUntil with a real condition ends sooner.
void Settle(int milliseconds = 150) {
  RunUntil([] { return false; }, milliseconds);
}

// Where the client lies in the window (the bar's borders and gripper before it).
POINT Inset(HWND window) {
  // The client's (0, 0) on the screen minus the window's top left corner. For the bar of ToolFrame
  // lying flat this gives (8, 2); standing at a side the gripper is on top, so the result has to
  // be asked anew after docking.
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  RECT outer{};
  ::GetWindowRect(window, &outer);
  return POINT{origin.x - outer.left, origin.y - outer.top};
}

// A mouse event of the toolkit at a client point of `window` (negative on its frame).
void Mouse(HWND window, wxEventType type, POINT at) {
  // The toolkit's positions count from the window's corner, frame included, so the inset is added
  // to the client point: (-4, 5) with an inset of (8, 2) becomes (4, 7), which is on the gripper.
  wxMouseEvent event(type);
  const POINT inset = Inset(window);
  event.SetPosition(wxPoint(at.x + inset.x, at.y + inset.y));
  // Set for motion as well, so that a move between press and release looks like a drag with the
  // button still held.
  event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
  // ProcessEvent runs the handlers before it returns, so a test can check their effect on the next
  // line without running the event loop.
  Zav::ui::WxWindowOf(window)->GetEventHandler()->ProcessEvent(event);
}

// Drag targets are given on the screen, whereas Mouse wants client points. Callers convert anew
// for each event, because the bar may have moved since the last one.
POINT ClientOf(HWND window, POINT screen) {
  ::ScreenToClient(window, &screen);
  return screen;
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class ToolBarWindow : public zav_test::WxFrameTest<ToolApp, ToolFrame> {
 protected:
  // When the base SetUp has stopped the test, frame_ must not be used, hence the early return. The
  // log is cleared last, so that nothing logged while the window came up counts in a test.
  void SetUp() override {
    WxFrameTest::SetUp();
    if (Stopped()) return;
    frame_->ShowWindow(SW_SHOWNORMAL);
    Settle(300);
    Log().clear();
  }
  // In screen coordinates. The view fills what the bars leave free, so its edges show how much
  // room a bar takes.
  RECT ViewRect() const {
    RECT rect{};
    frame_->GetActiveView()->GetWindowRect(&rect);
    return rect;
  }
};

TEST_F(ToolBarWindow, ViewToolBarCommandTogglesBarE800AndChecksIt) {
  ClickBar& bar = frame_->tools;
  EXPECT_EQ(&bar, frame_->GetControlBar(AFX_IDW_TOOLBAR));
  const RECT with_bar = ViewRect();
  RECT bar_rect{};
  bar.GetWindowRect(&bar_rect);
  EXPECT_EQ(bar_rect.bottom, with_bar.top) << "the docked bar sits above the view";

  // Stands in for a menu item: the frame's update handler calls SetCheck on it, and the value is
  // kept for the test. It starts at -1 so that a handler that never ran cannot pass for unchecked.
  struct Recorder : CCmdUI {
    int check = -1;
    void SetCheck(int value) override { check = value; }
  } state;
  state.m_nID = ID_VIEW_TOOLBAR;
  state.DoUpdate(frame_, TRUE);
  EXPECT_EQ(1, state.check);

  frame_->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
  EXPECT_FALSE(bar.GetStyle() & WS_VISIBLE);
  // The bar is 22 + 2 + 2 = 26 high, button and borders, so the view's top edge moves up by 26.
  EXPECT_EQ(with_bar.top - bar.BarHeight(), ViewRect().top) << "the view takes the room";
  state.DoUpdate(frame_, TRUE);
  EXPECT_EQ(0, state.check);
  frame_->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
  EXPECT_TRUE(bar.GetStyle() & WS_VISIBLE);
  EXPECT_EQ(with_bar.top, ViewRect().top);
}

TEST_F(ToolBarWindow, ClicksRouteCommandsAndIdleGreysUnhandledButtons) {
  ClickBar& bar = frame_->tools;
  // Runs the command update pass directly, so the button states are current without depending on
  // when the event loop becomes idle.
  app_.OnIdle(0);
  EXPECT_TRUE(bar.SendMessage(TB_ISBUTTONENABLED, kBoth)) << "the view handles it";
  EXPECT_TRUE(bar.SendMessage(TB_ISBUTTONENABLED, kAppOnly)) << "the frame handles it";
  EXPECT_FALSE(bar.SendMessage(TB_ISBUTTONENABLED, ID_TEST_UNHANDLED)) << "nobody handles it";
  // Without disabled images its image is shown halfway to the face colour.
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  // The button's image is RGB(30, 60, 200), and each channel is averaged with the face colour by
  // integer division. With a face of 192 in each channel this would be (111, 126, 196).
  const COLORREF faded = RGB((30 + GetRValue(face)) / 2, (60 + GetGValue(face)) / 2, (200 + GetBValue(face)) / 2);
  RECT greyed{};
  bar.GetItemRect(bar.CommandToIndex(ID_TEST_UNHANDLED), &greyed);
  // This image covers the whole window, frame included, so client points need the inset added
  // before a pixel is read.
  const HDC image = Zav::ui::ClientImageOf(bar.m_hWnd);
  const POINT inset = Inset(bar.m_hWnd);
  EXPECT_TRUE(
      RunUntil([&] { return GetPixel(image, Centre(greyed).x + inset.x, Centre(greyed).y + inset.y) == faded; }));

  RECT button{};
  bar.GetItemRect(bar.CommandToIndex(kBoth), &button);
  Mouse(bar.m_hWnd, wxEVT_LEFT_DOWN, Centre(button));
  // A press just marks the button; the command goes out on release, as the log shows after the
  // next event.
  EXPECT_TRUE(bar.SendMessage(TB_GETSTATE, kBoth) & TBSTATE_PRESSED);
  Mouse(bar.m_hWnd, wxEVT_LEFT_UP, Centre(button));
  EXPECT_EQ((std::vector<std::string>{"view both"}), Log());
  EXPECT_FALSE(bar.SendMessage(TB_GETSTATE, kBoth) & TBSTATE_PRESSED);

  // Pressed on one button and let go outside it: nothing.
  bar.GetItemRect(bar.CommandToIndex(kAppOnly), &button);
  Mouse(bar.m_hWnd, wxEVT_LEFT_DOWN, Centre(button));
  // The last button, 23 wide, comes right after this one, so 40 pixels past its edge is beyond the
  // last button and not on a neighbour.
  Mouse(bar.m_hWnd, wxEVT_LEFT_UP, POINT{button.right + 40, Centre(button).y});
  // Still the one entry from the first click.
  EXPECT_EQ(1u, Log().size());
  // A greyed button takes no click.
  bar.GetItemRect(bar.CommandToIndex(ID_TEST_UNHANDLED), &button);
  Mouse(bar.m_hWnd, wxEVT_LEFT_DOWN, Centre(button));
  Mouse(bar.m_hWnd, wxEVT_LEFT_UP, Centre(button));
  EXPECT_EQ(1u, Log().size());

  // A right click comes back to the bar as a reflected NM_RCLICK.
  bar.GetItemRect(bar.CommandToIndex(kAppOnly), &button);
  // The release alone is enough for the notification; no right press is sent before it.
  Mouse(bar.m_hWnd, wxEVT_RIGHT_UP, Centre(button));
  EXPECT_EQ(1, bar.right_clicks);
  EXPECT_EQ(kAppOnly, bar.right_clicked);
}

TEST_F(ToolBarWindow, PointerShowsTheTipAndThePromptOfItsButton) {
  ClickBar& bar = frame_->tools;
  // ToolFrame creates the bar without these bits. CBRS_TOOLTIPS gives the tip and CBRS_FLYBY the
  // prompt in the status bar.
  bar.SetBarStyle(bar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
  RECT button{};
  bar.GetItemRect(bar.CommandToIndex(kBoth), &button);
  Mouse(bar.m_hWnd, wxEVT_MOTION, Centre(button));
  // The command's string has two parts split by a newline: the part before it is the prompt, the
  // part after it the tip.
  EXPECT_EQ("Both", Zav::ui::WxWindowOf(bar.m_hWnd)->GetToolTipText().utf8_string());
  EXPECT_STREQ("Does both", frame_->status.GetPaneText(0)) << "the prompt before the newline";
  // Over a button whose command has no string: neither.
  bar.GetItemRect(bar.CommandToIndex(kAppOnly), &button);
  Mouse(bar.m_hWnd, wxEVT_MOTION, Centre(button));
  EXPECT_TRUE(Zav::ui::WxWindowOf(bar.m_hWnd)->GetToolTipText().empty());
  EXPECT_STREQ("", frame_->status.GetPaneText(0));
  // Leaving the bar ends the prompt.
  bar.GetItemRect(bar.CommandToIndex(kBoth), &button);
  Mouse(bar.m_hWnd, wxEVT_MOTION, Centre(button));
  // Has to hold before the pointer leaves; otherwise an empty pane afterwards would prove nothing.
  ASSERT_STREQ("Does both", frame_->status.GetPaneText(0));
  wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
  Zav::ui::WxWindowOf(bar.m_hWnd)->GetEventHandler()->ProcessEvent(leave);
  EXPECT_STREQ("", frame_->status.GetPaneText(0)) << "no idle prompt in these resources";
  EXPECT_TRUE(Zav::ui::WxWindowOf(bar.m_hWnd)->GetToolTipText().empty());
}

TEST_F(ToolBarWindow, ClosingTheFloatingWindowHidesTheBar) {
  ClickBar& bar = frame_->tools;
  frame_->FloatControlBar(&bar, POINT{400, 300});
  Settle();
  const HWND holder = ::GetParent(bar.m_hWnd);
  // If the bar still sat directly in the frame, the WM_CLOSE below would go to the main window and
  // close it.
  ASSERT_NE(frame_->m_hWnd, holder);
  ::SendMessage(holder, WM_CLOSE, 0, 0);
  // Closing hides the bar instead of destroying it, so the View command below can bring the same
  // bar back, still floating.
  EXPECT_TRUE(::IsWindow(bar.m_hWnd)) << "the bar stays";
  EXPECT_FALSE(bar.GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(::IsWindowVisible(holder));
  frame_->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
  EXPECT_TRUE(bar.GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(bar.IsFloating());
}

TEST_F(ToolBarWindow, AFloatingBarsWindowIsTitledWithTheBarsName) {
  ClickBar& bar = frame_->tools;
  // Without a text of its own: its item in the frame's menu, without the
  // mnemonic mark, the blanks and the accelerator.
  const HMENU menu = ::CreateMenu();
  ASSERT_NE(nullptr, menu);
  // Covers each rule at once: the single & is dropped, && becomes one &, the tab and the
  // accelerator after it are cut, and so are the blanks before the tab.
  ASSERT_TRUE(::AppendMenuA(menu, MF_STRING, ID_VIEW_TOOLBAR, "&Tools && More   \tCtrl+T"));
  const HMENU kept = frame_->m_hMenuDefault;
  // The menu is swapped in for this check. It has to be put back before it is destroyed, or the
  // frame would keep a dead handle.
  frame_->m_hMenuDefault = menu;
  frame_->FloatControlBar(&bar, POINT{400, 300});
  char title[64] = {};
  ::GetWindowTextA(::GetParent(bar.m_hWnd), title, sizeof title);
  EXPECT_STREQ("Tools & More", title);
  frame_->m_hMenuDefault = kept;
  ::DestroyMenu(menu);
  // Its own text comes first.
  frame_->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  // Set while the bar is docked, so the next float has to title the floating window with this text
  // and not with the menu item.
  bar.SetWindowText("Standard");
  frame_->FloatControlBar(&bar, POINT{400, 300});
  ::GetWindowTextA(::GetParent(bar.m_hWnd), title, sizeof title);
  EXPECT_STREQ("Standard", title);
}

TEST_F(ToolBarWindow, AFloatingBarsWindowFollowsItsButtons) {
  ClickBar& bar = frame_->tools;
  frame_->FloatControlBar(&bar, POINT{400, 300});
  Settle();
  RECT before{};
  ::GetWindowRect(::GetParent(bar.m_hWnd), &before);
  TBBUTTON button{};
  // The id is already on the bar; a second button with it is accepted and takes its own room.
  // Bitmap and style stay 0, a plain button with the first image.
  button.idCommand = static_cast<int>(kBoth);
  button.fsState = TBSTATE_ENABLED;
  ASSERT_TRUE(bar.SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button)));
  Settle();
  RECT after{};
  ::GetWindowRect(::GetParent(bar.m_hWnd), &after);
  // The floating window's own borders cancel out in the difference, which leaves exactly one
  // button width, 23.
  EXPECT_EQ(before.right - before.left + bar.GetButtonSize().cx, after.right - after.left);
  // Emptied, it shrinks no smaller than a floating bar's least size.
  while (bar.SendMessage(TB_DELETEBUTTON, 0)) {
  }
  Settle();
  ::GetWindowRect(::GetParent(bar.m_hWnd), &after);
  EXPECT_EQ(24, after.right - after.left);
}

TEST_F(ToolBarWindow, ImagesArePaintedOnTheBar) {
  ClickBar& bar = frame_->tools;
  const HDC image = Zav::ui::ClientImageOf(bar.m_hWnd);
  ASSERT_NE(nullptr, image);
  RECT first{};
  RECT third{};
  bar.GetItemRect(0, &first);
  // Item 3 carries the third image, because item 1 is the separator.
  bar.GetItemRect(3, &third);
  const POINT inset = Inset(bar.m_hWnd);
  EXPECT_EQ(8, inset.x) << "borders of 2 and the gripper before the client";
  EXPECT_EQ(2, inset.y);
  const POINT red{Centre(first).x + inset.x, Centre(first).y + inset.y};
  // Painting happens in the event loop, so the first pixel is waited for. The pixels after it are
  // read at once and rely on this wait.
  ASSERT_TRUE(RunUntil([&] { return GetPixel(image, red.x, red.y) == RGB(220, 30, 30); }));
  const POINT blue{Centre(third).x + inset.x, Centre(third).y + inset.y};
  EXPECT_EQ(RGB(30, 60, 200), GetPixel(image, blue.x, blue.y));
  EXPECT_EQ(GetSysColor(COLOR_3DFACE), GetPixel(image, first.left + inset.x + 1, first.top + inset.y + 1))
      << "the strip's light grey shows the bar";
  // No inset is added here: x = 3 lies left of the client, which starts at 8, and so in the frame.
  EXPECT_NE(GetSysColor(COLOR_3DFACE), GetPixel(image, 3, 5)) << "the frame shows the gripper";

  // Pictures for the eye when asked for (ZAV_TOOLBAR_SHOT=<file>): the frame
  // with the bar at the top (<file>.top.png), then docked at the left.
  if (const char* shot = std::getenv("ZAV_TOOLBAR_SHOT")) {
    frame_->SetWindowPos(nullptr, 0, 0, 500, 300, SWP_NOZORDER);
    Settle(400);
    // wxImage takes ownership of the handler, so it is not deleted here.
    wxImage::AddHandler(new wxPNGHandler);
    for (const char* side : {"top", "left"}) {
      if (std::string(side) == "left") {
        frame_->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
        Settle(400);
      }
      RECT window{};
      frame_->GetWindowRect(&window);
      std::vector<std::uint32_t> pixels;
      const int width = window.right - window.left;
      const int height = window.bottom - window.top;
      ASSERT_TRUE(Zav::ui::CaptureScreenArea(window.left, window.top, width, height, pixels));
      wxImage picture(width, height);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
          // A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00DC1E1E
          // gives 220, 30, 30.
          picture.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
      }
      EXPECT_TRUE(picture.SaveFile(std::string(shot) + "." + side + ".png", wxBITMAP_TYPE_PNG));
    }
  }
}

TEST_F(ToolBarWindow, GripperDragsTheBarOutToFloatAndBackToDockAtTheLeft) {
  ClickBar& bar = frame_->tools;
  const RECT view_docked = ViewRect();
  RECT bar_rect{};
  bar.GetWindowRect(&bar_rect);
  const RECT docked_place = bar.DockRect();
  EXPECT_LT(docked_place.left, docked_place.right) << "the docked place is kept";

  // Out: grab the gripper and let go far below the frame.
  const POINT grip{-4, 5};  // on the gripper, before the client
  // The press on the gripper starts the drag by itself, before any motion.
  Mouse(bar.m_hWnd, wxEVT_LEFT_DOWN, grip);
  ASSERT_TRUE(bar.m_pDockContext->m_bDragging);
  POINT grabbed = grip;
  ::ClientToScreen(bar.m_hWnd, &grabbed);
  // Kept in screen coordinates, so the target stays the same if the bar moves while it is dragged.
  POINT drop{grabbed.x + 100, grabbed.y + 700};
  Mouse(bar.m_hWnd, wxEVT_MOTION, ClientOf(bar.m_hWnd, drop));
  Mouse(bar.m_hWnd, wxEVT_LEFT_UP, ClientOf(bar.m_hWnd, drop));
  Settle();
  ASSERT_TRUE(bar.IsFloating());
  EXPECT_FALSE(bar.m_pDockContext->m_bDragging);
  // The bar's corner moves by the same (100, 700) as the pointer; it does not jump to the pointer,
  // which had grabbed it a little inside the corner.
  EXPECT_EQ(bar_rect.left + 100, bar.FloatPosition().x) << "its corner goes where it was dragged";
  EXPECT_EQ(bar_rect.top + 700, bar.FloatPosition().y);
  EXPECT_EQ(view_docked.top - bar.BarHeight(), ViewRect().top);
  EXPECT_EQ(docked_place.top, bar.DockRect().top) << "floating keeps the last docked place";
  // Its commands still reach the frame.
  RECT button{};
  bar.GetItemRect(bar.CommandToIndex(kAppOnly), &button);
  Mouse(bar.m_hWnd, wxEVT_LEFT_DOWN, Centre(button));
  Mouse(bar.m_hWnd, wxEVT_LEFT_UP, Centre(button));
  EXPECT_EQ((std::vector<std::string>{"frame app-only"}), Log());

  // In again: let go just inside the left edge of the frame's client area.
  RECT view{};
  // Measured again, because the view has grown into the room the bar left at the top.
  frame_->GetActiveView()->GetWindowRect(&view);
  Mouse(bar.m_hWnd, wxEVT_LEFT_DOWN, grip);
  // Three pixels inside the left edge and halfway down, so that the left side is meant and not the
  // top or bottom. No motion is sent this time; the place of the release decides.
  drop = POINT{view.left + 3, (view.top + view.bottom) / 2};
  Mouse(bar.m_hWnd, wxEVT_LEFT_UP, ClientOf(bar.m_hWnd, drop));
  Settle();
  ASSERT_FALSE(bar.IsFloating());
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT), bar.DockSide());
  // Standing, the bar takes its BarHeight as width: the view starts 26 further right.
  EXPECT_EQ(view.left + bar.BarHeight(), ViewRect().left) << "a left bar takes a column";
  RECT first{};
  RECT second{};
  bar.GetItemRect(0, &first);
  bar.GetItemRect(2, &second);
  EXPECT_EQ(first.left, second.left) << "docked at the side its buttons stand in a column";
  EXPECT_LT(first.top, second.top);

  // A double click on the gripper floats it where it floated last, and back.
  Mouse(bar.m_hWnd, wxEVT_LEFT_DCLICK, POINT{5, -4});  // standing, the gripper is on top
  Settle();
  EXPECT_TRUE(bar.IsFloating());
  // Being docked in between has not changed the floating position from the first drag.
  EXPECT_EQ(bar_rect.left + 100, bar.FloatPosition().x);
  // Floating, the bar lies flat again, so its gripper is back at the left and the first grip point
  // fits.
  Mouse(bar.m_hWnd, wxEVT_LEFT_DCLICK, grip);
  Settle();
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT), bar.DockSide());
}

TEST_F(ToolBarWindow, BarStateKeepsEveryBarAndTheLastDockedPlace) {
  // A registry folder named after the process id keeps the saved state apart from that of other
  // runs.
  const std::string folder = "/tmp/zav_toolbars_" + std::to_string(::getpid());
  setenv(Zav::platform::kRegistryFolderVariable, folder.c_str(), 1);
  app_.SetRegistryKey("Marivane Tests");
  ClickBar& bar = frame_->tools;
  // A second bar docked at the top, placed nearer the edge than the first.
  CToolBar second;
  // Saved records are matched to bars by id, so the second bar needs one that differs from
  // AFX_IDW_TOOLBAR.
  ASSERT_TRUE(second.Create(frame_, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE80A));
  const UINT ids[] = {kBoth};
  ASSERT_TRUE(second.SetButtons(ids, 1));
  second.EnableDocking(CBRS_ALIGN_ANY);
  RECT first_place{};
  bar.GetWindowRect(&first_place);
  // The rectangle is the place the first bar occupies now; docking there pushes the first bar one
  // row further down.
  frame_->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP, &first_place);
  Settle();
  RECT a{};
  RECT b{};
  second.GetWindowRect(&a);
  bar.GetWindowRect(&b);
  EXPECT_EQ(a.bottom, b.top) << "the new bar took the row nearer the edge";

  frame_->FloatControlBar(&bar, POINT{600, 500});
  frame_->ShowControlBar(&frame_->status, FALSE, FALSE);
  CDockState state;
  frame_->GetDockState(state);
  ASSERT_EQ(3u, state.m_arrBarInfo.size()) << "both tool bars and the status bar";
  const CControlBarInfo* tools = nullptr;
  const CControlBarInfo* status = nullptr;
  // Looks the records up by bar id, so the test does not depend on the order in which the frame
  // lists its bars.
  for (const CControlBarInfo* info : state.m_arrBarInfo) {
    if (info->m_nBarID == AFX_IDW_TOOLBAR) tools = info;
    if (info->m_nBarID == AFX_IDW_STATUS_BAR) status = info;
  }
  ASSERT_NE(nullptr, tools);
  ASSERT_NE(nullptr, status);
  EXPECT_TRUE(tools->m_bFloating);
  EXPECT_EQ(600, tools->m_pointPos.x);
  EXPECT_LT(tools->m_rectMRUDockPos.top, tools->m_rectMRUDockPos.bottom) << "the last docked place";
  // Copied by value, to be compared with the bar's docked place after the state has been loaded
  // again.
  const RECT kept = tools->m_rectMRUDockPos;
  EXPECT_FALSE(status->m_bVisible);

  // After saving, the bar is docked at the bottom and the status bar shown, so LoadBarState has
  // real changes to undo and the checks below cannot pass by chance.
  frame_->SaveBarState("Bars");
  frame_->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
  frame_->ShowControlBar(&frame_->status, TRUE, FALSE);
  frame_->LoadBarState("Bars");
  Settle();
  EXPECT_TRUE(bar.IsFloating());
  // For a floating bar DockSide names the side it was docked at last; the bottom from a moment ago
  // has been replaced by the saved top.
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_TOP), bar.DockSide());
  EXPECT_EQ(kept.top, bar.DockRect().top);
  EXPECT_FALSE(frame_->status.GetStyle() & WS_VISIBLE);
  // Docked again, it goes back to its row below the second bar.
  frame_->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  Settle();
  second.GetWindowRect(&a);
  bar.GetWindowRect(&b);
  EXPECT_EQ(a.bottom, b.top);

  // Destroyed here, while the frame that is its parent still exists, and before the local object
  // goes out of scope.
  second.DestroyWindow();
  std::filesystem::remove_all(folder);
  unsetenv(Zav::platform::kRegistryFolderVariable);
}

}  // namespace

namespace {

TEST_F(ToolBarWindow, RecordsOfTheFirstVersionStillLoad) {
  const std::string folder = "/tmp/zav_oldbars_" + std::to_string(::getpid());
  setenv(Zav::platform::kRegistryFolderVariable, folder.c_str(), 1);
  app_.SetRegistryKey("Marivane Tests");
  // Builds the key LoadState reads from: Software, the registry key set above, the application's
  // name and then the section "Old". The test writes the records there by hand.
  const std::string path = std::string("Software\\Marivane Tests\\") + app_.m_pszAppName + "\\Old";
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  // LoadState reads as many BarN values as this says, so both records are looked at.
  const DWORD count = 2;
  RegSetValueExA(key, "BarCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  // Version 1: version, id, visible, floating, horizontal, reserved, side, x, y.
  const DWORD first[6] = {1, AFX_IDW_TOOLBAR, 0x00010001u, AFX_IDW_DOCKBAR_BOTTOM, 5, 6};
  // Six DWORDs, 24 bytes. The third packs four bytes, lowest first: 0x00010001 is visible 1,
  // floating 0, horizontal 1, reserved 0.
  RegSetValueExA(key, "Bar0", 0, REG_BINARY, reinterpret_cast<const BYTE*>(first), sizeof first);
  // Its first four bytes read as version 2, but ten bytes fit no record layout, so the size has to
  // rule it out.
  const BYTE stranger[10] = {2, 0, 0, 0, 1, 2, 3, 4, 5, 6};
  RegSetValueExA(key, "Bar1", 0, REG_BINARY, stranger, sizeof stranger);
  RegCloseKey(key);

  CDockState state;
  state.LoadState("Old");
  ASSERT_EQ(1u, state.m_arrBarInfo.size()) << "a record of another size is skipped";
  const CControlBarInfo& info = *state.m_arrBarInfo[0];
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_TOOLBAR), info.m_nBarID);
  EXPECT_TRUE(info.m_bVisible);
  EXPECT_FALSE(info.m_bFloating);
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM), info.m_uMRUDockID);
  EXPECT_EQ(5, info.m_pointPos.x);
  EXPECT_EQ(0, info.m_rectMRUDockPos.right) << "no docked rectangle before version 2";
  // Applies the record to the real bar with the same id, which shows that an old record without a
  // docked rectangle is still enough to dock it.
  frame_->SetDockState(state);
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM), frame_->tools.DockSide());

  std::filesystem::remove_all(folder);
  unsetenv(Zav::platform::kRegistryFolderVariable);
}

}  // namespace

namespace {

// A bar that paints its own frame, as bars with a gripper of their own do.
class FramedBar : public CToolBar {
 public:
  // Does not call the base class, so what it paints is the whole frame. It fills the strip left of
  // the client over the full height of the window.
  afx_msg void OnNcPaint() {
    CWindowDC dc(this);
    RECT outer{};
    GetWindowRect(&outer);
    RECT client{};
    GetClientRect(&client);
    POINT origin{0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    // With the borders used in the test below this is 2 + 6 = 8, the left border and the gripper.
    const int left = origin.x - outer.left;  // the window rectangle in window coordinates, the client offset by the frame
    HBRUSH brush = CreateSolidBrush(RGB(0, 160, 0));
    RECT strip{0, 0, left, outer.bottom - outer.top};
    FillRect(dc.m_hDC, &strip, brush);
    DeleteObject(brush);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FramedBar, CToolBar)
ON_WM_NCPAINT()
END_MESSAGE_MAP()

TEST_F(ToolBarWindow, ABarsFrameIsPaintedByItsNcPaintOutsideTheClient) {
  FramedBar bar;
  ASSERT_TRUE(bar.CreateEx(frame_, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, CRect(2, 1, 1, 2),
                           0xE80B));
  const UINT ids[] = {kBoth};
  ASSERT_TRUE(bar.SetButtons(ids, 1));
  bar.SetSizes(SIZE{23, 22}, SIZE{16, 15});
  // The bar is a plain child of the frame and is not docked through DockControlBar; this layout
  // pass gives it its place and size before the rectangles are read.
  frame_->RecalcLayout();
  RECT outer{};
  RECT client{};
  bar.GetWindowRect(&outer);
  bar.GetClientRect(&client);
  EXPECT_EQ(outer.right - outer.left - 2 - 6 - 1, client.right) << "left border, gripper and right border outside";
  EXPECT_EQ(outer.bottom - outer.top - 1 - 2, client.bottom);
  // Button height plus top and bottom border, 25 in all; the left border and the gripper do not
  // count for a bar lying flat.
  EXPECT_EQ(22 + 1 + 2, bar.BarHeight());
  const HDC image = Zav::ui::ClientImageOf(bar.m_hWnd);
  EXPECT_TRUE(RunUntil([&] { return GetPixel(image, 1, 5) == RGB(0, 160, 0); })) << "the frame as the bar painted it";
  // The client starts at (8, 1), so this is the pixel one step inside its corner. Green here would
  // mean that the frame's painting had spilled into the client.
  EXPECT_EQ(GetSysColor(COLOR_3DFACE), GetPixel(image, 8 + 1, 1 + 1)) << "the client as the tool bar painted it";
  bar.DestroyWindow();
}

}  // namespace

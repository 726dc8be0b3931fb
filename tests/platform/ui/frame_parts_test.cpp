// Parts of the main frame under Xvfb: the status bar's panes, the message
// text of a highlighted command, the status-bar command, help through the
// viewer hook, a partial repaint, and taking the menu bar away.
#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/evtloop.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/app.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/mem_file.h"
#include "platform/ui/desktop_hooks.h"
#include "platform/ui/dock_state.h"
#include "platform/ui/status_bar.h"
#include "platform/win32/message_box.h"
#include "platform/win32/registry.h"
#include "platform/win32/shell_execute.h"
#include "platform/ui/wx_window_system.h"
#include "tests/platform/mfc/resources/test_resource_ids.h"
#include "tests/platform/ui/wx_frame_fixture.h"
#include "tests/platform/ui/wx_session.h"

namespace {

using zav_test::RunUntil;

// Builds a small document, view and frame application and drives it through window messages,
// direct calls and wx events made by hand. The document template in PlainApp creates BarFrame and
// PlainView, so the tests find the view with GetActiveView and the bar in the frame's status
// member. Both classes note what reaches them in plain members, which the tests read afterwards.
// Layout and painting need the event loop, so steps that depend on them pump it through RunUntil
// before they look. Hooks, environment variables and system colours outlast a single test, so a
// test that sets one puts it back at its end.
constexpr UINT kBoth = 32810;

// Adds nothing to CDocument; the template needs a class it can create by its runtime class, which
// the DYNCREATE pair supplies.
class PlainDoc : public CDocument {
  DECLARE_DYNCREATE(PlainDoc)
};
IMPLEMENT_DYNCREATE(PlainDoc, CDocument)

class PlainView : public CView {
  DECLARE_DYNCREATE(PlainView)

 public:
  // Holds the message constants in order of arrival, so a test compares the whole sequence and
  // notices an extra click as well as a wrong one.
  std::vector<UINT> clicks;
  std::vector<UINT> characters;
  afx_msg void OnLButtonDown(UINT, CPoint) { clicks.push_back(WM_LBUTTONDOWN); }
  afx_msg void OnLButtonDblClk(UINT, CPoint) { clicks.push_back(WM_LBUTTONDBLCLK); }
  afx_msg void OnChar(UINT key, UINT, UINT) { characters.push_back(key); }
  // OnDraw reads this at each paint. A test changes it and then sees from the pixels which part
  // has been painted since.
  COLORREF colour = RGB(10, 20, 30);
  // The fill covers the whole client area whatever was invalidated, so in a partial repaint it is
  // the device context's clipping alone that keeps the other pixels.
  void OnDraw(CDC* dc) override {
    RECT client{};
    GetClientRect(&client);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc->m_hDC, &client, brush);
    // Each paint makes its own brush, so each must delete it or a GDI object is left behind per
    // paint.
    DeleteObject(brush);
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(PlainView, CView)
BEGIN_MESSAGE_MAP(PlainView, CView)
ON_WM_CHAR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

// A child of a class without CS_DBLCLKS.
class PlainChild : public CWnd {
 public:
  std::vector<UINT> clicks;
  // Both handlers are present so that a double click wrongly passed on as one shows up in the list
  // instead of vanishing into default handling.
  afx_msg void OnLButtonDown(UINT, CPoint) { clicks.push_back(WM_LBUTTONDOWN); }
  afx_msg void OnLButtonDblClk(UINT, CPoint) { clicks.push_back(WM_LBUTTONDBLCLK); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PlainChild, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

class BarFrame : public CFrameWnd {
  DECLARE_DYNCREATE(BarFrame)

 public:
  CStatusBar status;
  std::vector<std::pair<UINT, BOOL>> system_commands;  // the command and IsIconic when it came
  int colour_changes = 0;
  afx_msg void OnSysColorChange() { ++colour_changes; }
  // The low four bits of a WM_SYSCOMMAND id are used by the system, so they are masked off before
  // the id is kept. The command is only recorded, not passed on to CFrameWnd, and IsIconic is read
  // here because the state at the moment of arrival is what matters.
  afx_msg void OnSysCommand(UINT id, LPARAM) { system_commands.emplace_back(id & 0xFFF0, IsIconic()); }
  afx_msg int OnCreate(LPCREATESTRUCT create) {
    // The base class runs first, and -1 from either step makes the creation of the window fail, so
    // a frame without its status bar does not come up.
    if (CFrameWnd::OnCreate(create) == -1) return -1;
    // The order fixes the pane indices the tests use: 2003 is pane 0, 101 pane 1, 102 pane 2 and
    // the separator pane 3.
    static const UINT kIndicators[] = {2003, 101, 102, ID_SEPARATOR};
    if (!status.Create(this) || !status.SetIndicators(kIndicators, 4)) return -1;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(BarFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(BarFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_SYSCOMMAND()
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

class PlainApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    // The template ties the three runtime classes to one resource id and must be registered before
    // the shell command below, which needs it to open a document.
    AddDocTemplate(new CSingleDocTemplate(IDR_TEST_FRAME, RUNTIME_CLASS(PlainDoc), RUNTIME_CLASS(BarFrame),
                                          RUNTIME_CLASS(PlainView)));
    // A default command line asks for a new file, and that creates the document, the frame and the
    // view.
    CCommandLineInfo info;
    return ProcessShellCommand(info);
  }
};

class FrameParts : public zav_test::WxFrameTest<PlainApp, BarFrame> {
 protected:
  void SetUp() override {
    WxFrameTest::SetUp();
    if (Stopped()) return;
    // The predicate is never true, so this simply pumps events for the given time and lets the
    // first layout settle. The tests below use the same form wherever they wait for a time and not
    // for a condition.
    RunUntil([] { return false; }, 200);
  }
};

// Measures with the font the panes are expected to use, so the expected width follows the fonts of
// the machine instead of a fixed number. The old font is selected back before the screen's device
// context is released.
int TextWidth(const char* text) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32A(screen, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return size.cx;
}

}  // namespace

TEST_F(FrameParts, StatusBarPanesFollowTheirStrings) {
  CStatusBar& bar = frame_->status;
  EXPECT_EQ(1, bar.CommandToIndex(101));
  EXPECT_EQ(3, bar.CommandToIndex(ID_SEPARATOR));
  EXPECT_STREQ("CAP", bar.GetPaneText(0));
  EXPECT_STREQ("Depth 9999.99 m", bar.GetPaneText(1));
  UINT id = 0;
  UINT style = 0;
  int width = 0;
  bar.GetPaneInfo(1, id, style, width);
  EXPECT_EQ(101u, id);
  EXPECT_EQ(TextWidth("Depth 9999.99 m"), width) << "a pane is as wide as its string";
  bar.GetPaneInfo(3, id, style, width);
  // The separator pane has no string to size it and takes a quarter of the screen's width; on a
  // 1920 wide screen that is 1920 / 4 = 480.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) / 4, width);
  if (GetSystemMetrics(SM_CXSCREEN) == 1920) {
    EXPECT_EQ(480, width);
  }
  RECT first{};
  RECT second{};
  bar.GetItemRect(0, &first);
  bar.GetItemRect(1, &second);
  // With whole pixels this means first.right <= second.left: the panes may touch but not overlap.
  EXPECT_LT(first.right, second.left + 1) << "panes follow each other";
  ASSERT_TRUE(bar.SetPaneText(2, "13:14:15"));
  EXPECT_STREQ("13:14:15", bar.GetPaneText(2));
  // The first id has a string and the second has none, so a bar that took over ids one by one
  // before failing would be caught by the count of 4 below.
  const UINT missing[] = {101, 31999};
  EXPECT_FALSE(bar.SetIndicators(missing, 2)) << "a missing string fails";
  EXPECT_EQ(4, bar.GetCount()) << "and leaves the panes as they were";

  // A highlighted command's prompt goes to the separator pane.
  frame_->SendMessage(WM_MENUSELECT, MAKEWPARAM(kBoth, 0), 0);
  // The low word of the message's WPARAM carried the command id kBoth, and the prompt comes from
  // that command's string.
  EXPECT_STREQ("Does both", bar.GetPaneText(3));
  // The menu closing (flags 0xFFFF, no menu) brings back the idle text; these
  // resources have none.
  frame_->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_STREQ("", bar.GetPaneText(3));

  // The status-bar command toggles the bar; the view takes the room.
  RECT view_before{};
  frame_->GetActiveView()->GetClientRect(&view_before);
  frame_->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
  EXPECT_FALSE(bar.GetStyle() & WS_VISIBLE);
  RECT view_after{};
  frame_->GetActiveView()->GetClientRect(&view_after);
  // A client rectangle starts at 0, so its bottom is its height: the view gains exactly the bar's
  // height.
  EXPECT_EQ(view_before.bottom + bar.BarHeight(), view_after.bottom);
}

TEST_F(FrameParts, HelpGoesToTheViewerHookOnlyForAnExistingFile) {
  std::vector<std::tuple<std::string, UINT, DWORD_PTR>> seen;
  // The lambda refers to the local vector, so the viewer that was there before is kept and put
  // back before the test returns.
  auto previous = Zav::ui::SetHelpViewer([&](const std::string& path, UINT command, DWORD_PTR data) {
    seen.emplace_back(path, command, data);
    return Zav::ui::HelpAnswer::kShown;
  });
  // The process id in the name keeps test programs running side by side from sharing the file.
  const std::string file = "/tmp/zav_help_" + std::to_string(::getpid()) + ".chm";
  // An empty file is enough, since only its existence is looked at before the viewer is called.
  std::fclose(std::fopen(file.c_str(), "w"));
  // The application's path is a malloc string, so it is released with free and replaced by a
  // strdup copy; new and delete would not match.
  std::free(const_cast<char*>(app_.m_pszHelpFilePath));
  app_.m_pszHelpFilePath = strdup(file.c_str());
  // The 5 is the help context number, and it must reach the viewer unchanged as the data argument.
  EXPECT_NE(nullptr, app_.HtmlHelp(5, HH_HELP_CONTEXT));
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(std::make_tuple(file, static_cast<UINT>(HH_HELP_CONTEXT), DWORD_PTR{5}), seen[0]);
  // The standard help commands reach the application's HtmlHelp.
  frame_->SendMessage(WM_COMMAND, ID_HELP_FINDER);
  frame_->SendMessage(WM_COMMAND, ID_HELP);
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ(static_cast<UINT>(HH_HELP_FINDER), std::get<1>(seen[1]));
  EXPECT_EQ(static_cast<UINT>(HH_HELP_CONTEXT), std::get<1>(seen[2]));
  // The application still names this path, so the next request runs into a missing file.
  std::remove(file.c_str());
  Zav::platform::clear_recorded_message_boxes();
  EXPECT_EQ(nullptr, app_.HtmlHelp(5, HH_HELP_CONTEXT)) << "a missing file starts nothing";
  // The count stays at 3, which shows that the viewer was not even called for the missing file.
  EXPECT_EQ(3u, seen.size());
  const auto told = Zav::platform::recorded_message_boxes();
  ASSERT_EQ(1u, told.size()) << "the user is told";
  // The line breaks on both sides are part of the search: the path has to stand on a line of its
  // own in the message.
  EXPECT_NE(std::string::npos, told[0].text.find("\n" + file + "\n")) << told[0].text;
  Zav::ui::SetHelpViewer(previous);
}

// Without a viewer of its own the help file goes to the desktop's opener as
// its path; an opener that fails is told with the file, once per request.
TEST_F(FrameParts, TheDefaultViewerHandsTheFileToTheDesktopOpener) {
  std::vector<Zav::platform::ShellOpenRequest> opened;
  // The hook returns this by reference, so changing it further down turns the next request into a
  // failed one without a new hook.
  bool opens = true;
  Zav::platform::set_shell_open_hook([&](const Zav::platform::ShellOpenRequest& request) {
    opened.push_back(request);
    return opens;
  });
  // A null viewer selects the default one, which goes through the shell open hook set above.
  const auto previous = Zav::ui::SetHelpViewer(nullptr);
  const std::string file = "/tmp/zav_help_opener_" + std::to_string(::getpid()) + ".chm";
  std::fclose(std::fopen(file.c_str(), "w"));
  std::free(const_cast<char*>(app_.m_pszHelpFilePath));
  app_.m_pszHelpFilePath = strdup(file.c_str());
  Zav::platform::clear_recorded_message_boxes();
  frame_->SendMessage(WM_COMMAND, ID_HELP_FINDER);
  ASSERT_EQ(1u, opened.size());
  EXPECT_EQ("open", opened[0].verb);
  EXPECT_EQ(file, opened[0].target);
  EXPECT_TRUE(Zav::platform::recorded_message_boxes().empty());
  opens = false;
  frame_->SendMessage(WM_COMMAND, ID_HELP);
  // The second request reaches the opener again, and only this failed one adds a message box.
  EXPECT_EQ(2u, opened.size());
  const auto told = Zav::platform::recorded_message_boxes();
  ASSERT_EQ(1u, told.size());
  EXPECT_EQ("Help cannot be shown: the viewer could not open the help file\n" + file + ".", told[0].text);
  std::remove(file.c_str());
  Zav::ui::SetHelpViewer(previous);
  // The hook refers to local variables of this test, so an empty function takes its place before
  // they go.
  Zav::platform::set_shell_open_hook({});
}

TEST_F(FrameParts, InvalidatingASubRectangleRepaintsOnlyIt) {
  auto* view = dynamic_cast<PlainView*>(frame_->GetActiveView());
  ASSERT_NE(nullptr, view);
  // Reading the view's client image makes the check independent of what the X server shows on the
  // screen.
  const HDC image = Zav::ui::ClientImageOf(view->m_hWnd);
  ASSERT_TRUE(RunUntil([&] { return GetPixel(image, 5, 5) == RGB(10, 20, 30); }));
  RunUntil([] { return false; }, 300);  // let layout and first paints settle
  // This pixel is checked again after the partial repaint, so it must have the old colour now for
  // that check to mean anything.
  ASSERT_EQ(RGB(10, 20, 30), GetPixel(image, 60, 30));
  view->colour = RGB(0, 200, 0);
  // Right and bottom are exclusive, so the part covers x 20 to 59 and y 20 to 49. Pixel (59, 49)
  // is the last one inside, while (60, 30) and (19, 30) lie just outside on either side.
  RECT part{20, 20, 60, 50};
  view->InvalidateRect(&part, FALSE);
  ASSERT_TRUE(RunUntil([&] { return GetPixel(image, 30, 30) == RGB(0, 200, 0); }));
  EXPECT_EQ(RGB(0, 200, 0), GetPixel(image, 59, 49));
  EXPECT_EQ(RGB(10, 20, 30), GetPixel(image, 60, 30)) << "outside the rectangle nothing was drawn";
  EXPECT_EQ(RGB(10, 20, 30), GetPixel(image, 19, 30));
}

TEST_F(FrameParts, SetMenuNullGrowsTheClientAndKeepsTheWindowRectangle) {
  // A normal window is wanted here, so that its outer size is its own and can be compared before
  // and after.
  frame_->ShowWindow(SW_SHOWNORMAL);
  RunUntil([] { return false; }, 200);
  RECT window_before{};
  RECT client_before{};
  frame_->GetWindowRect(&window_before);
  frame_->GetClientRect(&client_before);
  ASSERT_TRUE(frame_->SetMenu(nullptr));
  RunUntil([] { return false; }, 300);
  RECT window_after{};
  RECT client_after{};
  frame_->GetWindowRect(&window_after);
  frame_->GetClientRect(&client_after);
  // Only the outer width and height are compared, so a shift of the window's position does not
  // fail the test.
  EXPECT_EQ(window_before.right - window_before.left, window_after.right - window_after.left);
  EXPECT_EQ(window_before.bottom - window_before.top, window_after.bottom - window_after.top);
  EXPECT_GT(client_after.bottom, client_before.bottom) << "the menu bar's height goes to the client";
}

// A frame whose client is shorter than its bars (as a window manager's first
// layout gives it) leaves its view empty rather than inverted, and a window
// given a negative size is empty, as on Windows; the toolkit is never asked
// for a negative size (a Gtk-CRITICAL would fail the test).
TEST_F(FrameParts, AClientShorterThanItsBarsLeavesTheViewEmpty) {
  frame_->ShowWindow(SW_SHOWNORMAL);
  CWnd* view = frame_->GetActiveView();
  ASSERT_NE(nullptr, view);
  frame_->SetWindowPos(nullptr, 0, 0, 300, 20, SWP_NOZORDER | SWP_NOMOVE);
  frame_->RecalcLayout();
  RECT client{};
  frame_->GetClientRect(&client);
  RECT bar{};
  frame_->status.GetWindowRect(&bar);
  // Without this the view could have room left and the check below would say nothing about a
  // client that is too short.
  ASSERT_LT(client.bottom, bar.bottom - bar.top) << "a client too short for the bar";
  RECT shown{};
  // Equality is asked for, not top >= bottom, so an inverted rectangle fails as well. The
  // rectangle lives outside the lambda so that the message can print the last one seen.
  EXPECT_TRUE(RunUntil([&] {
    view->GetWindowRect(&shown);
    return shown.bottom == shown.top;
  })) << "the view is empty: " << shown.top << " to " << shown.bottom << " in a client " << client.bottom << " high";

  // Each negative side becomes 0 by itself: -5 by 40 gives 0 by 40, 40 by -51 gives 40 by 0, and
  // -1 by -1 gives 0 by 0.
  const struct {
    int cx, cy;
  } negative[] = {{-5, 40}, {40, -51}, {-1, -1}};
  for (const auto& size : negative) {
    view->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
    RECT rect{};
    view->GetWindowRect(&rect);
    EXPECT_EQ(std::max(size.cx, 0), rect.right - rect.left) << size.cx << "x" << size.cy;
    EXPECT_EQ(std::max(size.cy, 0), rect.bottom - rect.top) << size.cx << "x" << size.cy;
  }
}

TEST_F(FrameParts, PlacementRoundTrip) {
  WINDOWPLACEMENT placement{};
  // The length member has to be filled in before the structure is passed to either call. The
  // expected 44 is three 4-byte fields, two 8-byte points and one 16-byte rectangle.
  placement.length = sizeof placement;
  ASSERT_EQ(44u, placement.length);
  placement.showCmd = SW_SHOWNORMAL;
  placement.rcNormalPosition = {40, 50, 640, 510};
  ASSERT_TRUE(frame_->SetWindowPlacement(&placement));
  RunUntil([] { return false; }, 300);
  WINDOWPLACEMENT read{};
  read.length = sizeof read;
  ASSERT_TRUE(frame_->GetWindowPlacement(&read));
  EXPECT_EQ(static_cast<UINT>(SW_SHOWNORMAL), read.showCmd);
  // 640 - 40 = 600 wide and 510 - 50 = 460 high; the position is left unjudged.
  EXPECT_EQ(600, read.rcNormalPosition.right - read.rcNormalPosition.left);
  EXPECT_EQ(460, read.rcNormalPosition.bottom - read.rcNormalPosition.top);
  EXPECT_TRUE(frame_->IsWindowVisible());
}

TEST_F(FrameParts, DoubleClicksOnlyForClassesThatAskForThem) {
  auto* view = dynamic_cast<PlainView*>(frame_->GetActiveView());
  ASSERT_NE(nullptr, view);
  PlainChild child;
  RECT place{0, 0, 40, 40};
  ASSERT_TRUE(child.Create("AfxWnd", nullptr, WS_CHILD | WS_VISIBLE, place, view, 7));
  for (CWnd* target : {static_cast<CWnd*>(view), static_cast<CWnd*>(&child)}) {
    // The same toolkit event goes to both windows, so the difference in what arrives comes from
    // their window classes alone.
    wxMouseEvent event(wxEVT_LEFT_DCLICK);
    event.SetPosition(wxPoint(5, 5));
    Zav::ui::WxWindowOf(target->m_hWnd)->GetEventHandler()->ProcessEvent(event);
  }
  EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDBLCLK}), view->clicks);
  EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN}), child.clicks);
  // The child is a local object, so its window is destroyed before the object goes out of scope.
  child.DestroyWindow();
}

namespace {

// The fixed 24 is also the width of the column when the bar is docked at the left, which the
// docking test adds to the view's left edge.
class TestBar : public CControlBar {
 public:
  int BarHeight() const override { return 24; }
};

}  // namespace

TEST_F(FrameParts, BarsDockFloatAndKeepTheirStateUnderTheProfile) {
  const std::string folder = "/tmp/zav_bars_" + std::to_string(::getpid());
  // Set before the registry key is chosen, so that everything the profile stores lands in this
  // test's own folder.
  setenv(Zav::platform::kRegistryFolderVariable, folder.c_str(), 1);
  app_.SetRegistryKey("Marivane Tests");
  TestBar bar;
  RECT none{0, 0, 10, 10};
  // The id 0xE810 is how the bar is recognised in the docking state, so it must differ from the
  // status bar's.
  ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, none, frame_, 0xE810));
  EXPECT_EQ(nullptr, bar.m_pDockContext);
  // Docking has to be enabled on the bar, which gives it its dock context, and on the frame as
  // well, before the bar can be docked.
  bar.EnableDocking(CBRS_ALIGN_ANY);
  ASSERT_NE(nullptr, bar.m_pDockContext);
  frame_->EnableDocking(CBRS_ALIGN_ANY);

  RECT before{};
  frame_->GetActiveView()->GetWindowRect(&before);
  frame_->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
  RunUntil([] { return false; }, 100);
  RECT docked{};
  frame_->GetActiveView()->GetWindowRect(&docked);
  EXPECT_EQ(before.left + 24, docked.left) << "a left bar takes a column before the view";
  EXPECT_FALSE(bar.IsFloating());

  frame_->FloatControlBar(&bar, POINT{300, 200});
  RunUntil([] { return false; }, 100);
  EXPECT_TRUE(bar.IsFloating());
  EXPECT_NE(frame_->m_hWnd, ::GetParent(bar.m_hWnd)) << "it lives in a window of its own";
  RECT floating{};
  frame_->GetActiveView()->GetWindowRect(&floating);
  EXPECT_EQ(before.left, floating.left) << "the view has the room back";

  CDockState state;
  frame_->GetDockState(state);
  // These entries are a snapshot: the bar is docked elsewhere further down, yet state still says
  // it floats.
  ASSERT_EQ(2u, state.m_arrBarInfo.size()) << "the docking bar first, then the status bar";
  EXPECT_EQ(0xE810u, state.m_arrBarInfo[0]->m_nBarID);
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_STATUS_BAR), state.m_arrBarInfo[1]->m_nBarID);
  EXPECT_TRUE(state.m_arrBarInfo[0]->m_bFloating);
  EXPECT_EQ(300, state.m_arrBarInfo[0]->m_pointPos.x);

  frame_->SaveBarState("Bars");
  HKEY key = nullptr;
  // SetRegistryKey's name, the application's name and the section name make up the path, in that
  // order.
  const std::string path = std::string("Software\\Marivane Tests\\") + app_.m_pszAppName + "\\Bars";
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key));
  DWORD count = 0;
  DWORD size = sizeof count;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "BarCount", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size));
  EXPECT_EQ(2u, count);
  RegCloseKey(key);

  // The bar is moved away from its saved place first; otherwise loading the state could do nothing
  // and still pass.
  frame_->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  EXPECT_FALSE(bar.IsFloating());
  frame_->LoadBarState("Bars");
  EXPECT_TRUE(bar.IsFloating()) << "the saved state puts the bar back";

  // Through an archive and back.
  CMemFile file;
  {
    // The archive has a block of its own because closing it, in the destructor, writes its buffer
    // to the file; the rewind and the reading below rely on that.
    CArchive out(&file, CArchive::store);
    state.Serialize(out);
  }
  file.SeekToBegin();
  CDockState read;
  {
    CArchive in(&file, CArchive::load);
    read.Serialize(in);
  }
  ASSERT_EQ(2u, read.m_arrBarInfo.size());
  // A floating bar remembers where it was last docked. When the snapshot was taken that was the
  // left side; the later docking at the top is not in it.
  EXPECT_EQ(AFX_IDW_DOCKBAR_LEFT, read.m_arrBarInfo[0]->m_uMRUDockID);
  EXPECT_TRUE(read.m_arrBarInfo[0]->m_bFloating);

  frame_->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
  bar.DestroyWindow();
  std::filesystem::remove_all(folder);
  unsetenv(Zav::platform::kRegistryFolderVariable);
}

TEST_F(FrameParts, DefaultHandlingOfTextFontAndRedraw) {
  CWnd* view = frame_->GetActiveView();
  EXPECT_TRUE(view->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Depth")));
  char text[16] = {};
  // The returned length leaves out the terminating null: 5 for "Depth", although 6 bytes are
  // written.
  EXPECT_EQ(5, view->SendMessage(WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)));
  EXPECT_STREQ("Depth", text);
  EXPECT_EQ(5, view->SendMessage(WM_GETTEXTLENGTH));
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  view->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(reinterpret_cast<LRESULT>(font), view->SendMessage(WM_GETFONT));

  auto* plain = dynamic_cast<PlainView*>(view);
  const HDC image = Zav::ui::ClientImageOf(view->m_hWnd);
  RunUntil([] { return false; }, 200);
  view->SendMessage(WM_SETREDRAW, FALSE);
  plain->colour = RGB(0, 0, 250);
  view->Invalidate(FALSE);
  RunUntil([] { return false; }, 200);
  // The event loop has run since the invalidation, so an unchanged pixel means that painting was
  // held back and not merely still to come.
  EXPECT_NE(RGB(0, 0, 250), GetPixel(image, 5, 5)) << "nothing is painted while redraw is off";
  view->SendMessage(WM_SETREDRAW, TRUE);
  // The view is invalidated again, so the test does not depend on turning redraw on to bring back
  // the paint that was held.
  view->Invalidate(FALSE);
  EXPECT_TRUE(RunUntil([&] { return GetPixel(image, 5, 5) == RGB(0, 0, 250); }));
}

TEST_F(FrameParts, CharactersArriveInTheAnsiCodePage) {
  auto* view = dynamic_cast<PlainView*>(frame_->GetActiveView());
  ASSERT_NE(nullptr, view);
  for (const wchar_t c : {L'x', L'\u00e4'}) {
    wxKeyEvent event(wxEVT_CHAR);
    // Both fields are filled, since a real character event carries the character as Unicode and as
    // a key code.
    event.m_uniChar = c;
    event.m_keyCode = c;
    Zav::ui::WxWindowOf(view->m_hWnd)->GetEventHandler()->ProcessEvent(event);
  }
  // U+00E4 is the single byte 0xE4 in the Western code page. Passed on as UTF-8 it would have been
  // two, 0xC3 and 0xA4, and the list would be longer.
  EXPECT_EQ((std::vector<UINT>{'x', 0xE4}), view->characters);
}

TEST_F(FrameParts, RestoreFromMinimisedArrivesWhileStillMinimised) {
  frame_->ShowWindow(SW_MINIMIZE);
  RunUntil([] { return false; }, 100);
  ASSERT_TRUE(frame_->IsIconic());
  // The window manager restores the frame (Xvfb has none: its event is made here).
  wxWindow* native = Zav::ui::WxWindowOf(frame_->m_hWnd);
  // The false says that the window is no longer iconised, which is how the toolkit reports a
  // restore.
  wxIconizeEvent restored(native->GetId(), false);
  restored.SetEventObject(native);
  native->GetEventHandler()->ProcessEvent(restored);
  ASSERT_EQ(1u, frame_->system_commands.size());
  EXPECT_EQ(static_cast<UINT>(SC_RESTORE), frame_->system_commands[0].first);
  EXPECT_TRUE(frame_->system_commands[0].second) << "IsIconic is still TRUE when SC_RESTORE arrives";
  EXPECT_FALSE(frame_->IsIconic());
}

TEST_F(FrameParts, ChangedSystemColoursReachTheMainWindow) {
  // The hooks go in before the colours change, and the test then expects exactly one notice at the
  // main window.
  Zav::ui::InstallDesktopHooks([](HWND, const char*, const char*, UINT) { return IDOK; });
  const INT index = COLOR_WINDOW;
  const COLORREF colour = RGB(1, 2, 3);
  ASSERT_TRUE(SetSysColors(1, &index, &colour));
  EXPECT_EQ(1, frame_->colour_changes);
  // Hooks and colours belong to the whole process, so both are undone for the tests that follow.
  Zav::ui::RemoveDesktopHooks();
  Zav::platform::reset_sys_colors();
}

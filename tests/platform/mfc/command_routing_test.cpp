// The headless window layer: message maps chained to the base class, command
// routing along a chain of targets, reflection of control notifications,
// CCmdUI on popups, FromHandle's permanent and temporary objects, accelerators
// and tracked popups reaching their handlers.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/mfc/cmd_target.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/message_queue.h"
#include "platform/mfc/window_system.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/keyboard_state.h"
#include "platform/gdi/bitmaps.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/objects.h"
#include "platform/win32/registered_messages.h"
#include "tests/platform/mfc/resources/test_resource_ids.h"

namespace {

// The id is handed out at run time, the same one for the same string, so it cannot be a
// compile-time constant like its neighbours and its map entry is ON_REGISTERED_MESSAGE.
const UINT kPsMessage = RegisterWindowMessageA("_ZAVMESSAGE_PS");
constexpr UINT kNotifyPicked = 0xFFFFFF00u;   // a control's own notification code
constexpr UINT kNotifyChanged = 0xFFFFFF01u;
constexpr int kControlId = 1001;

// A headless window handle with a fallback handler that records what the
// subclassing object passes on.
struct HeadlessHandle {
  HWND handle = Zav::platform::new_headless_window_handle();
  std::vector<UINT> passed_on;
  HeadlessHandle() {
    // The lambda holds this object's address, so a HeadlessHandle must stay where it was built.
    // The result -7 is one that no handler in these tests returns, which tells a message that fell
    // through from one a message map answered.
    Zav::platform::register_window_handler(handle, [this](UINT message, WPARAM, LPARAM) {
      passed_on.push_back(message);
      return LRESULT{-7};
    });
  }
  // Drops the lambda before passed_on dies; a later message to the handle would otherwise write
  // into a dead vector. The tests declare the handle before the window that subclasses it, so the
  // window goes first.
  ~HeadlessHandle() { Zav::platform::register_window_handler(handle, nullptr); }
};

// Holds the entries TestWindow does not repeat, so a line from here in calls proves that the
// lookup went on from the derived map to the base map. Both classes write to the same calls, which
// keeps the order across them.
class BaseWindow : public CWnd {
 public:
  std::vector<std::string> calls;
  afx_msg void OnTimer(UINT_PTR id) { calls.push_back("base timer " + std::to_string(id)); }
  afx_msg void OnBaseCommand() { calls.push_back("base command"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BaseWindow, CWnd)
ON_WM_TIMER()
ON_COMMAND(ID_TEST_HANDLED, OnBaseCommand)
END_MESSAGE_MAP()

class TestWindow : public BaseWindow {
 public:
  afx_msg LRESULT OnPs(WPARAM code, LPARAM) {
    calls.push_back("ps " + std::to_string(code));
    return 5;
  }
  afx_msg LRESULT OnUser(WPARAM, LPARAM) { return 9; }
  afx_msg void OnSelectAll() { calls.push_back("select all"); }
  afx_msg void OnFullScreen() { calls.push_back("full screen"); }
  afx_msg void OnClicked() { calls.push_back("clicked"); }
  // The value written through result becomes the return value of WM_NOTIFY, so the sender sees 3
  // when this handler took the notification.
  afx_msg void OnChanged(NMHDR* header, LRESULT* result) {
    calls.push_back("changed from " + std::to_string(header->idFrom));
    *result = 3;
  }
  // Sets the check mark and leaves the enabled state alone. There is no ON_COMMAND entry for
  // ID_TEST_CHECKED in either map, so greying is left to the routing code.
  afx_msg void OnUpdateChecked(CCmdUI* state) { state->SetCheck(1); }
  afx_msg void OnUpdateRadio(CCmdUI* state) { state->SetRadio(TRUE); }
  DECLARE_MESSAGE_MAP()
};
// There is deliberately no entry for kNotifyPicked: if the parent sees that code it has no answer
// of its own. ID_TEST_HANDLED is found one map further down, in BaseWindow.
BEGIN_MESSAGE_MAP(TestWindow, BaseWindow)
ON_REGISTERED_MESSAGE(kPsMessage, OnPs)
ON_MESSAGE(WM_USER + 1, OnUser)
ON_COMMAND(ID_TEST_SELECT_ALL, OnSelectAll)
ON_COMMAND(ID_TEST_FULL_SCREEN, OnFullScreen)
ON_BN_CLICKED(kControlId, OnClicked)
ON_NOTIFY(kNotifyChanged, kControlId, OnChanged)
ON_UPDATE_COMMAND_UI(ID_TEST_CHECKED, OnUpdateChecked)
ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateRadio)
END_MESSAGE_MAP()

// A control that takes one of its notifications itself.
class TestControl : public CWnd {
 public:
  int picked = 0;
  afx_msg void OnPicked(NMHDR*, LRESULT* result) {
    ++picked;
    *result = 1;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestControl, CWnd)
ON_NOTIFY_REFLECT(kNotifyPicked, OnPicked)
END_MESSAGE_MAP()

}  // namespace

TEST(MessageMap, DispatchesThroughTheClassChainAndPassesTheRestOn) {
  HeadlessHandle h;
  TestWindow window;
  ASSERT_TRUE(window.SubclassWindow(h.handle));
  EXPECT_EQ(&window, CWnd::FromHandle(h.handle));
  // OnTimer returns nothing, so a handled timer gives 0. The fallback would have given -7, which
  // makes 0 enough to show that the map took it.
  EXPECT_EQ(0, ::SendMessage(h.handle, WM_TIMER, 3, 0));
  EXPECT_EQ(5, ::SendMessage(h.handle, kPsMessage, 14, 0));
  EXPECT_EQ(9, ::SendMessage(h.handle, WM_USER + 1, 0, 0));
  EXPECT_EQ(1, ::SendMessage(h.handle, WM_COMMAND, ID_TEST_HANDLED, 0)) << "a base-class command entry";
  EXPECT_EQ(-7, ::SendMessage(h.handle, WM_SIZE, 0, 0)) << "unhandled: the window's earlier handler";
  EXPECT_EQ(-7, ::SendMessage(h.handle, WM_COMMAND, ID_TEST_UNHANDLED, 0));
  const std::vector<std::string> expected = {"base timer 3", "ps 14", "base command"};
  EXPECT_EQ(expected, window.calls);
  // The handled messages must be missing here as well as the unhandled ones present. The check
  // stands before UnsubclassWindow because the WM_TIMER sent after it goes to the fallback and is
  // recorded too.
  EXPECT_EQ((std::vector<UINT>{WM_SIZE, WM_COMMAND}), h.passed_on);
  window.UnsubclassWindow();
  EXPECT_EQ(-7, ::SendMessage(h.handle, WM_TIMER, 3, 0)) << "unsubclassing restores the earlier handler";
}

TEST(MessageMap, ControlNotificationsAreReflectedFirst) {
  HeadlessHandle parent_handle;
  HeadlessHandle control_handle;
  TestWindow parent;
  TestControl control;
  ASSERT_TRUE(parent.SubclassWindow(parent_handle.handle));
  ASSERT_TRUE(control.SubclassWindow(control_handle.handle));
  // Two headless handles know nothing of each other until this call. It gives the control its
  // parent and its id, which GetDlgItem on the next line looks up.
  Zav::platform::set_window_relation(control_handle.handle, parent_handle.handle, kControlId);
  EXPECT_EQ(&control, parent.GetDlgItem(kControlId));

  NMHDR picked{control_handle.handle, kControlId, kNotifyPicked};
  // The results name the taker: 1 comes from TestControl::OnPicked, 3 from TestWindow::OnChanged,
  // and -7 would be the fallback. The control has no entry for kNotifyChanged, so that one moves
  // on to the parent.
  EXPECT_EQ(1, ::SendMessage(parent_handle.handle, WM_NOTIFY, kControlId, reinterpret_cast<LPARAM>(&picked)));
  EXPECT_EQ(1, control.picked) << "the control's reflected entry took it";
  NMHDR changed{control_handle.handle, kControlId, kNotifyChanged};
  EXPECT_EQ(3, ::SendMessage(parent_handle.handle, WM_NOTIFY, kControlId, reinterpret_cast<LPARAM>(&changed)));
  ::SendMessage(parent_handle.handle, WM_COMMAND, MAKEWPARAM(kControlId, BN_CLICKED),
                reinterpret_cast<LPARAM>(control_handle.handle));
  const std::vector<std::string> expected = {"changed from 1001", "clicked"};
  EXPECT_EQ(expected, parent.calls);
  Zav::platform::forget_window_relation(control_handle.handle);
}

namespace {

// A chain view -> document -> application, as the framework routes commands.
class Target : public CCmdTarget {
 public:
  // Borrowed from the test and dereferenced by Handle without a check, so it must be set before a
  // command can reach this target.
  std::vector<std::string>* log = nullptr;
  std::string name;
  Target* next = nullptr;
  // Tries the target's own map, then hands the same arguments to the next one, so a query through
  // info travels the chain just as a command does. The chain must end in a null next: a ring would
  // recurse without end on an id that nobody handles.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    if (CCmdTarget::OnCmdMsg(id, code, extra, info)) return TRUE;
    return next != nullptr && next->OnCmdMsg(id, code, extra, info);
  }
  // One handler serves all three classes; the name it logs shows which object of the chain was
  // reached.
  void Handle() { log->push_back(name); }
};

class View : public Target {
 public:
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(View, Target)
ON_COMMAND(ID_TEST_HANDLED, Handle)
END_MESSAGE_MAP()

class Document : public Target {
 public:
  DECLARE_MESSAGE_MAP()
};
// ID_TEST_HANDLED is in the view's map as well, so a command that starts at the view must stop
// there and leave this entry unused. ID_TEST_CHECKED has to pass the view to get here.
BEGIN_MESSAGE_MAP(Document, Target)
ON_COMMAND(ID_TEST_HANDLED, Handle)
ON_COMMAND(ID_TEST_CHECKED, Handle)
END_MESSAGE_MAP()

class Application : public Target {
 public:
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Application, Target)
ON_COMMAND(ID_APP_EXIT, Handle)
END_MESSAGE_MAP()

}  // namespace

TEST(CommandRouting, TheFirstTargetWithAHandlerTakesTheCommand) {
  std::vector<std::string> log;
  View view;
  Document document;
  Application application;
  view.log = document.log = application.log = &log;
  view.name = "view";
  document.name = "document";
  application.name = "application";
  view.next = &document;
  document.next = &application;
  EXPECT_TRUE(view.OnCmdMsg(ID_TEST_HANDLED, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(view.OnCmdMsg(ID_TEST_CHECKED, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(view.OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(view.OnCmdMsg(ID_TEST_UNHANDLED, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ((std::vector<std::string>{"view", "document", "application"}), log);
  AFX_CMDHANDLERINFO info{nullptr, nullptr};
  // A non-null info turns the call into a question: the target is filled in and the result is
  // TRUE, but Handle does not run. That is why the log still has its three lines from the calls
  // above.
  EXPECT_TRUE(view.OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(&application, info.pTarget) << "asking for a handler calls nothing";
  EXPECT_EQ(3u, log.size());
}

TEST(CommandRouting, OpeningAPopupGreysUnhandledAndChecksByUpdateHandlers) {
  HeadlessHandle h;
  TestWindow window;
  ASSERT_TRUE(window.SubclassWindow(h.handle));
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_TEST_FRAME));
  CMenu* view = menu.GetSubMenu(1);
  ASSERT_NE(nullptr, view);
  // Appended here to have an item with a system command id in the popup. The window has no handler
  // for it, so by the ordinary rule it would be greyed.
  view->AppendMenu(MF_STRING, SC_CLOSE, "Close");
  // TRUE asks for auto-enabling: an item that no command handler claims is greyed. ID_TEST_HANDLED
  // counts as claimed through the base class's map.
  Zav::platform::UpdatePopupCommandState(&window, view, TRUE);
  // MF_ENABLED is zero, so this requires that no state flag at all is set, neither greyed nor
  // checked.
  EXPECT_EQ(static_cast<UINT>(MF_ENABLED), view->GetMenuState(ID_TEST_HANDLED, MF_BYCOMMAND));
  EXPECT_EQ(static_cast<UINT>(MF_GRAYED | MF_DISABLED), view->GetMenuState(ID_TEST_UNHANDLED, MF_BYCOMMAND));
  EXPECT_EQ(static_cast<UINT>(MF_CHECKED | MF_GRAYED | MF_DISABLED),
            view->GetMenuState(ID_TEST_CHECKED, MF_BYCOMMAND))
      << "checked by its update handler; greyed as no command handler exists";
  EXPECT_EQ(0u, view->GetMenuState(SC_CLOSE, MF_BYCOMMAND)) << "system commands are never greyed";

  CMenu* file = menu.GetSubMenu(0);
  // The same window has no handler for ID_APP_EXIT, yet with FALSE that item keeps state 0. The
  // update handlers still run, as the radio mark on ID_FILE_NEW shows.
  Zav::platform::UpdatePopupCommandState(&window, file, FALSE);
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_CHECKMARKS | MIIM_FTYPE | MIIM_STATE;
  ASSERT_TRUE(file->GetMenuItemInfo(ID_FILE_NEW, &info));
  EXPECT_NE(nullptr, info.hbmpChecked) << "SetRadio gives a checked-state bitmap";
  EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
  EXPECT_TRUE(info.fState & MFS_CHECKED);
  EXPECT_EQ(0u, file->GetMenuState(ID_APP_EXIT, MF_BYCOMMAND)) << "without auto-enable nothing is greyed";
}

TEST(CommandRouting, AcceleratorsFromTheResourceReachTheirHandlers) {
  HeadlessHandle h;
  TestWindow window;
  ASSERT_TRUE(window.SubclassWindow(h.handle));
  HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDR_TEST_FRAME));
  ASSERT_NE(nullptr, table);
  // The key state is shared by the whole process, so it is cleared before and after use. The MSG
  // carries just the key; whether Ctrl or Alt is down is read from this state.
  Zav::platform::ResetKeyState();
  Zav::platform::SetKeyState(VK_CONTROL, true);
  MSG ctrl_a{h.handle, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  EXPECT_TRUE(TranslateAcceleratorA(h.handle, table, &ctrl_a));
  MSG ctrl_b{h.handle, WM_KEYDOWN, 'B', 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateAcceleratorA(h.handle, table, &ctrl_b));
  Zav::platform::ResetKeyState();
  Zav::platform::SetKeyState(VK_MENU, true);
  // With Alt held a key arrives as WM_SYSKEYDOWN, not WM_KEYDOWN, so the translation has to accept
  // both messages.
  MSG alt_enter{h.handle, WM_SYSKEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  EXPECT_TRUE(TranslateAcceleratorA(h.handle, table, &alt_enter));
  Zav::platform::ResetKeyState();
  EXPECT_EQ((std::vector<std::string>{"select all", "full screen"}), window.calls);
  DestroyAcceleratorTable(table);
}

TEST(CommandRouting, TrackedPopupReturnsOrSendsTheChoice) {
  HeadlessHandle h;
  TestWindow window;
  ASSERT_TRUE(window.SubclassWindow(h.handle));
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_TEST_FRAME));
  HMENU shown = nullptr;
  UINT choice = ID_TEST_SELECT_ALL;
  // The chooser stands in for the user and reads choice by reference, so a later assignment
  // changes the next answer. It refers to locals of this test, hence the previous chooser is put
  // back at the end.
  auto previous = Zav::platform::SetPopupChooser([&](HMENU popup, UINT, int, int) {
    shown = popup;
    return choice;
  });
  CMenu* popup = menu.GetSubMenu(1);
  EXPECT_EQ(static_cast<BOOL>(ID_TEST_SELECT_ALL), popup->TrackPopupMenu(TPM_RETURNCMD, 10, 20, &window));
  EXPECT_EQ(popup->m_hMenu, shown);
  EXPECT_TRUE(window.calls.empty()) << "TPM_RETURNCMD sends no command";
  // Without TPM_RETURNCMD the result is just success and the choice goes to the window as a
  // command, which adds the one line to calls.
  EXPECT_TRUE(popup->TrackPopupMenu(0, 10, 20, &window));
  EXPECT_EQ((std::vector<std::string>{"select all"}), window.calls);
  choice = 0;
  EXPECT_EQ(0, popup->TrackPopupMenu(TPM_RETURNCMD, 10, 20, &window)) << "dismissed";
  Zav::platform::SetPopupChooser(previous);
}

namespace {

class DerivedMenu : public CMenu {
  DECLARE_DYNAMIC(DerivedMenu)
};
IMPLEMENT_DYNAMIC(DerivedMenu, CMenu)

}  // namespace

TEST(FromHandle, AttachedObjectsAndTemporaryWrappers) {
  DerivedMenu derived;
  ASSERT_TRUE(derived.CreatePopupMenu());
  CMenu* found = CMenu::FromHandle(derived.m_hMenu);
  EXPECT_EQ(&derived, found);
  EXPECT_TRUE(found->IsKindOf(RUNTIME_CLASS(DerivedMenu)));

  // Made without a CMenu, so no object is attached to it: FromHandle has to make a temporary
  // wrapper, while FromHandlePermanent finds nothing.
  HMENU foreign = CreatePopupMenu();
  CMenu* wrapper = CMenu::FromHandle(foreign);
  ASSERT_NE(nullptr, wrapper);
  EXPECT_FALSE(wrapper->IsKindOf(RUNTIME_CLASS(DerivedMenu)));
  EXPECT_EQ(wrapper, CMenu::FromHandle(foreign)) << "one wrapper per handle until idle";
  EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(foreign));
  // The pointer in wrapper dangles from here on; the handle it wrapped is still the test's to
  // destroy.
  Zav::platform::DeleteTempMaps();
  EXPECT_TRUE(IsMenu(foreign)) << "deleting the wrapper leaves the menu alone";
  DestroyMenu(foreign);

  // Detach takes the handle out of the permanent map and passes its ownership to the caller, so
  // the test destroys it and derived is left with nothing to clean up.
  HMENU detached = derived.Detach();
  EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(detached));
  DestroyMenu(detached);
  EXPECT_EQ(nullptr, CMenu::FromHandle(nullptr));
}

TEST(FromHandle, WindowsAndTheDesktop) {
  CWnd* desktop = CWnd::GetDesktopWindow();
  ASSERT_NE(nullptr, desktop);
  EXPECT_TRUE(IsWindow(desktop->m_hWnd));
  EXPECT_EQ(desktop, CWnd::FromHandle(GetDesktopWindow()));
  Zav::platform::DeleteTempMaps();

  HeadlessHandle h;
  {
    TestWindow window;
    ASSERT_TRUE(window.SubclassWindow(h.handle));
    EXPECT_TRUE(CWnd::FromHandle(h.handle)->IsKindOf(RUNTIME_CLASS(CWnd)));
    // Destroys the handle, not the C++ object. The handle value in h stays but names no window,
    // which is what the post below and the later SubclassWindow run into.
    EXPECT_TRUE(window.DestroyWindow());
    EXPECT_FALSE(IsWindow(h.handle));
    EXPECT_FALSE(::PostMessageA(h.handle, WM_USER, 0, 0)) << "posts to a destroyed window fail";
  }
  TestWindow stale;
  EXPECT_FALSE(stale.SubclassWindow(h.handle));
}

namespace {

// A frame that translates accelerators for its children.
class AcceleratorFrame : public TestWindow {
 public:
  HACCEL table = nullptr;
  // Translates against the frame's own handle instead of message->hwnd, so the command lands in
  // the frame even when the key was meant for a child. Without a table the key passes through
  // untouched.
  BOOL PreTranslateMessage(MSG* message) override {
    return table != nullptr && TranslateAcceleratorA(m_hWnd, table, message);
  }
};

}  // namespace

TEST(CommandRouting, KeysPassTheParentsPreTranslateMessageFirst) {
  HeadlessHandle frame_handle;
  HeadlessHandle view_handle;
  AcceleratorFrame frame;
  TestWindow view;
  ASSERT_TRUE(frame.SubclassWindow(frame_handle.handle));
  ASSERT_TRUE(view.SubclassWindow(view_handle.handle));
  Zav::platform::set_window_relation(view_handle.handle, frame_handle.handle, 0xE900);
  frame.table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDR_TEST_FRAME));
  Zav::platform::ResetKeyState();
  Zav::platform::SetKeyState(VK_CONTROL, true);
  MSG key{view_handle.handle, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  // The walk starts at the window named in the message and climbs by the relation set above. The
  // view does not take the key, so it reaches the frame, and the command is logged there rather
  // than in the view.
  EXPECT_TRUE(CWnd::WalkPreTranslateTree(nullptr, &key));
  EXPECT_EQ((std::vector<std::string>{"select all"}), frame.calls);
  MSG other{view_handle.handle, WM_KEYDOWN, 'Q', 0, 0, {0, 0}};
  EXPECT_FALSE(CWnd::WalkPreTranslateTree(nullptr, &other));
  Zav::platform::ResetKeyState();
  DestroyAcceleratorTable(frame.table);
  Zav::platform::forget_window_relation(view_handle.handle);
}

TEST(FromHandle, MainWindowIsNullHeadlessAndSharedByThreads) {
  EXPECT_EQ(nullptr, AfxGetMainWnd());
  CWnd main;
  Zav::platform::SetMainWindow(&main);
  CWnd* seen = nullptr;
  std::thread worker([&] { seen = AfxGetMainWnd(); });
  // Joining first makes the worker's write to seen visible here. The worker sets no main window
  // itself, so a per-thread value would have come back null.
  worker.join();
  EXPECT_EQ(&main, seen);
  // main is a local, so the global pointer must be cleared before it goes out of scope.
  Zav::platform::SetMainWindow(nullptr);
}

namespace {

class MouseWindow : public CWnd {
 public:
  std::vector<CPoint> points;
  HDC erased = nullptr;
  afx_msg void OnLButtonDown(UINT, CPoint point) { points.push_back(point); }
  afx_msg BOOL OnEraseBkgnd(CDC* dc) {
    // Keeps the handle rather than the CDC pointer, since the CDC is a wrapper made for the
    // message and the handle can still be compared afterwards.
    erased = dc->GetSafeHdc();
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MouseWindow, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

}  // namespace

TEST(MessageMap, MouseCoordinatesAreSigned16BitAndDcsAreWrapped) {
  HeadlessHandle h;
  MouseWindow window;
  ASSERT_TRUE(window.SubclassWindow(h.handle));
  ::SendMessage(h.handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 0x8000));
  ::SendMessage(h.handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1919, 1079));
  ASSERT_EQ(2u, window.points.size());
  // MAKELPARAM keeps 16 bits of each value: -5 becomes 0xFFFB and must be widened with its sign.
  // Read as unsigned, the two coordinates would be 65531 and 32768 instead of -5 and -32768.
  EXPECT_EQ(-5, window.points[0].x);
  EXPECT_EQ(-32768, window.points[0].y);
  EXPECT_EQ(1919, window.points[1].x);
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(1, ::SendMessage(h.handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0));
  EXPECT_EQ(memory, window.erased);
  DeleteDC(memory);
  EXPECT_EQ(nullptr, window.GetDC()) << "headless windows have no DC of their own";
}

TEST(FromHandle, TheDesktopWindowHasTheScreenDc) {
  CWnd* desktop = CWnd::GetDesktopWindow();
  CDC* screen = desktop->GetDC();
  ASSERT_NE(nullptr, screen);
  EXPECT_GT(screen->GetDeviceCaps(HORZRES), 0);
  EXPECT_EQ(32, screen->GetDeviceCaps(BITSPIXEL));
  EXPECT_EQ(1, desktop->ReleaseDC(screen));
  Zav::platform::DeleteTempMaps();
  CDC::DeleteTempMap();
}

TEST(CommandRouting, TheRadioMarkIsARealBitmap) {
  BITMAP info{};
  ASSERT_NE(0, GetObject(Zav::platform::RadioMarkBitmap(), sizeof info, &info));
  EXPECT_EQ(13, info.bmWidth);
  // Every call hands out the same bitmap, so a caller that deleted it would take it from the
  // others.
  EXPECT_EQ(Zav::platform::RadioMarkBitmap(), Zav::platform::RadioMarkBitmap()) << "made once";
}

namespace {

class RecordingMenu : public CMenu {
 public:
  std::vector<UINT> measured;
  std::vector<UINT> drawn;
  // The size goes back to the sender through the structure, so the test can read the width of 120
  // from its own variable.
  void MeasureItem(LPMEASUREITEMSTRUCT measure) override {
    measured.push_back(measure->itemID);
    measure->itemWidth = 120;
    measure->itemHeight = 20;
  }
  void DrawItem(LPDRAWITEMSTRUCT draw) override { drawn.push_back(draw->itemID); }
};

}  // namespace

TEST(MessageMap, OwnerDrawnMenuItemsReachTheirPopupsObject) {
  HeadlessHandle h;
  // A plain CWnd without a map of its own: the messages reach the popup's object through the
  // framework's default handling.
  CWnd window;
  ASSERT_TRUE(window.SubclassWindow(h.handle));
  CMenu bar;
  ASSERT_TRUE(bar.CreateMenu());
  RecordingMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  popup.AppendMenu(MF_OWNERDRAW, 700, reinterpret_cast<LPCSTR>(&popup));
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.m_hMenu), "&View");
  ASSERT_TRUE(::SetMenu(h.handle, bar.m_hMenu));

  // A measure request carries the item id and item data but no menu handle. A draw request does
  // name its menu, in hwndItem, as the one below shows.
  MEASUREITEMSTRUCT measure{ODT_MENU, 0, 700, 0, 0, reinterpret_cast<ULONG_PTR>(&popup)};
  ::SendMessage(h.handle, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
  EXPECT_EQ((std::vector<UINT>{700}), popup.measured);
  EXPECT_EQ(120u, measure.itemWidth);
  DRAWITEMSTRUCT draw{ODT_MENU, 0, 700, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(popup.m_hMenu), nullptr, {0, 0, 120, 20},
                      reinterpret_cast<ULONG_PTR>(&popup)};
  ::SendMessage(h.handle, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
  EXPECT_EQ((std::vector<UINT>{700}), popup.drawn);
  // Takes the popup out of the bar without destroying it. Destroying a menu destroys its submenus
  // too, so bar and popup would otherwise both claim the same handle.
  bar.RemoveMenu(0, MF_BYPOSITION);
}

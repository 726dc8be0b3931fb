// Messages the toolkit's events make under Xvfb beyond the plain mouse and
// keys: the wheel and the context menu (going up to the parent when a child
// leaves them), hit test and cursor before mouse messages, the frame's
// WM_NCPAINT before WM_PAINT, WM_WINDOWPOSCHANGED for every move, size and
// show, the palette messages on activation, and the lock keys' toggle state.
#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/mfc/control_messages.h"
#include "platform/ui/app.h"
#include "platform/ui/wx_window_system.h"
#include "tests/platform/mfc/resources/test_resource_ids.h"
#include "platform/win32/keyboard_state.h"
#include "tests/platform/ui/wx_frame_fixture.h"
#include "tests/platform/ui/wx_session.h"

// Last: Xlib's macros would otherwise meet GoogleTest's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#undef None
#undef Bool
#undef Status

namespace {

using zav_test::RunUntil;

// One recorded message with its raw parameters. PointerView and PointerFrame each keep a list of
// these in order of arrival, and the tests compare counts, order and packing. A pointer in lparam
// is good only while its message is handled, so what WM_WINDOWPOSCHANGED and WM_HELP point to is
// copied out at once instead.
struct Seen {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// Holds nothing; the document template needs a document class it can create at run time.
class PointerDoc : public CDocument {
  DECLARE_DYNCREATE(PointerDoc)
};
IMPLEMENT_DYNCREATE(PointerDoc, CDocument)

// Records what it is asked, answers the defaults.
class PointerView : public CView {
  DECLARE_DYNCREATE(PointerView)

 public:
  std::vector<Seen> seen;
  std::vector<WINDOWPOS> places;
  // The lock keys' states as GetKeyState gave them during the last WM_KEYDOWN: bit 0 is the
  // toggle, and the sign bit, making the value negative, means held down.
  SHORT caps = 0;
  SHORT num = 0;
  // While true the view answers WM_CONTEXTMENU itself; set to false, the message goes to the
  // default handling, which passes it on to the parent.
  bool own_context_menu = true;
  void OnDraw(CDC*) override {}
  // Records before anything is handled, so a message the default passes to the parent still shows
  // in the view's own list, and the list keeps the order of arrival.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_NCPAINT || message == WM_PAINT || message == WM_NCHITTEST || message == WM_SETCURSOR ||
        message == WM_CONTEXTMENU || message == WM_MOUSEWHEEL) {
      seen.push_back({message, wparam, lparam});
    }
    if (message == WM_WINDOWPOSCHANGED) places.push_back(*reinterpret_cast<WINDOWPOS*>(lparam));
    if (message == WM_KEYDOWN) {
      caps = GetKeyState(VK_CAPITAL);
      num = GetKeyState(VK_NUMLOCK);
    }
    if (message == WM_CONTEXTMENU && own_context_menu) return 0;
    return CView::WindowProc(message, wparam, lparam);
  }
  // Returns copies, so a result stays valid after seen grows or is cleared.
  std::vector<Seen> Of(UINT message) const {
    std::vector<Seen> found;
    for (const Seen& s : seen) {
      if (s.message == message) found.push_back(s);
    }
    return found;
  }
};
IMPLEMENT_DYNCREATE(PointerView, CView)

class PointerFrame : public CFrameWnd {
  DECLARE_DYNCREATE(PointerFrame)

 public:
  std::vector<Seen> seen;
  std::vector<WINDOWPOS> places;
  // The frame's answer to WM_QUERYNEWPALETTE: TRUE says it realised a palette, FALSE that nothing
  // changed.
  BOOL realises = TRUE;
  // Packs the arguments back into the message's layout, flags low and delta high, so a test can
  // read them as sent: a delta of -240 is stored as 0xFF10 and read as a short is -240 again.
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point) {
    seen.push_back({WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(delta)), MAKELPARAM(point.x, point.y)});
    return TRUE;
  }
  // MAKELPARAM keeps 16 bits of each coordinate, so the point (-1, -1) of a keyboard request is
  // stored as 0xFFFFFFFF.
  afx_msg void OnContextMenu(CWnd* window, CPoint point) {
    seen.push_back({WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window->m_hWnd), MAKELPARAM(point.x, point.y)});
  }
  // The window is the one under the pointer, which may be a child. TRUE tells that child's default
  // handling that the cursor is set, so it does not set its own.
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hit, UINT message) {
    seen.push_back({WM_SETCURSOR, reinterpret_cast<WPARAM>(window->m_hWnd), MAKELPARAM(hit, message)});
    return TRUE;
  }
  afx_msg BOOL OnQueryNewPalette() {
    seen.push_back({WM_QUERYNEWPALETTE, 0, 0});
    return realises;
  }
  afx_msg void OnPaletteChanged(CWnd* focus) {
    seen.push_back({WM_PALETTECHANGED, reinterpret_cast<WPARAM>(focus->m_hWnd), 0});
  }
  afx_msg void OnWindowPosChanged(WINDOWPOS* place) { places.push_back(*place); }
  afx_msg void OnHelp() { seen.push_back({WM_COMMAND, ID_HELP, 0}); }
  // WM_HELP is noted before the base class handles it, because that handling leads on to the
  // ID_HELP command recorded by OnHelp. hItemHandle is the window that help is asked for.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_HELP) {
      const auto* info = reinterpret_cast<const HELPINFO*>(lparam);
      seen.push_back({WM_HELP, 0, reinterpret_cast<LPARAM>(info != nullptr ? info->hItemHandle : nullptr)});
    }
    return CFrameWnd::WindowProc(message, wparam, lparam);
  }
  std::vector<Seen> Of(UINT message) const {
    std::vector<Seen> found;
    for (const Seen& s : seen) {
      if (s.message == message) found.push_back(s);
    }
    return found;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(PointerFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(PointerFrame, CFrameWnd)
ON_WM_MOUSEWHEEL()
ON_WM_CONTEXTMENU()
ON_WM_SETCURSOR()
ON_WM_QUERYNEWPALETTE()
ON_WM_PALETTECHANGED()
ON_WM_WINDOWPOSCHANGED()
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

class PointerApp : public CWinApp {
 public:
  // The application keeps and deletes the template. A CCommandLineInfo nothing was parsed into
  // asks for a new file, so ProcessShellCommand creates the document, frame and view that the
  // fixture uses.
  BOOL InitInstance() override {
    AddDocTemplate(new CSingleDocTemplate(IDR_TEST_FRAME, RUNTIME_CLASS(PointerDoc), RUNTIME_CLASS(PointerFrame),
                                          RUNTIME_CLASS(PointerView)));
    CCommandLineInfo info;
    return ProcessShellCommand(info);
  }
};

// Hands the event straight to the window's handler and returns once it is processed, so the tests
// can check the recorded messages without running the event loop.
void Send(HWND window, wxEvent& event) { Zav::ui::WxWindowOf(window)->GetEventHandler()->ProcessEvent(event); }

// Gives a client point as mouse messages carry it: screen coordinates, x in the low word and y in
// the high. With the client area at (100, 150), the point (10, 12) becomes (110, 162), or
// 0x00A2006E. The SHORT casts keep negative coordinates within their 16 bits.
LPARAM ScreenPoint(HWND window, int x, int y) {
  POINT at{x, y};
  ::ClientToScreen(window, &at);
  return MAKELPARAM(static_cast<SHORT>(at.x), static_cast<SHORT>(at.y));
}

class PointerMessages : public zav_test::WxFrameTest<PointerApp, PointerFrame> {
 protected:
  void SetUp() override {
    WxFrameTest::SetUp();
    if (Stopped()) return;
    // The active view is the one the template made; the cast gives null if it is of another class,
    // which the next line catches.
    view_ = dynamic_cast<PointerView*>(frame_->GetActiveView());
    ASSERT_NE(nullptr, view_);
    frame_->ShowWindow(SW_SHOWNORMAL);
    // Waits for the first paint, so each test starts with a window already laid out and drawn. The
    // paint order test reads the messages recorded up to here.
    RunUntil([this] { return !view_->Of(WM_PAINT).empty(); });
  }
  PointerView* view_ = nullptr;
};

TEST_F(PointerMessages, WheelGoesUpToTheParentWithItsDeltaAndScreenPoint) {
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  wheel.SetPosition(wxPoint(10, 12));
  // Two notches towards the user, at 120 a notch. The message must carry the whole -240, not one
  // notch or a count of notches.
  wheel.m_wheelRotation = -240;
  wheel.m_wheelDelta = 120;
  wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
  wheel.m_controlDown = true;
  Send(view_->m_hWnd, wheel);
  ASSERT_EQ(1u, view_->Of(WM_MOUSEWHEEL).size());
  const std::vector<Seen> at_frame = frame_->Of(WM_MOUSEWHEEL);
  ASSERT_EQ(1u, at_frame.size()) << "the view left it, so its parent got it";
  EXPECT_EQ(-240, static_cast<short>(HIWORD(at_frame[0].wparam)));
  EXPECT_EQ(MK_CONTROL, LOWORD(at_frame[0].wparam));
  EXPECT_EQ(ScreenPoint(view_->m_hWnd, 10, 12), at_frame[0].lparam);
}

TEST_F(PointerMessages, RightButtonAndMenuKeyAskForTheContextMenu) {
  wxMouseEvent up(wxEVT_RIGHT_UP);
  up.SetPosition(wxPoint(5, 6));
  Send(view_->m_hWnd, up);
  std::vector<Seen> asked = view_->Of(WM_CONTEXTMENU);
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(reinterpret_cast<WPARAM>(view_->m_hWnd), asked[0].wparam);
  EXPECT_EQ(ScreenPoint(view_->m_hWnd, 5, 6), asked[0].lparam);
  EXPECT_TRUE(frame_->Of(WM_CONTEXTMENU).empty()) << "the view took it";

  // Left to the default, it goes up to the frame, naming the view.
  view_->own_context_menu = false;
  // The menu key asks on its release, as the right button does, so a key-up event is sent.
  wxKeyEvent key(wxEVT_KEY_UP);
  key.m_keyCode = WXK_WINDOWS_MENU;
  Send(view_->m_hWnd, key);
  asked = frame_->Of(WM_CONTEXTMENU);
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(reinterpret_cast<WPARAM>(view_->m_hWnd), asked[0].wparam);
  // MAKELPARAM yields an unsigned 32-bit value, so in a wider LPARAM the stored point is
  // 4294967295. Narrowing it to int first turns it back into -1.
  EXPECT_EQ(static_cast<LPARAM>(-1), static_cast<LPARAM>(static_cast<int>(asked[0].lparam))) << "from the keyboard";
}

// F1 that no window takes asks for help on the window with the keyboard: the
// request goes up to the frame, which answers it with its help command.
// With Shift or Ctrl it is no help request.
TEST_F(PointerMessages, F1LeftByTheViewBecomesTheFramesHelpCommand) {
  // A Shift or Ctrl left down by an earlier test would keep F1 from being a help request.
  Zav::platform::ResetKeyState();
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = WXK_F1;
  Send(view_->m_hWnd, key);
  const std::vector<Seen> asked = frame_->Of(WM_HELP);
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(reinterpret_cast<LPARAM>(view_->m_hWnd), asked[0].lparam) << "help on the view";
  EXPECT_EQ(1u, frame_->Of(WM_COMMAND).size());

  wxKeyEvent shifted(wxEVT_KEY_DOWN);
  shifted.m_keyCode = WXK_F1;
  shifted.m_shiftDown = true;
  // Shift is set both in the event and in the key state table, so the press counts as shifted
  // whichever of the two is consulted.
  Zav::platform::SetKeyState(VK_SHIFT, true);
  Send(view_->m_hWnd, shifted);
  Zav::platform::ResetKeyState();
  // The lists were not cleared, so the single entries are still those of the plain F1; a second
  // one would come from the shifted press.
  EXPECT_EQ(1u, frame_->Of(WM_HELP).size());
  EXPECT_EQ(1u, frame_->Of(WM_COMMAND).size());
}

TEST_F(PointerMessages, HitTestAndCursorComeBeforeMouseMessages) {
  // Without this the messages from showing the window would stand at positions 0 and 1, where the
  // hit test and the cursor message are expected.
  view_->seen.clear();
  wxMouseEvent move(wxEVT_MOTION);
  move.SetPosition(wxPoint(7, 8));
  Send(view_->m_hWnd, move);
  ASSERT_GE(view_->seen.size(), 2u);
  EXPECT_EQ(static_cast<UINT>(WM_NCHITTEST), view_->seen[0].message);
  EXPECT_EQ(ScreenPoint(view_->m_hWnd, 7, 8), view_->seen[0].lparam);
  EXPECT_EQ(static_cast<UINT>(WM_SETCURSOR), view_->seen[1].message);
  const std::vector<Seen> cursor = frame_->Of(WM_SETCURSOR);
  ASSERT_EQ(1u, cursor.size()) << "the parent sets the cursor first";
  EXPECT_EQ(reinterpret_cast<WPARAM>(view_->m_hWnd), cursor[0].wparam);
  // The low word is the hit test's result and the high word the mouse message about to follow.
  EXPECT_EQ(MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), cursor[0].lparam);
  // A hit test outside the window finds nothing, above a frame's client its menu bar.
  EXPECT_EQ(HTNOWHERE, view_->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(static_cast<SHORT>(-5000), 0)));
  RECT outer{};
  frame_->GetWindowRect(&outer);
  // The point is 5 right of and 2 below the corner of the frame's outer rectangle, which puts it
  // over the menu bar instead of the client area.
  EXPECT_EQ(HTMENU, frame_->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(outer.left + 5, outer.top + 2)));

  // While the view holds the capture it only gets the mouse.
  view_->SetCapture();
  // Cleared after the capture is taken, so the empty lists below speak only of the move sent next.
  view_->seen.clear();
  Send(view_->m_hWnd, move);
  EXPECT_TRUE(view_->Of(WM_NCHITTEST).empty());
  EXPECT_TRUE(view_->Of(WM_SETCURSOR).empty());
  ::ReleaseCapture();
}

TEST_F(PointerMessages, FrameIsPaintedBeforeTheClientAfterEachSizeChange) {
  std::vector<Seen> painted = view_->seen;
  // Gives the position of the first such message, or -1. It reads painted by reference, so
  // refilling painted below lets it serve the second round too. A missing WM_NCPAINT would give -1
  // and pass the less-than check, which is why each check is preceded by one for at least 0.
  auto first_of = [&](UINT message) {
    for (std::size_t i = 0; i < painted.size(); ++i) {
      if (painted[i].message == message) return static_cast<int>(i);
    }
    return -1;
  };
  ASSERT_GE(first_of(WM_NCPAINT), 0);
  EXPECT_LT(first_of(WM_NCPAINT), first_of(WM_PAINT));
  view_->seen.clear();
  view_->Invalidate();
  ASSERT_TRUE(RunUntil([this] { return !view_->Of(WM_PAINT).empty(); }));
  EXPECT_TRUE(view_->Of(WM_NCPAINT).empty()) << "the same size: the client only";
  view_->seen.clear();
  // A new size, 640 x 420; SWP_NOMOVE makes the zeros for the position count for nothing.
  frame_->SetWindowPos(nullptr, 0, 0, 640, 420, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(RunUntil([this] { return !view_->Of(WM_PAINT).empty(); }));
  painted = view_->seen;
  ASSERT_GE(first_of(WM_NCPAINT), 0);
  EXPECT_LT(first_of(WM_NCPAINT), first_of(WM_PAINT));
}

TEST_F(PointerMessages, WindowPosChangedForEveryMoveSizeAndShow) {
  // The condition never holds, so this just runs the event loop for 200 ms and lets late moves and
  // sizes from showing the window arrive before the lists are cleared.
  RunUntil([] { return false; }, 200);
  frame_->places.clear();
  view_->places.clear();
  // The window manager resizes the frame (Xvfb has none: the toolkit is asked directly).
  Zav::ui::WxWindowOf(frame_->m_hWnd)->SetSize(30, 40, 700, 500);
  ASSERT_TRUE(RunUntil([this] { return !frame_->places.empty(); }));
  // The last entry is taken, since laying out may report more than one change on the way to the
  // final size.
  const WINDOWPOS& place = frame_->places.back();
  EXPECT_EQ(700, place.cx);
  EXPECT_EQ(500, place.cy);
  EXPECT_FALSE(place.flags & SWP_NOSIZE);
  EXPECT_FALSE(view_->places.empty()) << "the view laid out again is told too";

  // SetWindowPos tells once, with the caller's flags.
  frame_->places.clear();
  frame_->SetWindowPos(nullptr, 60, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Gives the toolkit's own event for this move time to arrive; if it were reported as well, the
  // count below would be two.
  RunUntil([] { return false; }, 200);
  ASSERT_EQ(1u, frame_->places.size());
  EXPECT_EQ(60, frame_->places[0].x);

  // Hiding and showing a child.
  view_->places.clear();
  view_->ShowWindow(SW_HIDE);
  view_->ShowWindow(SW_SHOW);
  // No event loop runs between the calls and this check, so each ShowWindow must have told the
  // view before returning, and exactly once.
  ASSERT_EQ(2u, view_->places.size());
  EXPECT_TRUE(view_->places[0].flags & SWP_HIDEWINDOW);
  EXPECT_TRUE(view_->places[1].flags & SWP_SHOWWINDOW);
}

TEST_F(PointerMessages, ActivationOffersThePaletteAndAChangeReachesTopLevelWindows) {
  // The frame may already have been activated for real when it was shown;
  // only the activation sent here is counted.
  RunUntil([] { return false; }, 100);
  frame_->seen.clear();
  wxWindow* native = Zav::ui::WxWindowOf(frame_->m_hWnd);
  wxActivateEvent activate(wxEVT_ACTIVATE, true, native->GetId());
  // The event is made by hand, so the window it concerns has to be filled in, as the toolkit does
  // for a real one.
  activate.SetEventObject(native);
  Send(frame_->m_hWnd, activate);
  ASSERT_EQ(1u, frame_->Of(WM_QUERYNEWPALETTE).size());
  const std::vector<Seen> changed = frame_->Of(WM_PALETTECHANGED);
  ASSERT_EQ(1u, changed.size()) << "it realised a palette";
  // WM_PALETTECHANGED names the window that caused the change, here the frame itself.
  EXPECT_EQ(reinterpret_cast<WPARAM>(frame_->m_hWnd), changed[0].wparam);

  frame_->seen.clear();
  frame_->realises = FALSE;
  Send(frame_->m_hWnd, activate);
  EXPECT_EQ(1u, frame_->Of(WM_QUERYNEWPALETTE).size());
  EXPECT_TRUE(frame_->Of(WM_PALETTECHANGED).empty()) << "nothing realised, nothing changed";
}

TEST_F(PointerMessages, LockKeysToggleStateFollowsTheServer) {
  Display* display = wxGetX11Display();
  ASSERT_NE(nullptr, display);
  // Which modifier bit Num Lock uses depends on the keyboard map. The mask is 0 when no key has
  // it; then it cannot be switched on, and the check for it is left out.
  const unsigned num_mask = XkbKeysymToModifiers(display, XK_Num_Lock);
  // The letter does not matter: its WM_KEYDOWN makes the view read both lock states, and the event
  // itself says nothing of them.
  auto press = [this] {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'A';
    Send(view_->m_hWnd, key);
  };
  // The third argument says which locks to touch, the fourth what they become: the same mask in
  // both switches them on, and 0 in the call further down switches them off.
  XkbLockModifiers(display, XkbUseCoreKbd, LockMask | num_mask, LockMask | num_mask);
  // Waits until the server has carried out the request; otherwise the key press could still read
  // the old lock state.
  XSync(display, False);
  press();
  EXPECT_EQ(1, view_->caps & 1) << "Caps Lock on";
  if (num_mask != 0) {
    EXPECT_EQ(1, view_->num & 1) << "Num Lock on";
  }
  EXPECT_GE(view_->caps, 0) << "toggled, not held down";
  // Tests the way back and also leaves the server's locks off for the tests that follow.
  XkbLockModifiers(display, XkbUseCoreKbd, LockMask | num_mask, 0);
  XSync(display, False);
  press();
  EXPECT_EQ(0, view_->caps & 1);
  EXPECT_EQ(0, view_->num & 1);
}

}  // namespace

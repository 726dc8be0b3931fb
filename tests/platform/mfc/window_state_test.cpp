// Window state kept for every window, with or without a window system: the
// top-most rule of SetWindowPos, layered attributes that need their style,
// visibility and text of headless windows, and creation refused headless.
#include <gtest/gtest.h>

#include "platform/mfc/window_system.h"
#include "platform/mfc/wnd.h"

namespace {

// Holds one headless window for the length of a test. The member initializer makes the handle
// before the constructor body registers a handler that answers 0 to every message. Tests keep it
// as a local and do not copy it, since the destructor of a copy would destroy the same handle
// again.
struct Headless {
  HWND handle = Zav::platform::new_headless_window_handle();
  Headless() {
    Zav::platform::register_window_handler(handle, [](UINT, WPARAM, LPARAM) { return LRESULT{0}; });
  }
  ~Headless() { DestroyWindow(handle); }
};

}  // namespace

TEST(WindowState, TopMostFollowsTheInsertAfterHandle) {
  Headless w;
  // SWP_NOMOVE and SWP_NOSIZE switch off the four zeros, so the insert-after handle is what acts
  // here.
  ASSERT_TRUE(SetWindowPos(w.handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_TRUE(GetWindowLongA(w.handle, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // HWND_BOTTOM takes the top-most style away too, not just HWND_NOTOPMOST.
  ASSERT_TRUE(SetWindowPos(w.handle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_FALSE(GetWindowLongA(w.handle, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetWindowPos(w.handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(w.handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(GetWindowLongA(w.handle, GWL_EXSTYLE) & WS_EX_TOPMOST) << "SWP_NOZORDER leaves it";
  SetWindowPos(w.handle, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(GetWindowLongA(w.handle, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST(WindowState, LayeredAttributesNeedTheStyleAndAreKept) {
  Headless w;
  // The window has no WS_EX_LAYERED yet. The style must be set before the attributes, as the
  // successful call below does.
  EXPECT_FALSE(SetLayeredWindowAttributes(w.handle, 0, 128, LWA_ALPHA));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  SetWindowLongA(w.handle, GWL_EXSTYLE, static_cast<LONG>(WS_EX_LAYERED));
  ASSERT_TRUE(SetLayeredWindowAttributes(w.handle, RGB(255, 0, 255), 128, LWA_ALPHA | LWA_COLORKEY));
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(w.handle, &key, &alpha, &flags));
  EXPECT_EQ(RGB(255, 0, 255), key);
  EXPECT_EQ(128, alpha);
  EXPECT_EQ(LWA_ALPHA | LWA_COLORKEY, flags);
  SetWindowLongA(w.handle, GWL_EXSTYLE, 0);
  EXPECT_FALSE(GetLayeredWindowAttributes(w.handle, &key, &alpha, &flags)) << "clearing the style ends it";
}

TEST(WindowState, HeadlessWindowsKeepVisibilityAndText) {
  Headless w;
  EXPECT_FALSE(IsWindowVisible(w.handle));
  // ShowWindow returns whether the window was visible before, not success: FALSE for the first
  // show, TRUE when it is hidden again.
  EXPECT_FALSE(ShowWindow(w.handle, SW_SHOWNORMAL));
  EXPECT_TRUE(IsWindowVisible(w.handle));
  EXPECT_TRUE(ShowWindow(w.handle, SW_HIDE));
  ASSERT_TRUE(SetWindowTextA(w.handle, "Survey"));
  char text[16] = {};
  // The result counts the characters without the terminator, 6 for "Survey", while the size passed
  // in includes it.
  EXPECT_EQ(6, GetWindowTextA(w.handle, text, sizeof text));
  EXPECT_STREQ("Survey", text);
  RECT rect{};
  EXPECT_FALSE(GetClientRect(w.handle, &rect)) << "no window system, no geometry";
  CWnd window;
  EXPECT_FALSE(window.CreateEx(0, "AfxWnd", "x", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED), GetLastError());
  // The handle is destroyed by hand here, so a copy is kept to show that later calls on it fail
  // with ERROR_INVALID_WINDOW_HANDLE.
  const HWND stale = w.handle;
  DestroyWindow(stale);
  EXPECT_FALSE(ShowWindow(stale, SW_SHOW));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
  // A fresh, registered handle goes into w so that its destructor has a living window to destroy
  // instead of the stale one.
  w.handle = Zav::platform::new_headless_window_handle();
  Zav::platform::register_window_handler(w.handle, [](UINT, WPARAM, LPARAM) { return LRESULT{0}; });
}

TEST(WindowState, PlacementNeedsItsLength) {
  Headless w;
  WINDOWPLACEMENT placement{};
  // The structure takes 44 bytes: three fields of 4, two points of 8 and a rectangle of 16. A
  // length of 40 is therefore refused, for reading and for setting.
  placement.length = 40;
  EXPECT_FALSE(GetWindowPlacement(w.handle, &placement));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_FALSE(SetWindowPlacement(w.handle, &placement));
}

TEST(WindowState, ClassesKeepTheirStyle) {
  EXPECT_TRUE(ClassStyleOf("AfxFrameOrView") & CS_DBLCLKS);
  EXPECT_EQ(0u, ClassStyleOf("AfxWnd"));
  WNDCLASSA plot{};
  plot.style = CS_DBLCLKS;
  plot.lpszClassName = "DepthPlot";
  ASSERT_TRUE(AfxRegisterClass(&plot));
  EXPECT_EQ(static_cast<UINT>(CS_DBLCLKS), ClassStyleOf("depthplot")) << "names compare without case";
  // An unknown name gives 0, as does the known class "AfxWnd" without styles, so 0 does not tell
  // the two apart.
  EXPECT_EQ(0u, ClassStyleOf("Unknown"));
  plot.lpszClassName = "";
  EXPECT_FALSE(RegisterClassA(&plot));
}

TEST(WindowState, ScrollRangesAreKeptAndPositionsClamped) {
  Headless w;
  ASSERT_TRUE(SetScrollRange(w.handle, SB_VERT, 0, 100, FALSE));
  // The mask SIF_PAGE means that just the page of 20 is taken. The zeros for minimum and maximum
  // are ignored, and the range stays 0 to 100, as read back below.
  SCROLLINFO page{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 20, 0, 0};
  SetScrollInfo(w.handle, SB_VERT, &page, FALSE);
  // SetScrollPos returns the position before the call, here 0. The highest position is maximum -
  // page + 1 = 100 - 20 + 1 = 81, so 500 is stored as 81; below the range, -3 becomes 0.
  EXPECT_EQ(0, SetScrollPos(w.handle, SB_VERT, 500, FALSE));
  EXPECT_EQ(81, GetScrollPos(w.handle, SB_VERT)) << "clamped to the range less the page";
  SetScrollPos(w.handle, SB_VERT, -3, FALSE);
  EXPECT_EQ(0, GetScrollPos(w.handle, SB_VERT));
  int low = -1;
  int high = -1;
  ASSERT_TRUE(GetScrollRange(w.handle, SB_VERT, &low, &high));
  EXPECT_EQ(0, low);
  EXPECT_EQ(100, high);
  EXPECT_EQ(0, GetScrollPos(w.handle, SB_HORZ)) << "the bars are apart";
  EXPECT_FALSE(SetScrollRange(w.handle, 7, 0, 1, FALSE));
}

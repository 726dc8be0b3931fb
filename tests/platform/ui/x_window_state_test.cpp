// The tests' X read-backs ask about windows that are often other clients'
// (the window manager's frames, a box closing meanwhile), which may be gone
// by the time the question reaches the server: about a gone window each
// answers "no", and no X error reaches the toolkit's handler (which fails
// the test with its warning).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "platform/ui/toolkit.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/platform/ui/x_window_state.h"

namespace {

// A top-level window another client made and destroyed; 0 without a server.
unsigned long GoneWindow() {
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) return 0;
  const Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  XSync(other, False);
  XDestroyWindow(other, window);
  XCloseDisplay(other);
  return window;
}

TEST(XWindowStateTest, AWindowAnotherClientDestroyedAnswersNo) {
  ZAV_REQUIRE_WX();
  const unsigned long gone = GoneWindow();
  ASSERT_NE(0u, gone);
  EXPECT_FALSE(zav_test::ReadXWindowState(gone).has_value());
  EXPECT_EQ(0u, zav_test::TransientFor(gone));
  EXPECT_EQ("", zav_test::WindowTitle(gone));
  EXPECT_FALSE(zav_test::HasAtom(gone, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"));
  EXPECT_FALSE(zav_test::KeysGoTo(gone));
  EXPECT_FALSE(zav_test::StackedAbove(gone, gone));
  EXPECT_FALSE(zav_test::DestroyXWindowElsewhere(gone)) << "the server refused: the window is gone";
  // Whatever error a question caused has reached its handler by now.
  Zav::ui::SyncWithServer();
}

}  // namespace

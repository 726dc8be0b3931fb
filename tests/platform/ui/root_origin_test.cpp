// Where a child window's client lies on the screen, as a paint asks it
// (ClientToScreen, GetWindowRect): the same point the toolkit finds by
// asking the X server, after each move another client makes (under a window
// manager, of the manager's frame around the window), yet no request at all
// goes to the server for it. Run without a window manager and under one.
#include <gtest/gtest.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>

#include <sstream>
#include <string>

#include "platform/mfc/wnd.h"
#include "platform/ui/toolkit_calls.h"
#include "platform/ui/wx_window_system.h"
#include "platform/ui/x_root_origin.h"
#include "tests/platform/ui/wx_frame_fixture.h"
#include "tests/platform/ui/x_window_state.h"
#include "tools/time_scale.h"

namespace {

unsigned long XWindowOf(wxWindow& window) {
  const Zav::ui::ToolkitCalls& gtk = Zav::ui::Toolkit();
  void* gdk_window = gtk.widget_window(window.GetHandle());
  return gdk_window != nullptr ? gtk.xid(gdk_window) : 0;
}

std::string Text(const POINT& point) {
  std::ostringstream text;
  text << "(" << point.x << "," << point.y << ")";
  return text.str();
}

using KeptRootOrigin = zav_test::WxLoopTest;

TEST_F(KeptRootOrigin, AChildsScreenPlaceFollowsEveryMoveWithNoRequestToTheServer) {
  if (Stopped()) return;
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, "AfxWnd", "kept origin", WS_OVERLAPPED | WS_CAPTION, 100, 100, 300, 200, nullptr,
                             nullptr));
  CWnd child;
  ASSERT_TRUE(child.Create("AfxWnd", nullptr, WS_CHILD | WS_VISIBLE, CRect(17, 23, 117, 83), &owner, 7));
  owner.ShowWindow(SW_SHOW);
  wxWindow* top = Zav::ui::WxWindowOf(owner.m_hWnd);
  wxWindow* inner = Zav::ui::WxWindowOf(child.m_hWnd);
  ASSERT_NE(nullptr, top);
  ASSERT_NE(nullptr, inner);
  const unsigned long x_owner = XWindowOf(*top);
  const bool managed = zav_test::WindowManagerRuns();
  ASSERT_TRUE(zav_test::RunUntil(
      [&] { return zav_test::WindowViewable(x_owner) && (!managed || zav_test::InsideAFrame(x_owner)); },
      static_cast<int>(Zav::tools::ScaledMs(5000))))
      << "the window never came on screen";
  auto* display = static_cast<Display*>(wxGetX11Display());
  ASSERT_NE(nullptr, display);

  // The toolkit's own answer asks the server: the truth to compare with.
  const auto truth = [&] {
    const wxPoint at = inner->ClientToScreen(wxPoint(0, 0));
    return POINT{at.x, at.y};
  };
  const auto kept = [&] {
    POINT at{0, 0};
    ::ClientToScreen(child.m_hWnd, &at);
    return at;
  };
  const struct {
    int x;
    int y;
  } places[] = {{260, 180}, {40, 300}, {333, 77}};
  for (const auto& place : places) {
    SCOPED_TRACE(testing::Message() << "moved to " << place.x << "," << place.y);
    const std::optional<zav_test::RootRect> before = zav_test::RectOnRoot(x_owner);
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(zav_test::MoveResizeElsewhere(x_owner, place.x, place.y, before->width, before->height));
    // The move is seen once its events have come in; until then the kept
    // place is the one before.
    EXPECT_TRUE(zav_test::RunUntil(
        [&] {
          const POINT now = truth();
          const POINT seen = kept();
          return now.x == seen.x && now.y == seen.y && !(now.x == before->x && now.y == before->y);
        },
        static_cast<int>(Zav::tools::ScaledMs(5000))))
        << "kept " << Text(kept()) << ", the server says " << Text(truth());

    // Asked as a paint asks it, many times: nothing goes to the server.
    const unsigned long reads = Zav::ui::RootOriginReads();
    const unsigned long next = NextRequest(display);
    for (int i = 0; i < 100; ++i) {
      POINT origin{0, 0};
      ::ClientToScreen(child.m_hWnd, &origin);
      RECT rect{};
      ::GetWindowRect(child.m_hWnd, &rect);
      EXPECT_EQ(origin.x, rect.left);
      EXPECT_EQ(origin.y, rect.top);
    }
    EXPECT_EQ(next, NextRequest(display)) << "requests went to the X server";
    EXPECT_EQ(reads, Zav::ui::RootOriginReads()) << "the window tree was read again";
  }
  child.DestroyWindow();
  owner.DestroyWindow();
}

}  // namespace

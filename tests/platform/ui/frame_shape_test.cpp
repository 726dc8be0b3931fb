// Setting a frame's shape when the X server refuses it (its window destroyed
// by another client): the call fails, the error is told once, and the
// program goes on; the toolkit's own X error handler would end it.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/ui/frame_surface.h"
#include "platform/ui/toolkit.h"
#include "platform/win32/object_notices.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/platform/ui/x_window_state.h"

namespace {

// In the child: 0 when both shapes failed, one line was told and the
// program is still running after the server has answered every request.
int ShapeAGoneWindow() {
  std::vector<std::string> told;
  Zav::platform::SetObjectNoticeSink([&](const std::string& line) { told.push_back(line); });
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Shaped");
  frame->Show();
  Zav::ui::RunToolkitUntil([](void* shown) { return static_cast<wxFrame*>(shown)->IsShownOnScreen(); }, frame, 5000);
  const unsigned long window = Zav::ui::FrameXWindow(*frame);
  Zav::ui::SyncWithServer();  // nothing of the toolkit's left to reach the window after it is gone
  if (window == 0 || !zav_test::DestroyXWindowElsewhere(window)) return 3;
  const cairo_rectangle_int_t part{0, 0, 20, 20};
  cairo_region_t* shape = cairo_region_create_rectangle(&part);
  const bool shaped = Zav::ui::SetFrameShape(*frame, shape);
  const bool cleared = Zav::ui::SetFrameShape(*frame, nullptr);
  cairo_region_destroy(shape);
  // Any error not trapped reaches the toolkit's handler here, which ends the
  // program. The child ends before the toolkit touches the gone window itself.
  Zav::ui::SyncWithServer();
  if (shaped || cleared) return 4;
  return told.size() == 1 ? 0 : 5;
}

TEST(FrameShapeDeathTest, AnXErrorWhileShapingFailsTheCallAndIsToldOnce) {
  ZAV_REQUIRE_WX();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(_exit(ShapeAGoneWindow()), ::testing::ExitedWithCode(0), "");
}

}  // namespace

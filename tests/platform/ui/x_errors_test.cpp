// X errors never end the program: a trap takes the errors of its own
// connection for the code that asked, and the process's handler tells an
// error no trap takes once per kind and returns. Each case talks to the X
// server on a connection of its own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/x_errors.h"
#include "tests/platform/ui/wx_session.h"

namespace {

// A connection of the test's own; closed at the end.
struct Connection {
  Display* display = XOpenDisplay(nullptr);
  ~Connection() {
    if (display != nullptr) XCloseDisplay(display);
  }
  // A window this connection made and destroyed: every request on it fails.
  Window GoneWindow() const {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, window);
    return window;
  }
};

TEST(XErrors, ATrapTakesTheErrorsOfItsConnectionForTheCodeThatAsked) {
  ZAV_REQUIRE_WX();
  const Connection x;
  ASSERT_NE(nullptr, x.display);
  Zav::ui::XErrorTrap trap(x.display);
  const Window gone = x.GoneWindow();
  XMapWindow(x.display, gone);
  const std::string error = trap.TakeError();
  EXPECT_NE(std::string::npos, error.find("BadWindow")) << error;
  EXPECT_NE(std::string::npos, error.find("X_MapWindow")) << error;
  EXPECT_EQ("", trap.TakeError()) << "taken once";
  XMapWindow(x.display, DefaultRootWindow(x.display));  // a request the server grants
  EXPECT_EQ("", trap.TakeError());
  EXPECT_FALSE(trap.ConnectionLost());
}

TEST(XErrors, AnErrorNoTrapTakesIsToldOncePerKindAndTheProgramGoesOn) {
  ZAV_REQUIRE_WX();
  std::vector<std::string> told;
  Zav::ui::InstallXErrorHandlers([&told](const std::string& line) { told.push_back(line); });
  {
    const Connection x;
    ASSERT_NE(nullptr, x.display);
    const Window gone = x.GoneWindow();
    XMapWindow(x.display, gone);
    XMapWindow(x.display, gone);      // the same kind again: not told again
    XUnmapWindow(x.display, gone);    // another request: another kind
    XSync(x.display, False);          // every answer handled; the program is still here
  }
  Zav::ui::RemoveXErrorHandlers();
  const auto count = [&told](const char* request) {
    return std::count_if(told.begin(), told.end(), [request](const std::string& line) {
      return line.find("BadWindow") != std::string::npos && line.find(request) != std::string::npos;
    });
  };
  EXPECT_EQ(1, count("X_MapWindow")) << ::testing::PrintToString(told);
  EXPECT_EQ(1, count("X_UnmapWindow")) << ::testing::PrintToString(told);
}

}  // namespace

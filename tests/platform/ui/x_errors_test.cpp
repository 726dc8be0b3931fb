// X errors never end the program: a trap takes the errors of its own
// connection for the code that asked, and the process's handler hands an
// error no trap takes to its writer and returns. Each case talks to the X
// server on a connection of its own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/x_errors.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/platform/ui/x_error_connection.h"

namespace {

using zav_test::XErrorConnection;

TEST(XErrors, ATrapTakesTheErrorsOfItsConnectionForTheCodeThatAsked) {
  ZAV_REQUIRE_WX();
  const XErrorConnection x;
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

// The process's handlers handing lines to `told` while it lives.
class ToldXErrors {
 public:
  ToldXErrors() {
    Zav::ui::InstallXErrorHandlers([this](const std::string& line) { told.push_back(line); });
  }
  ~ToldXErrors() { Zav::ui::RemoveXErrorHandlers(); }
  ToldXErrors(const ToldXErrors&) = delete;
  ToldXErrors& operator=(const ToldXErrors&) = delete;

  std::vector<std::string> told;
};

// Every error reaches the writer, which limits the kinds it writes by the
// line: one text for every error of a kind.
TEST(XErrors, AnErrorNoTrapTakesReachesTheWriterAsItsKindsLineAndTheProgramGoesOn) {
  ZAV_REQUIRE_WX();
  ToldXErrors errors;
  {
    const XErrorConnection x;
    ASSERT_NE(nullptr, x.display);
    const Window gone = x.GoneWindow();
    XMapWindow(x.display, gone);
    XMapWindow(x.display, x.GoneWindow());  // the same kind on another window
    XUnmapWindow(x.display, gone);          // another request: another kind
    XSync(x.display, False);                // every answer handled; the program is still here
  }
  ASSERT_EQ(3u, errors.told.size()) << ::testing::PrintToString(errors.told);
  EXPECT_EQ(errors.told[0], errors.told[1]) << "one kind, one text";
  for (const std::string& line : errors.told) {
    EXPECT_EQ(0u, line.rfind("X error BadWindow", 0)) << line;
  }
  EXPECT_NE(std::string::npos, errors.told[0].find("X_MapWindow")) << errors.told[0];
  EXPECT_NE(std::string::npos, errors.told[2].find("X_UnmapWindow")) << errors.told[2];
}

// Traps of different code need not end in the reverse order they began:
// whichever ends first, the one still set takes its connection's errors,
// and once both have ended the errors reach the handler again.
TEST(XErrors, TrapsEndedInTheOrderTheyBeganLeaveTheOtherTakingItsErrors) {
  ZAV_REQUIRE_WX();
  const XErrorConnection first_x;
  const XErrorConnection second_x;
  ASSERT_NE(nullptr, first_x.display);
  ASSERT_NE(nullptr, second_x.display);
  ToldXErrors errors;
  auto first = std::make_unique<Zav::ui::XErrorTrap>(first_x.display);
  auto second = std::make_unique<Zav::ui::XErrorTrap>(second_x.display);
  first.reset();
  XMapWindow(second_x.display, second_x.GoneWindow());
  EXPECT_NE(std::string::npos, second->TakeError().find("BadWindow")) << "the trap still set lost its errors";
  second.reset();
  // A trap set and ended again walks the traps: none may be left behind.
  { const Zav::ui::XErrorTrap again(first_x.display); }
  XMapWindow(first_x.display, first_x.GoneWindow());
  XMapWindow(second_x.display, second_x.GoneWindow());
  XSync(first_x.display, False);
  XSync(second_x.display, False);
  EXPECT_EQ(2u, errors.told.size()) << ::testing::PrintToString(errors.told);
}

}  // namespace

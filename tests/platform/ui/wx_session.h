// What the windowed tests share: whether wxWidgets started, and what a case
// does when it did not: it fails under a wrapper that started the X server
// (the toolkit could not start on a server that answers), and skips, saying
// why, where no server was given.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/toolkit.h"
#include "tests/support/started_x_server.h"

namespace zav_test {

// True when the test main started wxWidgets on an X display.
bool& WxStarted();

}  // namespace zav_test

// In a fixture's SetUp or a case's body: returns from it unless the toolkit
// started.
#define ZAV_REQUIRE_WX()                                                                         \
  do {                                                                                           \
    if (!zav_test::WxStarted()) {                                                                \
      if (zav_test::UnderAStartedXServer()) {                                                    \
        FAIL() << "the toolkit did not start on the X server this pass started: "                \
               << Zav::ui::WhyTheToolkitDidNotStart();                                           \
      }                                                                                          \
      GTEST_SKIP() << "no X server: " << Zav::ui::WhyTheToolkitDidNotStart()                     \
                   << " (run under tests/support/with_x_server)";                                \
    }                                                                                            \
  } while (false)

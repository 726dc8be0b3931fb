// What the windowed tests share: whether wxWidgets started, and a skip when not.
#pragma once

#include <gtest/gtest.h>

namespace zav_test {

// True when the test main started wxWidgets on an X display.
bool& WxStarted();

}  // namespace zav_test

#define ZAV_REQUIRE_WX()                                                              \
  do {                                                                                \
    if (!zav_test::WxStarted()) GTEST_SKIP() << "no X server (run under xvfb-run)";   \
  } while (false)

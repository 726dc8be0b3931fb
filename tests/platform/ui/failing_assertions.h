// The windowed test programs' answer to a failed toolkit assertion: the
// running test fails with the assertion's place, condition and message, and
// the program goes on (no modal box, no trap).
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/assertion_handler.h"

namespace zav_test {

inline void FailTestsOnToolkitAssertions() {
  Zav::ui::InstallAssertionHandler(
      [](const Zav::ui::ToolkitAssertion& assertion) {
        ADD_FAILURE() << "toolkit assertion: " << Zav::ui::DescribeAssertion(assertion);
      },
      Zav::ui::AssertionRepeats::kEveryTime);
}

}  // namespace zav_test

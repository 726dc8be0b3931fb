// Whether the pass's wrapper started the X server this program runs on
// (tests/support/with_x_server, with_weston): it says so in
// ZAV_TEST_STARTED_DISPLAY once its server answers. Under such a wrapper a
// toolkit that does not start is a fault of the program, never a reason to
// skip.
#pragma once

#include <cstdlib>

namespace zav_test {

inline bool UnderAStartedXServer()
{
    const char* display = std::getenv("ZAV_TEST_STARTED_DISPLAY");
    return display != nullptr && *display != '\0';
}

}  // namespace zav_test

// How much longer than usual to wait on a slow or busy machine: the factor in
// the environment variable "ZAV_TEST_TIME_SCALE" (a number from 1 to 100; 1
// when unset or unreadable). The waits of the controller driver's test build
// (never the shipped driver's) and the tests' time-outs are multiplied by it,
// and the CTest time-outs as well (cmake/ZavTestTimeScale.cmake reads it the
// same way); scripts/test raises it on machines with few cores or busy with
// other work. Header-only, so that test programs use it without linking the
// tools.
#pragma once

#include <cstdlib>

#include "platform/win32/types.h"
#include "platform/win32/waits.h"

namespace Zav::tools {

inline double TimeScale()
{
    const char* text = std::getenv("ZAV_TEST_TIME_SCALE");
    if (text == nullptr || *text == '\0') {
        return 1.0;
    }
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (*end != '\0' || !(value >= 1.0 && value <= 100.0)) {
        return 1.0;
    }
    return value;
}

// `ms` times the time scale; INFINITE stays INFINITE.
inline DWORD ScaledMs(DWORD ms)
{
    if (ms == INFINITE) {
        return ms;
    }
    const double scaled = static_cast<double>(ms) * TimeScale();
    return scaled >= static_cast<double>(INFINITE - 1) ? INFINITE - 1 : static_cast<DWORD>(scaled);
}

} // namespace Zav::tools

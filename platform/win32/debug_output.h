// OutputDebugStringA: the debugger output of code written for Windows. Here it
// goes to a replaceable sink; by default it is quiet, and it is copied to the
// standard error stream only when ZAV_DEBUG_OUTPUT is set to a non-empty value.
#pragma once

#include "platform/win32/types.h"

#include <functional>

// Sends text (null is ignored) to the installed sink, or to the default one.
// The text is passed on as given; no line end is added. Safe from any thread;
// the sink is called without any lock held.
void OutputDebugStringA(LPCSTR text);

namespace Zav::platform {

// Receives each non-null text given to OutputDebugStringA.
using DebugOutputSink = std::function<void(const char* text)>;

// Installs sink for later calls and returns the sink it replaces (empty when
// the default was in place). An empty sink restores the default.
DebugOutputSink set_debug_output_sink(DebugOutputSink sink);

}  // namespace Zav::platform

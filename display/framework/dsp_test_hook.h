// A test program's hook into the display's own steps, so that a test makes a
// race with another process happen at a chosen point (a peer that cuts a
// segment just as the display reads it, a step of the display's end that is
// held) instead of waiting for the machine's timing to bring it. Only a test
// program installs one; a shipped program has none, and nothing it reads
// (no variable of the environment) installs one.
#pragma once

#include <functional>

namespace Zav::display {

// The points, each passed to the hook as its name.
// Before the controller link is made at the worker's start.
inline constexpr const char* kHookLinkOpen = "link open";
// After a command was announced, before its read; and after that read.
inline constexpr const char* kHookCommandRead = "command read";
inline constexpr const char* kHookCommandReadDone = "command read done";
// Each step of the display's end (DspEndBound::Step) is a point too, named
// after the step.

using DspTestHook = std::function<void(const char* point)>;

// Installs `hook` and returns the one it replaces (empty: none). Install
// before the worker starts and remove after it ended.
DspTestHook SetDspTestHook(DspTestHook hook);

// Runs the hook with `point` on the calling thread; nothing without one.
void RunDspTestHook(const char* point);

} // namespace Zav::display

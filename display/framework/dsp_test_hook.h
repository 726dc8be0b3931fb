// A test program's hook into the display's own steps, so that a test makes a
// race with another process happen at a chosen point (a peer that cuts a
// segment just as the display reads it, a step of the display's end that is
// held) instead of waiting for the machine's timing to bring it. The hook
// exists only in a test program's build: the library's RunDspTestHook is
// empty and weak, and only a test program links a definition of its own in
// its place (tests/display/marivane/window/program). A shipped program has
// none, and nothing it reads (no variable of the environment) gives it one.
#pragma once

namespace Zav::display {

// The points, each passed to the hook as its name.
// Before the controller link is made at the worker's start.
inline constexpr const char* kHookLinkOpen = "link open";
// After a command was announced, before its read; and after that read.
inline constexpr const char* kHookCommandRead = "command read";
inline constexpr const char* kHookCommandReadDone = "command read done";
// Each step of the display's end (DspEndBound::Step) is a point too, named
// after the step.

// Runs the test program's hook with `point` on the calling thread, from any
// thread of the display; nothing in a program that links no hook.
void RunDspTestHook(const char* point);

} // namespace Zav::display

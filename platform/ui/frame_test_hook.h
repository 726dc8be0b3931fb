// A test program's hook into a frame's placement, so that a test makes a
// window manager's answer come late, or not at all, at a chosen step instead
// of waiting for the machine's timing to bring it. The hook exists only in
// a test program's build: the library's RunFrameTestHook is empty and weak,
// and only a test program links a definition of its own in its place
// (tests/display/framework/window/frame_test_hooks.cpp). A shipped program
// has none, and nothing it reads gives it one.
#pragma once

#include "platform/win32/types.h"

namespace Zav::ui {

// The steps of a frame's placement a hook runs at.
enum class FrameHookPoint {
  // As the asked place's watch first sees the frame framed by a window
  // manager, before it judges the frame's place (as the server has it
  // after the hook).
  kFramed,
  // As the frame's corner is about to be asked again; the only point whose
  // step a hook may hold back (the request then never goes out).
  kCornerAsk,
  // As the outer rectangle the frame had before its decorations went is
  // about to be asked again, once the manager's frame went.
  kOuterAsk,
  // As the normal rectangle is about to be asked again after a restore
  // elsewhere (the frame un-maximised at another rectangle), before the
  // frame extents that come off the size asked are read.
  kNormalAsk,
};

enum class FrameHookAnswer {
  kNoHook,    // nothing ran: the step goes on as in a shipped program
  kGoOn,      // a hook ran and the step goes on, judged anew after it
  kHoldBack,  // a hook ran and the step never goes out (kCornerAsk only)
};

// Runs the test program's hook at `point` for top-level `frame`, on the UI
// thread. The hook may end the frame.
[[nodiscard]] FrameHookAnswer RunFrameTestHook(FrameHookPoint point, HWND frame);

}  // namespace Zav::ui

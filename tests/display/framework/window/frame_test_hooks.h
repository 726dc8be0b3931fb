// The frame placement's test hook (platform/ui/frame_test_hook.h) as the
// windowed tests and the framework test display program link it: one
// function per point, set and cleared by a case, process-wide, called on the
// UI thread. Empty: the step goes on as in a shipped program.
#pragma once

#include <functional>

#include "platform/win32/types.h"

namespace Zav::test {

// Called as a frame's corner is about to be asked again, to make a window
// manager's answer come late or not at all; the request goes out only when
// it gives true.
void SetCornerRequestHook(std::function<bool(HWND frame)> hook);
// Called as the outer rectangle a frame had before its decorations went is
// about to be asked again, once the manager's frame went.
void SetOuterAskHook(std::function<void(HWND frame)> hook);
// Called as the normal rectangle is about to be asked again after a restore
// elsewhere, before the frame extents that come off the size asked are read.
void SetNormalAskHook(std::function<void(HWND frame)> hook);
// Called as a frame's asked place's watch first sees it framed by a window
// manager, before it judges the frame's place.
void SetFramedHook(std::function<void(HWND frame)> hook);

}  // namespace Zav::test

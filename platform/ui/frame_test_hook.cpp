// A frame's placement hook as every shipped program has it: none. Weak, so
// that a test program's own definition takes its place when it is linked.
#include "platform/ui/frame_test_hook.h"

namespace Zav::ui {

[[gnu::weak]] FrameHookAnswer RunFrameTestHook(FrameHookPoint /*point*/, HWND /*frame*/) {
  return FrameHookAnswer::kNoHook;
}

}  // namespace Zav::ui

// The test programs' definition of the frame placement's hook, in place of
// the library's empty weak one. Linked as an object of each program (not
// from an archive), so that it is the definition the program has.
#include "tests/display/framework/window/frame_test_hooks.h"

#include <array>
#include <utility>

#include "platform/ui/frame_test_hook.h"

namespace Zav::test {
namespace {

using ui::FrameHookPoint;

// Each point's hook, by the point's value; true: the step goes on.
std::function<bool(HWND)>& Hook(FrameHookPoint point) {
  static std::array<std::function<bool(HWND)>, 4> hooks;
  return hooks.at(static_cast<std::size_t>(point));
}

void SetGoingOn(FrameHookPoint point, std::function<void(HWND)> hook) {
  if (!hook) {
    Hook(point) = {};
    return;
  }
  Hook(point) = [hook = std::move(hook)](HWND frame) {
    hook(frame);
    return true;
  };
}

}  // namespace

void SetCornerRequestHook(std::function<bool(HWND frame)> hook) { Hook(FrameHookPoint::kCornerAsk) = std::move(hook); }
void SetOuterAskHook(std::function<void(HWND frame)> hook) { SetGoingOn(FrameHookPoint::kOuterAsk, std::move(hook)); }
void SetNormalAskHook(std::function<void(HWND frame)> hook) { SetGoingOn(FrameHookPoint::kNormalAsk, std::move(hook)); }
void SetFramedHook(std::function<void(HWND frame)> hook) { SetGoingOn(FrameHookPoint::kFramed, std::move(hook)); }

}  // namespace Zav::test

namespace Zav::ui {

FrameHookAnswer RunFrameTestHook(FrameHookPoint point, HWND frame) {
  // A copy: the hook may clear or replace itself.
  const std::function<bool(HWND)> hook = test::Hook(point);
  if (!hook) return FrameHookAnswer::kNoHook;
  return hook(frame) ? FrameHookAnswer::kGoOn : FrameHookAnswer::kHoldBack;
}

}  // namespace Zav::ui

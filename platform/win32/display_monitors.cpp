// The monitor list behind a hook, and the two questions placement code asks
// of it.
#include "platform/win32/display_monitors.h"

#include <mutex>
#include <utility>

namespace Zav::platform {
namespace {

// Answers where the monitors are by asking the installed hook afresh on each call, or
// kHeadlessMonitor when none is set. The point and primary-screen questions both go through
// display_monitors, and the mutex guards only the hook variable.
std::mutex g_monitors_mutex;
DisplayMonitorsHook g_monitors_hook;

}  // namespace

std::vector<RECT> display_monitors() {
  DisplayMonitorsHook hook;
  {
    // The hook is copied here and called after the lock is released, so it may itself call
    // set_display_monitors_hook without deadlock.
    std::lock_guard lock(g_monitors_mutex);
    hook = g_monitors_hook;
  }
  return hook ? hook() : std::vector<RECT>{kHeadlessMonitor};
}

bool point_on_display_monitor(POINT point) {
  for (const RECT& monitor : display_monitors()) {
    if (point.x >= monitor.left && point.x < monitor.right && point.y >= monitor.top && point.y < monitor.bottom) {
      return true;
    }
  }
  return false;
}

RECT primary_display_monitor() {
  const std::vector<RECT> monitors = display_monitors();
  return monitors.empty() ? RECT{0, 0, 0, 0} : monitors.front();
}

DisplayMonitorsHook set_display_monitors_hook(DisplayMonitorsHook hook) {
  std::lock_guard lock(g_monitors_mutex);
  return std::exchange(g_monitors_hook, std::move(hook));
}

}  // namespace Zav::platform

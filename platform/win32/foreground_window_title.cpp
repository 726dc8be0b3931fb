// The foreground window's title behind a hook: empty while headless.
#include "platform/win32/foreground_window_title.h"

#include <mutex>
#include <utility>

namespace Zav::platform {
namespace {

std::mutex g_mutex;
ForegroundWindowTitleHook g_hook;

}  // namespace

std::string foreground_window_title() {
  ForegroundWindowTitleHook hook;
  {
    std::lock_guard lock(g_mutex);
    hook = g_hook;
  }
  return hook ? hook() : std::string();
}

ForegroundWindowTitleHook set_foreground_window_title_hook(ForegroundWindowTitleHook hook) {
  std::lock_guard lock(g_mutex);
  return std::exchange(g_hook, std::move(hook));
}

}  // namespace Zav::platform

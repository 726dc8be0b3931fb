// The foreground window's title behind a hook: empty while headless.
#include "platform/win32/foreground_window_title.h"

#include <mutex>
#include <utility>

namespace Zav::platform {
namespace {

std::mutex g_window_title_mutex;
ForegroundWindowTitleHook g_window_title_hook;

}  // namespace

std::string foreground_window_title() {
  ForegroundWindowTitleHook hook;
  {
    std::lock_guard lock(g_window_title_mutex);
    hook = g_window_title_hook;
  }
  return hook ? hook() : std::string();
}

ForegroundWindowTitleHook set_foreground_window_title_hook(ForegroundWindowTitleHook hook) {
  std::lock_guard lock(g_window_title_mutex);
  return std::exchange(g_window_title_hook, std::move(hook));
}

}  // namespace Zav::platform

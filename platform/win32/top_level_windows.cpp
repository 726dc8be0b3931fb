// The list of top-level windows behind a hook: empty while headless.
#include "platform/win32/top_level_windows.h"

#include <mutex>
#include <utility>

namespace Zav::platform {
namespace {

std::mutex g_top_level_mutex;
TopLevelWindowsHook g_top_level_hook;

}  // namespace

std::vector<TopLevelWindow> top_level_windows() {
  TopLevelWindowsHook hook;
  {
    std::lock_guard lock(g_top_level_mutex);
    hook = g_top_level_hook;
  }
  return hook ? hook() : std::vector<TopLevelWindow>();
}

TopLevelWindowsHook set_top_level_windows_hook(TopLevelWindowsHook hook) {
  std::lock_guard lock(g_top_level_mutex);
  return std::exchange(g_top_level_hook, std::move(hook));
}

}  // namespace Zav::platform

// The clipboard behind a hook; headless, one process-wide text.
#include "platform/win32/clipboard.h"

#include <mutex>
#include <utility>

namespace Zav::platform {
namespace {

std::mutex g_clipboard_mutex;
ClipboardHook g_clipboard_hook;
std::optional<std::string> g_headless_text;

}  // namespace

void put_clipboard_text(const std::string& text) {
  std::unique_lock lock(g_clipboard_mutex);
  if (!g_clipboard_hook.put_text) {
    g_headless_text = text;
    return;
  }
  // The hook is copied under the lock and called after it is released, so a hook that itself uses
  // this clipboard does not deadlock on the mutex.
  const auto put = g_clipboard_hook.put_text;
  lock.unlock();
  put(text);
}

std::optional<std::string> clipboard_text() {
  std::unique_lock lock(g_clipboard_mutex);
  if (!g_clipboard_hook.get_text) return g_headless_text;
  const auto get = g_clipboard_hook.get_text;
  lock.unlock();
  return get();
}

ClipboardHook set_clipboard_hook(ClipboardHook hook) {
  std::lock_guard lock(g_clipboard_mutex);
  // Half a hook becomes none, so puts and gets share one store. Testing one member elsewhere
  // therefore suffices, and empty members mean headless.
  if (!hook.put_text || !hook.get_text) hook = {};
  g_headless_text.reset();
  return std::exchange(g_clipboard_hook, std::move(hook));
}

}  // namespace Zav::platform

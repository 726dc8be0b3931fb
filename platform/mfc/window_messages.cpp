// The registry from window handle to message handler, and SendMessage over it.
#include "platform/mfc/window_messages.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/win32/last_error.h"

namespace {

std::mutex g_mutex;
std::unordered_map<HWND, Zav::platform::WindowMessageHandler> g_handlers;
std::atomic<std::uintptr_t> g_next_handle{0x7A560000};  // a range of its own, aligned like no pointer

}  // namespace

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Zav::platform::WindowMessageHandler handler;
  {
    std::lock_guard lock(g_mutex);
    const auto found = g_handlers.find(window);
    if (found != g_handlers.end()) handler = found->second;
  }
  if (!handler) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return handler(message, wparam, lparam);
}

namespace Zav::platform {

void register_window_handler(HWND window, WindowMessageHandler handler) {
  std::lock_guard lock(g_mutex);
  if (handler) {
    g_handlers[window] = std::move(handler);
  } else {
    g_handlers.erase(window);
  }
}

HWND new_headless_window_handle() {
  return reinterpret_cast<HWND>(g_next_handle.fetch_add(2) | 1);
}

}  // namespace Zav::platform

// The registry from window handle to message handler, and SendMessage over it.
#include "platform/mfc/window_messages.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/mfc/message_queue_internal.h"
#include "platform/win32/last_error.h"

namespace {

// Maps each window handle to its message handler and the thread that registered it, with one mutex
// guarding the map. SendMessage looks the handler up and runs it directly, or hands the message to
// the owning thread when that is a different one and pumps messages. Registering an empty handler
// ends a window's existence here.
std::mutex g_window_messages_mutex;
struct Registration {
  Zav::platform::WindowMessageHandler handler;
  std::thread::id owner;
};
std::unordered_map<HWND, Registration> g_handlers;
std::atomic<std::uintptr_t> g_next_handle{0x7A560000};  // a range of its own, aligned like no pointer

}  // namespace

// The handler is copied out and runs without the lock, so it may send further messages or
// unregister its own window while it runs.
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Zav::platform::WindowMessageHandler handler;
  std::thread::id owner;
  {
    std::lock_guard lock(g_window_messages_mutex);
    const auto found = g_handlers.find(window);
    if (found != g_handlers.end()) {
      handler = found->second.handler;
      owner = found->second.owner;
    }
  }
  if (!handler) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LRESULT answer = 0;
  if (owner != std::this_thread::get_id() &&
      Zav::platform::detail::SendToPumpingThread(owner, window, message, wparam, lparam, answer)) {
    return answer;
  }
  return handler(message, wparam, lparam);
}

namespace Zav::platform {

void register_window_handler(HWND window, WindowMessageHandler handler) {
  std::lock_guard lock(g_window_messages_mutex);
  if (handler) {
    // Replacing a handler also makes the calling thread the new owner.
    g_handlers[window] = {std::move(handler), std::this_thread::get_id()};
  } else {
    g_handlers.erase(window);
  }
}

WindowMessageHandler window_handler(HWND window) {
  std::lock_guard lock(g_window_messages_mutex);
  const auto found = g_handlers.find(window);
  return found == g_handlers.end() ? WindowMessageHandler() : found->second.handler;
}

bool window_exists(HWND window, std::thread::id* owner) {
  std::lock_guard lock(g_window_messages_mutex);
  const auto found = g_handlers.find(window);
  if (found == g_handlers.end()) return false;
  if (owner != nullptr) *owner = found->second.owner;
  return true;
}

HWND new_headless_window_handle() {
  // The counter stays even and the lowest bit is set afterwards, so the handles run 0x7A560001,
  // 0x7A560003 and so on.
  return reinterpret_cast<HWND>(g_next_handle.fetch_add(2) | 1);
}

}  // namespace Zav::platform

// Window messages as library code sends them to controls it was handed as
// window handles. A handle answers through the handler registered for it:
// the headless controls of this layer register their own, and the windowed
// program registers its real controls. A handle nobody registered answers 0.
#pragma once

#include <functional>
#include <thread>

#include "platform/win32/types.h"

using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

#ifndef WM_SETREDRAW
#define WM_SETREDRAW 0x000B
#endif

// Delivers a message to the handler of `window` and returns its answer; 0
// (last error ERROR_INVALID_WINDOW_HANDLE) for a handle without a handler.
// The handler runs on the calling thread, unless the window belongs to
// another thread that pumps messages (message_queue.h): then it runs there
// and the caller waits for the answer.
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
inline LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return SendMessage(window, message, wparam, lparam);
}

namespace Zav::platform {

using WindowMessageHandler = std::function<LRESULT(UINT message, WPARAM wparam, LPARAM lparam)>;

// Makes `handler` answer the messages of `window` (replacing any earlier
// one); an empty handler removes the registration, which is how a window is
// destroyed. The registering thread owns the window: its posted messages and
// timers go to that thread's queue.
void register_window_handler(HWND window, WindowMessageHandler handler);

// Whether `window` has a handler; with `owner`, the thread that owns it.
bool window_exists(HWND window, std::thread::id* owner = nullptr);

// The handler of `window`, or an empty one; what subclassing keeps to pass
// unhandled messages on to.
WindowMessageHandler window_handler(HWND window);

// A fresh handle for a control that has no window: unique in the process,
// never null and never a kernel handle.
HWND new_headless_window_handle();

}  // namespace Zav::platform

// The link from SendMessage to the message queues: a message sent to a window
// of another thread that pumps its queue is handed to that thread.
#pragma once

#include <thread>

#include "platform/mfc/window_messages.h"

namespace Zav::platform::detail {

// When `owner` pumps messages, has it run the message through the window's
// handler, waits, stores the answer and returns true; false when `owner` has
// never pumped (the caller then runs the handler itself).
bool SendToPumpingThread(std::thread::id owner, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                         LRESULT& answer);

}  // namespace Zav::platform::detail

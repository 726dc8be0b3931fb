// Posted messages and timers per thread, as a window's owner thread pumps
// them: PostMessage from any thread, GetMessage/PeekMessage/DispatchMessage on
// the owner's thread, PostQuitMessage, SetTimer/KillTimer, and
// TranslateAccelerator. Works without a window system: a headless window is a
// handle with a registered handler (window_messages.h), owned by the thread
// that registered it.
//
// Order on one thread: messages sent from other threads first, then posted
// messages in the order they were posted (so each sender's order holds), then
// WM_QUIT once nothing is posted, then timer ticks. A tick is made when it is
// fetched, so at most one is pending per window and timer id; posted WM_TIMER
// messages are ordinary posts and never merged.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include "platform/mfc/window_message_ids.h"
#include "platform/mfc/window_messages.h"
#include "platform/win32/accelerator_table.h"
#include "platform/win32/last_error.h"
#include "platform/win32/types.h"

// Queues the message for the thread that owns `window` and returns at once.
// FALSE with ERROR_INVALID_WINDOW_HANDLE for a window that does not exist (or
// no longer does) and with ERROR_NOT_ENOUGH_QUOTA when that thread already has
// kMaxPostedMessages waiting. A null window posts to the calling thread.
// A message still queued when its window goes away is dropped.
BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
inline BOOL PostMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) { return PostMessageA(w, m, wp, lp); }
// Asks this thread's loop to end: GetMessage returns 0 with WM_QUIT and the
// code as wParam once no posted message is left.
void PostQuitMessage(int exit_code);

// Waits for the next message of this thread (any window; a non-null `window`
// or a nonzero range restricts what is taken) and fills `message`. Messages
// sent from other threads are handled while waiting. 0 for WM_QUIT, else
// nonzero.
BOOL GetMessageA(LPMSG message, HWND window, UINT first, UINT last);
inline BOOL GetMessage(LPMSG m, HWND w, UINT f, UINT l) { return GetMessageA(m, w, f, l); }
// As GetMessage without waiting: FALSE when nothing is there. PM_NOREMOVE
// leaves a posted message in place.
BOOL PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
inline BOOL PeekMessage(LPMSG m, HWND w, UINT f, UINT l, UINT r) { return PeekMessageA(m, w, f, l, r); }
// Delivers the message to its window's handler on this thread and returns the
// answer; a WM_TIMER carrying a TIMERPROC in lParam calls it instead.
LRESULT DispatchMessageA(const MSG* message);
inline LRESULT DispatchMessage(const MSG* m) { return DispatchMessageA(m); }
// Character messages are not made from key messages here; FALSE.
BOOL TranslateMessage(const MSG* message);

// Starts or restarts timer `id` of `window` (of the window's owner thread):
// ticks arrive as WM_TIMER with the id as wParam (and `proc` as lParam) every
// `elapse_ms` milliseconds (0 means 10). A running timer with the same id is
// replaced. Returns the id; 0 with ERROR_INVALID_WINDOW_HANDLE for a window
// that does not exist. A null window makes a thread timer with a new id.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
// Stops the timer; FALSE when there is none.
BOOL KillTimer(HWND window, UINT_PTR id);

// When `message` is a key message matching an entry of `table` (virtual keys
// with the Shift, Ctrl and Alt state of GetKeyState; character entries on
// WM_CHAR), sends WM_COMMAND (MAKEWPARAM(command, 1), 0) to `window` and
// returns TRUE; else FALSE.
int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG message);
inline int TranslateAccelerator(HWND w, HACCEL t, LPMSG m) { return TranslateAcceleratorA(w, t, m); }

namespace Zav::platform {

inline constexpr std::size_t kMaxPostedMessages = 10000;

// Installs the function that wakes this thread's loop when a message is
// posted or sent to it, or a timer is set, from any thread (called on the
// posting thread, outside the queue's lock; null removes it). A loop that
// waits in a toolkit rather than in GetMessage installs one so that posts
// arrive at once.
void SetQueueWaker(std::function<void()> waker);
// How long until this thread's next timer is due (0 when one is due; the
// largest value when none runs).
std::chrono::milliseconds TimeToNextTimer();


}  // namespace Zav::platform

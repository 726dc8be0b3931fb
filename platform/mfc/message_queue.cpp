// One queue per thread, made on first use and kept in a registry by thread id:
// posted messages, messages sent from other threads, the quit request and
// the thread's timers, behind one mutex and condition variable per queue.
#include "platform/mfc/message_queue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/mfc/message_queue_internal.h"
#include "platform/win32/keyboard_state.h"
#include "platform/win32/no_destructor.h"
#include "platform/win32/system_time.h"

namespace {

using Clock = std::chrono::steady_clock;

// Used by SetTimer when the caller asks for an interval of 0.
constexpr UINT kDefaultTimerMs = 10;

// A message sent from another thread and the answer its sender waits for.
struct SentMessage {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  // Separate from the queue's mutex, so a waiting sender does not block the receiver's queue.
  std::mutex mutex;
  std::condition_variable done_signal;
  bool done = false;
  LRESULT answer = 0;
};

struct Timer {
  UINT interval_ms;
  Clock::time_point due;
  TIMERPROC proc;
};

// Everything waiting for one thread. Other threads add to it under the mutex and call Wake; the
// owner takes from it in Fetch. Timers are kept as due times, and a WM_TIMER message is made only
// when Fetch looks for one, so ticks do not pile up. The quit request is likewise a flag, turned
// into WM_QUIT on fetching.
struct Queue {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  // The key is window and id, so setting the same pair again replaces the timer.
  std::map<std::pair<HWND, UINT_PTR>, Timer> timers;
  bool quit = false;
  int quit_code = 0;
  // Set by the first Fetch and not cleared again; until then SendToPumpingThread refuses to queue
  // anything, as nobody might answer.
  bool pumping = false;  // the owner thread has asked for messages
  bool ended = false;    // the owner thread has ended
  std::function<void()> waker;  // wakes the owner's loop when something arrives
};

// Calls the queue's waker, outside its lock (a waker may take locks of its own).
void Wake(Queue& queue, std::unique_lock<std::mutex>& lock) {
  queue.wake.notify_all();
  // Copied while still locked, because SetQueueWaker may replace it. The lock is released on
  // return, so callers must not touch the queue's contents afterwards.
  std::function<void()> waker = queue.waker;
  lock.unlock();
  if (waker) waker();
}

struct QueueRegistry {
  std::mutex mutex;
  std::unordered_map<std::thread::id, std::shared_ptr<Queue>> queues;
  // Atomic because SetTimer draws ids while holding its queue's mutex, not the registry's.
  std::atomic<UINT_PTR> next_thread_timer{0x7E000};
};

QueueRegistry& TheQueueRegistry() {
  static Zav::platform::NoDestructor<QueueRegistry> registry;
  return registry.get();
}

void Finish(SentMessage& sent, LRESULT answer) {
  std::lock_guard lock(sent.mutex);
  sent.answer = answer;
  sent.done = true;
  sent.done_signal.notify_all();
}

// Drops the queue of an ending thread and releases senders still waiting on it.
struct QueueOwner {
  std::shared_ptr<Queue> queue;
  ~QueueOwner() {
    if (!queue) return;
    {
      QueueRegistry& registry = TheQueueRegistry();
      std::lock_guard lock(registry.mutex);
      // Removed from the registry first, so later lookups no longer find this queue.
      registry.queues.erase(std::this_thread::get_id());
    }
    std::deque<std::shared_ptr<SentMessage>> waiting;
    {
      std::lock_guard lock(queue->mutex);
      // A sender may already hold the queue pointer. It checks this flag under the same mutex, so
      // its record is either in the list swapped out here or refused.
      queue->ended = true;
      waiting.swap(queue->sent);
    }
    for (const auto& sent : waiting) Finish(*sent, 0);
  }
};

thread_local QueueOwner t_owner;

// Creates the queue if needed, even for a thread that has not used one yet, so messages posted
// early wait there until MyQueue picks up the same object.
std::shared_ptr<Queue> QueueOf(std::thread::id thread) {
  QueueRegistry& registry = TheQueueRegistry();
  std::lock_guard lock(registry.mutex);
  std::shared_ptr<Queue>& queue = registry.queues[thread];
  if (!queue) queue = std::make_shared<Queue>();
  return queue;
}

// The pointer is cached per thread, so the registry's lock is needed just for the first call.
Queue& MyQueue() {
  if (!t_owner.queue) t_owner.queue = QueueOf(std::this_thread::get_id());
  return *t_owner.queue;
}

std::shared_ptr<Queue> ExistingQueue(std::thread::id thread) {
  QueueRegistry& registry = TheQueueRegistry();
  std::lock_guard lock(registry.mutex);
  const auto found = registry.queues.find(thread);
  return found == registry.queues.end() ? nullptr : found->second;
}

// A null window accepts every message, and 0, 0 means no range. Otherwise both ends count: 256 to
// 264 accepts 264 but not 265.
bool Matches(const MSG& message, HWND window, UINT first, UINT last) {
  if (window != nullptr && message.hwnd != window) return false;
  if (first == 0 && last == 0) return true;
  return message.message >= first && message.message <= last;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG made{window, message, wparam, lparam, GetTickCount(), {0, 0}};
  GetCursorPos(&made.pt);
  return made;
}

bool Alive(HWND window) { return window == nullptr || Zav::platform::window_exists(window); }

// Runs the messages other threads sent; the queue's lock is held on entry and exit.
void RunSent(Queue& queue, std::unique_lock<std::mutex>& lock) {
  while (!queue.sent.empty()) {
    const std::shared_ptr<SentMessage> sent = queue.sent.front();
    // Taken off before the lock is released: the handler may itself fetch or send and re-enter
    // this function, which must not run the same message twice.
    queue.sent.pop_front();
    lock.unlock();
    const LRESULT answer = SendMessage(sent->window, sent->message, sent->wparam, sent->lparam);
    Finish(*sent, answer);
    lock.lock();
  }
}

enum class Fetched { kMessage, kQuit, kNothing };

// The order of the steps is the priority: sent messages, posted ones, quit, then due timers. The
// filter applies to posted messages and timers but not to quit. Without remove, whatever is found
// stays for the next call.
Fetched Fetch(MSG* out, HWND window, UINT first, UINT last, bool remove, bool wait) {
  Queue& queue = MyQueue();
  std::unique_lock lock(queue.mutex);
  queue.pumping = true;
  for (;;) {
    // This releases the lock while handlers run, so it must come before any iterator into the
    // queue is taken.
    RunSent(queue, lock);
    for (auto it = queue.posted.begin(); it != queue.posted.end();) {
      if (!Alive(it->hwnd)) {
        it = queue.posted.erase(it);  // its window went away before dispatch
        continue;
      }
      if (Matches(*it, window, first, last)) {
        *out = *it;
        if (remove) queue.posted.erase(it);
        return Fetched::kMessage;
      }
      ++it;
    }
    if (queue.quit) {
      *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quit_code), 0);
      if (remove) queue.quit = false;
      return Fetched::kQuit;
    }
    const Clock::time_point now = Clock::now();
    Clock::time_point next = Clock::time_point::max();
    for (auto it = queue.timers.begin(); it != queue.timers.end();) {
      const HWND timer_window = it->first.first;
      if (!Alive(timer_window)) {
        it = queue.timers.erase(it);
        continue;
      }
      Timer& timer = it->second;
      const MSG tick = MakeMessage(timer_window, WM_TIMER, it->first.second, reinterpret_cast<LPARAM>(timer.proc));
      if (Matches(tick, window, first, last)) {
        if (timer.due <= now) {
          *out = tick;
          // Counted from now, not from the missed time. A 100 ms timer due at 1000 and fetched at
          // 1350 gives one tick and is next due at 1450.
          if (remove) timer.due = now + std::chrono::milliseconds(timer.interval_ms);
          return Fetched::kMessage;
        }
        // Timers outside the filter do not shorten the sleep, since their ticks could not be
        // returned.
        next = std::min(next, timer.due);
      }
      ++it;
    }
    if (!wait) return Fetched::kNothing;
    // Without a matching timer there is no deadline to sleep until. After either wait the loop
    // checks everything again, so a needless wake-up does no harm.
    if (next == Clock::time_point::max()) {
      queue.wake.wait(lock);
    } else {
      queue.wake.wait_until(lock, next);
    }
  }
}

}  // namespace

namespace Zav::platform::detail {

// Returns false, with answer untouched, when the thread has no queue, has not begun pumping or has
// ended. Otherwise it blocks until the receiver or its QueueOwner finishes the record.
bool SendToPumpingThread(std::thread::id owner, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                         LRESULT& answer) {
  const std::shared_ptr<Queue> queue = ExistingQueue(owner);
  if (!queue) return false;
  auto sent = std::make_shared<SentMessage>();
  sent->window = window;
  sent->message = message;
  sent->wparam = wparam;
  sent->lparam = lparam;
  {
    std::unique_lock lock(queue->mutex);
    if (!queue->pumping || queue->ended) return false;
    queue->sent.push_back(sent);
    Wake(*queue, lock);
  }
  // While waiting, answer what others send to this thread, so two threads
  // sending to each other do not wait for ever.
  const std::shared_ptr<Queue> mine = t_owner.queue;
  std::unique_lock wait_lock(sent->mutex);
  while (!sent->done) {
    if (mine) {
      // Released while handlers run, because Finish needs this mutex to deliver the answer.
      wait_lock.unlock();
      {
        std::unique_lock lock(mine->mutex);
        RunSent(*mine, lock);
      }
      wait_lock.lock();
      // The wait is short because a message sent to this thread signals its queue, not
      // done_signal; waking every 2 ms lets RunSent notice it.
      sent->done_signal.wait_for(wait_lock, std::chrono::milliseconds(2));
    } else {
      sent->done_signal.wait(wait_lock);
    }
  }
  answer = sent->answer;
  return true;
}

}  // namespace Zav::platform::detail

BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  std::shared_ptr<Queue> queue;
  if (window == nullptr) {
    // Called for its side effect: it fills t_owner.queue, whose shared pointer is taken next.
    MyQueue();
    queue = t_owner.queue;
  } else {
    std::thread::id owner;
    if (!Zav::platform::window_exists(window, &owner)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    queue = QueueOf(owner);
  }
  std::unique_lock lock(queue->mutex);
  if (queue->posted.size() >= Zav::platform::kMaxPostedMessages) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  queue->posted.push_back(MakeMessage(window, message, wparam, lparam));
  Wake(*queue, lock);
  return TRUE;
}

void PostQuitMessage(int exit_code) {
  Queue& queue = MyQueue();
  std::lock_guard lock(queue.mutex);
  // A flag rather than a posted message, so matching messages already posted are fetched first. A
  // second call before that just replaces the exit code.
  queue.quit = true;
  queue.quit_code = exit_code;
  queue.wake.notify_all();
}

BOOL GetMessageA(LPMSG message, HWND window, UINT first, UINT last) {
  if (message == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return Fetch(message, window, first, last, true, true) == Fetched::kQuit ? FALSE : TRUE;
}

BOOL PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
  if (message == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // WM_QUIT counts as a message here and gives TRUE, whereas GetMessageA answers FALSE for it.
  return Fetch(message, window, first, last, (remove & PM_REMOVE) != 0, false) == Fetched::kNothing ? FALSE : TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr) return 0;
  // Fetch put the timer's procedure in lParam. It is called directly, bypassing the window.
  if (message->message == WM_TIMER && message->lParam != 0) {
    reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
    return 0;
  }
  if (message->hwnd == nullptr) return 0;
  return SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL TranslateMessage(const MSG* /*message*/) { return FALSE; }

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  std::shared_ptr<Queue> queue;
  if (window == nullptr) {
    MyQueue();
    queue = t_owner.queue;
  } else {
    std::thread::id owner;
    if (!Zav::platform::window_exists(window, &owner)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    queue = QueueOf(owner);
  }
  const UINT interval = elapse_ms == 0 ? kDefaultTimerMs : elapse_ms;
  std::unique_lock lock(queue->mutex);
  // Without a window, an id is kept only if it names a timer this thread already has, which is
  // then replaced; otherwise a new id is drawn, so callers must use the returned one.
  if (window == nullptr && (id == 0 || queue->timers.count({nullptr, id}) == 0)) {
    id = TheQueueRegistry().next_thread_timer.fetch_add(1);
  }
  queue->timers[{window, id}] = {interval, Clock::now() + std::chrono::milliseconds(interval), proc};
  // A thread asleep in Fetch must wake to work out its deadline again, as the new timer may be due
  // sooner.
  Wake(*queue, lock);
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  std::shared_ptr<Queue> queue;
  std::thread::id owner;
  if (window != nullptr && Zav::platform::window_exists(window, &owner)) {
    queue = ExistingQueue(owner);
  } else {
    // Timers of a window that no longer exists are looked for in the calling thread's own queue.
    MyQueue();
    queue = t_owner.queue;
  }
  if (!queue) return FALSE;
  std::lock_guard lock(queue->mutex);
  return queue->timers.erase({window, id}) != 0 ? TRUE : FALSE;
}

int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG message) {
  if (message == nullptr) return 0;
  std::vector<ACCEL> entries;
  if (!Zav::platform::AcceleratorEntries(table, entries)) return 0;
  const UINT kind = message->message;
  const bool key_message = kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN;
  const bool char_message = kind == WM_CHAR || kind == WM_SYSCHAR;
  if (!key_message && !char_message) return 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  // WM_SYSCHAR counts as Alt held, whatever the key state says.
  const bool alt = GetKeyState(VK_MENU) < 0 || kind == WM_SYSCHAR;
  for (const ACCEL& entry : entries) {
    const bool virtual_key = (entry.fVirt & FVIRTKEY) != 0;
    if (virtual_key != key_message || entry.key != static_cast<WORD>(message->wParam)) continue;
    if (((entry.fVirt & FALT) != 0) != alt) continue;
    // Shift and Control are compared for virtual keys alone, as a character already reflects them.
    // An entry for Ctrl+S thus ignores Ctrl+Shift+S, and the search goes on.
    if (virtual_key && (((entry.fVirt & FSHIFT) != 0) != shift || ((entry.fVirt & FCONTROL) != 0) != control)) {
      continue;
    }
    SendMessage(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
    return 1;
  }
  return 0;
}

namespace Zav::platform {

void SetQueueWaker(std::function<void()> waker) {
  Queue& queue = MyQueue();
  std::lock_guard lock(queue.mutex);
  queue.waker = std::move(waker);
}

// Gives 0 for an overdue timer and the maximum duration when there are none, which callers must
// not add to a clock time. Fractions are dropped, so 2.9 ms left gives 2.
std::chrono::milliseconds TimeToNextTimer() {
  Queue& queue = MyQueue();
  std::lock_guard lock(queue.mutex);
  const Clock::time_point now = Clock::now();
  auto next = std::chrono::milliseconds::max();
  for (const auto& [key, timer] : queue.timers) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(timer.due - now);
    next = std::min(next, std::max(left, std::chrono::milliseconds(0)));
  }
  return next;
}

}  // namespace Zav::platform

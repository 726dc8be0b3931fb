// The per-thread message queue: order of posts from several threads, posts to
// windows that went away, the queue's limit, timers, cross-thread sends and
// accelerator translation, all on headless windows.
#include "platform/mfc/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win32/keyboard_state.h"

namespace {

// A headless window owned by the constructing thread that records what it gets.
struct RecordingWindow {
  HWND handle = Zav::platform::new_headless_window_handle();
  std::mutex mutex;
  std::vector<MSG> received;
  RecordingWindow() {
    // The handler captures `this`, so the window must stay at one address while it is registered;
    // the mutex member already rules out copying and moving.
    Zav::platform::register_window_handler(handle, [this](UINT message, WPARAM wparam, LPARAM lparam) {
      std::lock_guard lock(mutex);
      // Time and cursor point are stored as zeros, so tests can compare only the handle, the
      // message and its two parameters.
      received.push_back({handle, message, wparam, lparam, 0, {0, 0}});
      return LRESULT{0};
    });
  }
  // A null handler unregisters the handle. No later message can then reach the dead object, and
  // the queue treats the handle as a destroyed window.
  ~RecordingWindow() { Zav::platform::register_window_handler(handle, nullptr); }
};

// Pumps with PeekMessage until nothing is left.
void Drain() {
  // The null window and the 0, 0 range let every message through. PeekMessage returns at once on
  // an empty queue where GetMessage would block. Queues belong to threads, so this has to run on
  // the thread that made the windows.
  MSG message{};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

}  // namespace

// The senders use the ranges 0 to 999 and 100000 to 100999, so wParam tells which thread posted a
// message. Only the order within each range is checked, since the two may interleave in any way.
TEST(MessageQueue, EachSendersOrderHoldsAcrossThreads) {
  RecordingWindow window;
  constexpr WPARAM kCount = 1000;
  auto sender = [&](WPARAM base) {
    // A failed ASSERT leaves only this lambda, not the test; the size check after Drain then
    // notices the missing messages.
    for (WPARAM i = 0; i < kCount; ++i) ASSERT_TRUE(PostMessageA(window.handle, WM_TIMER, base + i, 0));
  };
  std::thread first(sender, 0);
  std::thread second(sender, 100000);
  first.join();
  second.join();
  Drain();
  ASSERT_EQ(2 * kCount, window.received.size());
  WPARAM next_first = 0;
  WPARAM next_second = 100000;
  for (const MSG& m : window.received) {
    EXPECT_EQ(static_cast<UINT>(WM_TIMER), m.message);
    if (m.wParam < 100000) {
      EXPECT_EQ(next_first++, m.wParam) << "posted WM_TIMER codes are neither merged nor reordered";
    } else {
      EXPECT_EQ(next_second++, m.wParam);
    }
  }
}

TEST(MessageQueue, PostsToDestroyedWindowsFailOrAreDropped) {
  auto window = std::make_unique<RecordingWindow>();
  // The handle is copied out because the object that holds it is gone by the time of the second
  // post.
  const HWND handle = window->handle;
  ASSERT_TRUE(PostMessageA(handle, WM_USER, 1, 0));
  window.reset();  // destroyed before the queued message is dispatched
  EXPECT_FALSE(PostMessageA(handle, WM_USER, 2, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
  MSG message{};
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "the queued message was dropped";
}

TEST(MessageQueue, TheQueueHoldsAtMostTenThousandMessages) {
  RecordingWindow window;
  for (std::size_t i = 0; i < Zav::platform::kMaxPostedMessages; ++i) {
    ASSERT_TRUE(PostMessageA(window.handle, WM_USER, i, 0));
  }
  // Nothing has been pumped, so the queue is still full. The refused post must not push out an
  // older one: Drain later delivers exactly the limit.
  EXPECT_FALSE(PostMessageA(window.handle, WM_USER, 10000, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA), GetLastError());
  Drain();
  EXPECT_EQ(Zav::platform::kMaxPostedMessages, window.received.size());
}

TEST(MessageQueue, QuitComesAfterPostedMessages) {
  RecordingWindow window;
  PostMessageA(window.handle, WM_USER, 7, 0);
  PostQuitMessage(3);
  MSG message{};
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(static_cast<UINT>(WM_USER), message.message);
  // GetMessage returns FALSE for WM_QUIT, which is what ends a normal message loop. The exit code
  // passed to PostQuitMessage arrives in wParam.
  EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(static_cast<UINT>(WM_QUIT), message.message);
  EXPECT_EQ(3u, message.wParam);
}

TEST(MessageQueue, TimerIdsArriveAsWParamAndRestartOrKillWork) {
  RecordingWindow window;
  ASSERT_EQ(3u, SetTimer(window.handle, 3, 5, nullptr));
  ASSERT_EQ(15u, SetTimer(window.handle, 15, 0, nullptr)) << "0 ms means 10 ms";
  ASSERT_EQ(3u, SetTimer(window.handle, 3, 5, nullptr)) << "restarting replaces the timer";
  int threes = 0;
  int fifteens = 0;
  MSG message{};
  // GetMessage waits for the next tick, so no sleep is needed. The ticks are counted here and not
  // dispatched, so the window's handler never sees them.
  while (threes < 3 || fifteens < 2) {
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    ASSERT_EQ(static_cast<UINT>(WM_TIMER), message.message);
    if (message.wParam == 3) ++threes;
    if (message.wParam == 15) ++fifteens;
    EXPECT_TRUE(message.wParam == 3 || message.wParam == 15);
  }
  EXPECT_TRUE(KillTimer(window.handle, 3));
  EXPECT_FALSE(KillTimer(window.handle, 3));
  EXPECT_TRUE(KillTimer(window.handle, 15));
  // The pause is longer than both periods, 5 and 10 ms, so a timer that was still running would
  // have ticked by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "killed timers tick no more";
  // No window was registered under this handle, so SetTimer returns 0.
  EXPECT_EQ(0u, SetTimer(reinterpret_cast<HWND>(std::uintptr_t{0x55}), 1, 10, nullptr));
}

TEST(MessageQueue, TimerTicksComeAfterPendingPosts) {
  RecordingWindow window;
  SetTimer(window.handle, 9, 1, nullptr);
  // After 20 ms the 1 ms timer is long overdue, before either message is posted. The posts still
  // have to come out first.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  PostMessageA(window.handle, WM_USER, 1, 0);
  PostMessageA(window.handle, WM_USER, 2, 0);
  MSG message{};
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(static_cast<UINT>(WM_USER), message.message);
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(static_cast<UINT>(WM_USER), message.message);
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(static_cast<UINT>(WM_TIMER), message.message);
  // With a period of 1 ms another tick may or may not be due, so an empty queue passes too. A
  // message that is fetched must be a tick.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) == FALSE || message.message == WM_TIMER);
  KillTimer(window.handle, 9);
}

TEST(MessageQueue, SendToAPumpingThreadRunsThereAndWaits) {
  std::promise<HWND> made;
  std::thread::id handler_thread;
  std::thread owner([&] {
    // The handle is made inside the thread so that this thread owns the window and its messages
    // run here.
    const HWND handle = Zav::platform::new_headless_window_handle();
    Zav::platform::register_window_handler(handle, [&](UINT message, WPARAM wparam, LPARAM) {
      handler_thread = std::this_thread::get_id();
      // PostQuitMessage acts on the calling thread's queue. It ends the loop below because the
      // handler runs on the owner thread.
      if (message == WM_CLOSE) PostQuitMessage(0);
      return static_cast<LRESULT>(wparam * 2);
    });
    MSG message{};
    // This has to come before the handle is published. Otherwise the test thread could send while
    // the owner does not yet count as pumping.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread now pumps
    made.set_value(handle);
    while (GetMessageA(&message, nullptr, 0, 0)) DispatchMessageA(&message);
    Zav::platform::register_window_handler(handle, nullptr);
  });
  const HWND handle = made.get_future().get();
  // SendMessage returns only when the handler has finished on the other thread: 21 * 2 = 42. That
  // wait is also why `handler_thread` can be read on the next line.
  EXPECT_EQ(42, SendMessage(handle, WM_USER, 21, 0));
  EXPECT_EQ(owner.get_id(), handler_thread);
  // Without this message the owner would stay in GetMessage and the join would never return.
  SendMessage(handle, WM_CLOSE, 0, 0);
  owner.join();
}

TEST(MessageQueue, PostsAndTimersFromOtherThreadsWakeTheOwnersLoop) {
  RecordingWindow window;
  std::atomic<int> wakes{0};
  Zav::platform::SetQueueWaker([&wakes] { ++wakes; });
  // The temporary thread is joined at once, so the wake has been counted before the check. The
  // window still belongs to the test thread.
  std::thread([&] { ASSERT_TRUE(PostMessageA(window.handle, WM_USER, 1, 0)); }).join();
  EXPECT_EQ(1, wakes.load()) << "the post woke the loop before anything was fetched";
  std::thread([&] { ASSERT_NE(0u, SetTimer(window.handle, 7, 500, nullptr)); }).join();
  EXPECT_EQ(2, wakes.load()) << "a new timer may be due earlier than the loop's wait";
  // The timer was set by another thread but runs on the queue of the window's owner, so the test
  // thread sees it here, with at most the full 500 ms left.
  const auto next = Zav::platform::TimeToNextTimer();
  EXPECT_GT(next.count(), 0);
  EXPECT_LE(next.count(), 500);
  KillTimer(window.handle, 7);
  EXPECT_EQ(std::chrono::milliseconds::max(), Zav::platform::TimeToNextTimer()) << "no timer runs";
  // The waker refers to the local `wakes`, so it has to be removed before the test returns.
  Zav::platform::SetQueueWaker(nullptr);
  std::thread([&] { ASSERT_TRUE(PostMessageA(window.handle, WM_USER, 2, 0)); }).join();
  EXPECT_EQ(2, wakes.load()) << "removed, it is not called";
  Drain();
  EXPECT_EQ(2u, window.received.size());
}

TEST(TranslateAccelerator, KeysWithModifiersBecomeCommands) {
  RecordingWindow window;
  const ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'A', 49015}, {FVIRTKEY | FALT, VK_RETURN, 32772}};
  HACCEL table = CreateAcceleratorTableA(entries, 2);
  struct Case {
    const char* what;
    UINT message;
    WPARAM key;
    int modifier;  // a virtual key held down, or 0
    WORD command;  // 0: nothing
  };
  const Case cases[] = {
      {"Ctrl+A", WM_KEYDOWN, 'A', VK_CONTROL, 49015},
      {"Alt+Enter", WM_SYSKEYDOWN, VK_RETURN, VK_MENU, 32772},
      {"Ctrl+B", WM_KEYDOWN, 'B', VK_CONTROL, 0},
      {"A alone", WM_KEYDOWN, 'A', 0, 0},
      {"Ctrl+A released", WM_KEYUP, 'A', VK_CONTROL, 0},
  };
  for (const Case& c : cases) {
    // The modifier of the previous case would otherwise still be held, and "A alone" would be seen
    // as Ctrl+A.
    Zav::platform::ResetKeyState();
    if (c.modifier) Zav::platform::SetKeyState(c.modifier, true);
    window.received.clear();
    MSG message{window.handle, c.message, c.key, 0, 0, {0, 0}};
    EXPECT_EQ(c.command != 0, TranslateAcceleratorA(window.handle, table, &message) != 0) << c.what;
    if (c.command != 0) {
      // The command is sent, not posted, so it is already recorded although nothing pumped the
      // queue.
      ASSERT_EQ(1u, window.received.size()) << c.what;
      EXPECT_EQ(static_cast<UINT>(WM_COMMAND), window.received[0].message);
      // The low word is the command and the high word 1 says that it came from an accelerator.
      EXPECT_EQ(MAKEWPARAM(c.command, 1), window.received[0].wParam) << c.what;
    } else {
      EXPECT_TRUE(window.received.empty()) << c.what;
    }
  }
  Zav::platform::ResetKeyState();
  DestroyAcceleratorTable(table);
}

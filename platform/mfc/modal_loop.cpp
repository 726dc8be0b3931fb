// This thread's stack of running modal loops and the closes that wait for it.
#include "platform/mfc/modal_loop.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/mfc/message_queue.h"
#include "platform/mfc/window_message_ids.h"

namespace Zav::platform {

namespace {

thread_local std::vector<ModalLoop*> t_modal_loops;
thread_local std::vector<HWND> t_closes_after_modal;

}  // namespace

ModalLoop::ModalLoop(std::function<void()> end) : end_(std::move(end)) { t_modal_loops.push_back(this); }

ModalLoop::~ModalLoop() {
  const auto self = std::find(t_modal_loops.begin(), t_modal_loops.end(), this);
  if (self != t_modal_loops.end()) t_modal_loops.erase(self);
  if (!t_modal_loops.empty()) return;
  std::vector<HWND> closes;
  closes.swap(t_closes_after_modal);
  for (HWND window : closes) ::PostMessage(window, WM_CLOSE, 0, 0);
}

bool modal_close_pending() { return !t_closes_after_modal.empty(); }

bool DeferCloseWhileModal(HWND window) {
  if (t_modal_loops.empty()) return false;
  if (std::find(t_closes_after_modal.begin(), t_closes_after_modal.end(), window) == t_closes_after_modal.end()) {
    t_closes_after_modal.push_back(window);
  }
  // Innermost first; an end may run code that changes the stack, so each
  // loop is looked up again.
  for (;;) {
    const auto open = std::find_if(t_modal_loops.rbegin(), t_modal_loops.rend(),
                                   [](const ModalLoop* loop) { return !loop->ended_; });
    if (open == t_modal_loops.rend()) break;
    ModalLoop* loop = *open;
    loop->ended_ = true;
    if (loop->end_) loop->end_();
  }
  return true;
}

}  // namespace Zav::platform

// The modal loops running on a thread (dialogs, property sheets, the file
// chooser, message boxes), outermost first, and the closes that wait for
// them. A window asked to close while any runs (a close posted by another
// thread reaches it through such a loop) does not close under them: every
// loop ends with IDCANCEL and the close comes again once the outermost has
// returned, so the code that opened them is done with what the close
// destroys. While such a close waits, a modal entry does not start its loop
// but answers IDCANCEL at once: nobody waits on a person to end.
#pragma once

#include <functional>

#include "platform/win32/types.h"

namespace Zav::platform {

// Holds a modal loop on this thread's stack for its lifetime; when the
// outermost one leaves, the closes that waited are posted.
class ModalLoop {
 public:
  // `end` ends the running loop with IDCANCEL (it may be called while the
  // loop runs, from code the loop dispatches, and at most once).
  explicit ModalLoop(std::function<void()> end);
  ~ModalLoop();
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;

 private:
  std::function<void()> end_;
  bool ended_ = false;
  friend bool DeferCloseWhileModal(HWND window);
};

// Whether a close waits on this thread for its modal loops: a modal entry
// then answers IDCANCEL without starting its loop.
bool modal_close_pending();

// A window asked to close while modal loops run on this thread: every loop
// ends with IDCANCEL, and `window` gets WM_CLOSE again once the outermost
// has returned. False, and nothing done, when no modal loop runs.
bool DeferCloseWhileModal(HWND window);

}  // namespace Zav::platform

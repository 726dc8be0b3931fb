// A toolkit dialog that runs the toolkit's own modal loop (the message box,
// the file chooser, a popup menu) as one of the thread's modal loops (modal_loop.h): the
// program's posted messages are dispatched while it runs, so a close posted
// by another thread arrives, waits for the loop and ends it with Cancel; a
// quit ends it too and goes on to the outer loop.
#pragma once

#include <functional>
#include <optional>

#include <wx/timer.h>

#include "platform/mfc/modal_loop.h"

namespace Zav::ui {

class NativeModalLoop {
 public:
  // Made on the UI thread just before the toolkit's loop starts; `cancel`
  // ends that loop as its Cancel button does. `bring_up`, when given, is
  // asked while the loop runs until it answers true (it activates the
  // dialog once it is on screen).
  explicit NativeModalLoop(std::function<void()> cancel, std::function<bool()> bring_up = {});
  // Posts again a quit that arrived while the loop ran.
  ~NativeModalLoop();
  NativeModalLoop(const NativeModalLoop&) = delete;
  NativeModalLoop& operator=(const NativeModalLoop&) = delete;

 private:
  void DispatchPosted();

  std::function<void()> cancel_;
  std::function<bool()> bring_up_;
  Zav::platform::ModalLoop loop_;
  wxTimer pump_;
  std::optional<int> quit_;
};

// Ends a running message dialog of the toolkit with Cancel (on GTK its
// native dialog runs gtk_dialog_run, which only a response ends).
void CancelNativeMessageDialog(void* native_dialog);
// Takes down a popup menu the toolkit shows (its GTK menu), choosing nothing.
void CancelNativePopupMenu(void* native_menu);

}  // namespace Zav::ui

// The owner of what a modal entry opens (a dialog, a property sheet, a
// message box, the file chooser) and how the window manager learns it: the
// new window is transient for its owner's window, typed as a dialog and
// marked modal while its loop runs, so a click into the owner, Alt+Tab or the
// window manager's own raise of the owner never hides it.
#pragma once

#include <functional>

#include "platform/mfc/window_messages.h"

class wxWindow;

namespace Zav::ui {

// The window that owns a window opened now: the innermost modal window that
// runs (a nested entry belongs to the dialog that opened it), else the
// top-level window holding `asked`, else the main window; null when none of
// them is a window on screen.
HWND ModalOwnerFor(HWND asked);

// The top-level window that holds `window` (itself when it is one).
HWND TopLevelWindowOf(HWND window);

// Holds `window` (a dialog or property sheet, or the toolkit's own message
// box or file chooser) as the innermost running modal window for its
// lifetime (UI thread only). Meanwhile, when the window manager or the user
// activates a window the loops hold (a disabled one, an outer modal window,
// the owner), the innermost one is activated instead.
class RunningModalWindow {
 public:
  explicit RunningModalWindow(HWND window);
  explicit RunningModalWindow(wxWindow& toolkit_dialog);
  ~RunningModalWindow();
  RunningModalWindow(const RunningModalWindow&) = delete;
  RunningModalWindow& operator=(const RunningModalWindow&) = delete;

 private:
  HWND handle_ = nullptr;
  const void* key_ = nullptr;  // its top-level window's address, naming the entry (the window may go first)
};

// Makes the top-level `window` transient for `owner`'s top-level window
// (none when `owner` is null) and typed as a dialog; before it is shown.
void MakeDialogWindowOf(wxWindow& window, wxWindow* owner);
// Marks the top-level `window` modal for the window manager, or no longer.
void MarkModal(wxWindow& window, bool modal);

// The display never takes the keyboard from another program. An activation
// here (raised and given the input focus, also without a window manager,
// which gives a new window nothing) is asked only while the display or
// nobody holds the keyboard at the moment of asking, judged once the window
// manager has acted on what the user did until then, with the X server's
// time now (an older time the X server would ignore after a newer focus
// change); while another program holds it, nothing is asked, and a window
// that maps then asks the window manager for nothing either
// (_NET_WM_USER_TIME 0, and not marked modal).

// Activates the toolkit's top-level `gtk_window` once it is mapped; whether
// it is mapped (or cannot be asked), so that it is not asked again.
bool ActivateWhenMapped(void* gtk_window);

// The next top-level window the toolkit realizes (a toolkit dialog made
// without a parent, which the toolkit would otherwise present, activating
// it with the time of the event being handled) is made transient for
// `owner`'s top-level window; null forgets a pending one.
void OwnToolkitDialogAsRealized(wxWindow* owner);

// How many activations were decided so far (asked, or refused as taking
// the keyboard from another program): what a test waits for before it
// judges where the keyboard went.
unsigned long ActivationsDecided();

// A test's hooks into these judgements, to make a race with the user and
// the window manager happen in a chosen order: `judging` before a top-level
// window (its X window) is judged, as its map request is about to go out
// (`mapping`) or as the display is about to activate it; `decided` once an
// activation is decided, with whether a request goes to the window manager,
// before it goes. Empty hooks put the plain judgements back.
struct KeyboardJudgementHooks {
  std::function<void(unsigned long x_window, bool mapping)> judging;
  std::function<void(unsigned long x_window, bool asking)> decided;
};
void SetKeyboardJudgementHooks(KeyboardJudgementHooks hooks);

// Before the top-level `window` is shown (after MarkModal): it asks the
// window manager for the keyboard as it maps unless another program holds
// the keyboard now, so that a window that comes up while the user types
// elsewhere appears without it.
void AskForKeyboardOnMap(wxWindow& window);

// Gives `window` (a control or a window of the program) the focus in its
// top-level window. The toolkit activates that window as well when it is
// not active (with the time of the user's latest action in the display,
// which a window manager without focus-stealing prevention grants): while
// another program holds the keyboard, the focus is only set within the
// window, on the widget the toolkit's own call would focus (a list's rows,
// not the scrolled window around them), which takes the keys when the user
// comes back.
void FocusInItsWindow(wxWindow& window);

// Gives the keyboard back to `focus` (when it still exists and is shown) in
// the top-level window `active`: that window is activated, then the control
// focused. Nothing while a close waits for the modal loops (the program is
// ending under its open windows).
void GiveKeyboardBack(HWND focus, HWND active);

}  // namespace Zav::ui

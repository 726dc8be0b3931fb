// XkbGetState on the toolkit's display connection: Lock is Caps Lock, the
// modifier bound to the Num_Lock key sym is Num Lock.
#include "platform/ui/x_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <wx/utils.h>

namespace Zav::ui {

bool ReadLockKeys(bool& caps_lock, bool& num_lock) {
  Display* display = wxGetX11Display();
  if (display == nullptr) return false;
  XkbStateRec state{};
  if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return false;
  const unsigned num_mask = XkbKeysymToModifiers(display, XK_Num_Lock);
  caps_lock = (state.locked_mods & LockMask) != 0;
  num_lock = num_mask != 0 && (state.locked_mods & num_mask) != 0;
  return true;
}

}  // namespace Zav::ui

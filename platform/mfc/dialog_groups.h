// Where the keyboard lands in a dialog's radio group: on the checked button,
// as the dialog manager puts it when a dialog opens or Tab enters the group,
// so that the first arrow key does not change the choice unasked.
#pragma once

#include "platform/win32/types.h"

namespace Zav::platform {

// The control that takes the focus when `control` is reached as a tab stop:
// for a radio button, the checked radio button of its group (from the
// WS_GROUP control to the one before the next) when that one is enabled and
// shown; otherwise `control` itself. Null stays null.
HWND TabTargetOf(HWND control);

}  // namespace Zav::platform

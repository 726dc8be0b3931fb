// The lock keys' state as the X server keeps it (its XKB locked modifiers):
// GetKeyState answers the toggle bit of VK_CAPITAL and VK_NUMLOCK from it.
#pragma once

namespace Zav::ui {

// False when there is no X display or no keyboard extension.
bool ReadLockKeys(bool& caps_lock, bool& num_lock);

}  // namespace Zav::ui

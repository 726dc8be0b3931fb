// Virtual-key codes and the keyboard and cursor state a message handler asks
// for (GetKeyState, GetAsyncKeyState, GetCursorPos). The window backend sets
// the state of the message it is delivering; headless code and tests set it
// through the hooks below. Without either every key is up and the cursor at 0,0.
#pragma once

#include "platform/win32/types.h"
#include "platform/win32/window_placement.h"

// ---- Virtual keys (Windows values) ----------------------------------------------
#ifndef VK_LBUTTON
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#endif

// The state of `virtual_key` for the message being handled on this thread:
// the high bit (result < 0) when it is down, bit 0 when a toggle key is on.
SHORT GetKeyState(int virtual_key);
// The same, as last set, for any thread.
SHORT GetAsyncKeyState(int virtual_key);
// The cursor's position in screen coordinates; FALSE for a null pointer.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

namespace Zav::platform {

// Sets the state this thread's GetKeyState answers (and GetAsyncKeyState's):
// `down` sets the high bit, `toggled` bit 0. VK_SHIFT, VK_CONTROL and VK_MENU
// also follow their left and right keys.
void SetKeyState(int virtual_key, bool down, bool toggled = false);
// Every key up and untoggled, on this thread and for GetAsyncKeyState.
void ResetKeyState();

}  // namespace Zav::platform

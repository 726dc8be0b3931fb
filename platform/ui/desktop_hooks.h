// The windowed versions of the headless desktop hooks, installed by
// AfxWinMain: message boxes (shown by the user-interface thread; a caller on
// another thread waits for the answer), the wait cursor, the monitors, the
// foreground window's title and the clipboard's text.
#pragma once

#include <functional>

#include "platform/win32/message_box.h"

namespace Zav::ui {

// Shows a message box and answers its ID* value; runs on the UI thread.
using MessageBoxShower = std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;

// Installs every windowed hook; the calling thread is the UI thread. With
// `shower`, message boxes are shown by it (tests); else by the toolkit's
// message dialog.
void InstallDesktopHooks(MessageBoxShower shower = {});
// Puts the headless defaults back.
void RemoveDesktopHooks();

}  // namespace Zav::ui

// The toolkit's start and stop for programs and measurements that run windows
// without AfxWinMain, and the two ways to wait for the screen: painting a
// window's pending areas at once, and one round trip to the X server.
#pragma once

#include <string>

#include "platform/mfc/window_messages.h"
#include "platform/ui/x_server_answer.h"

namespace Zav::ui {

// The window backend makes X calls on the toolkit's windows (their X
// windows, read-back, shape, opacity, activation), so the toolkit opens its
// display on X11 whatever session runs the program: a Wayland desktop's
// XWayland included, where GTK would choose Wayland itself; a GDK_BACKEND
// that names no X11 is dropped from the environment. Call before the
// toolkit starts; StartToolkit and AfxWinMain do.
void ChooseX11Backend();
// How long the look before the toolkit's start waits for an X server to
// take the connection and again for its answer. Long enough for a Wayland
// session's XWayland that starts on the first connection.
inline constexpr int kXServerStartAnswerMs = 20000;
// The look before the toolkit opens its display, since Xlib waits without a
// bound for a server that takes the connection and never answers. Empty when
// an X server on DISPLAY accepts this program: its connection then stays open
// in `held` until the caller closes it once the toolkit has its own (a server
// that resets when its last client leaves, as xvfb-run's, must not be left
// without one before). Otherwise the line that says why not, as
// WhyTheToolkitDidNotStart words it; nothing waits longer than
// kXServerStartAnswerMs for each step.
std::string CheckXServerBeforeStart(XServerConnection& held);
// Why the toolkit could not open its display, in a few words: DISPLAY is
// not set, no X server answers there (or one takes the connection and never
// answers), the server refused the connection (with the reason it gave, such
// as a missing authorization, cut and made printable), or the server
// answers and the toolkit refused it all the same. Ask only after the toolkit failed to
// start: a connection opened and closed before the toolkit has its own may
// be the server's only client, and a server that resets when its last
// client leaves (xvfb-run's) then drops the toolkit's connection as it
// comes. Every wait is bounded: the server is asked (AskXServer) before
// Xlib opens the display.
std::string WhyTheToolkitDidNotStart();

// Starts wxWidgets on the display (on X11), installs the window system and
// makes an event loop active; false when the toolkit cannot start, or when
// the look before it (CheckXServerBeforeStart) finds no X server that takes
// this program.
bool StartToolkit(int argc, char** argv);
// Undoes StartToolkit.
void StopToolkit();
// Paints the window's pending areas now (the toolkit's synchronous update).
void RepaintNow(HWND window);
// Waits until the X server has handled every request sent so far.
void SyncWithServer();
// Handles the toolkit's events and the thread's messages for `milliseconds`
// or until `done` answers true; returns what `done` last answered.
bool RunToolkitUntil(bool (*done)(void* context), void* context, int milliseconds);

}  // namespace Zav::ui

// A shown frame's own toolkit window: its shape, its opacity and its X
// window. wxWidgets offers shape and opacity only in forms that stop working
// once the frame is shown (a cleared shape stays, an opacity set after the
// first show never reaches the window manager), so the window backend makes
// these few calls itself.
#pragma once

#include <cairo.h>

#include <optional>

class wxTopLevelWindow;
class wxRect;

namespace Zav::ui {

// Shapes the frame's toplevel window to `shape` (in the coordinates of that
// window, which starts below any window-manager decoration), or makes it
// whole again when `shape` is null. False when the frame is not realised yet
// or the toolkit lacks the call.
bool SetFrameShape(wxTopLevelWindow& frame, const cairo_region_t* shape);

// The screen position and size of the frame's toplevel window (inside any
// decoration); false when it is not realised.
bool FrameBounds(wxTopLevelWindow& frame, int& x, int& y, int& width, int& height);

// Sets the frame's window opacity (alpha 0 ... 255, 255 opaque); under X11
// the window's _NET_WM_WINDOW_OPACITY property, which a compositing window
// manager applies. False when the frame is not realised.
bool SetFrameOpacity(wxTopLevelWindow& frame, unsigned char alpha);

// Whether a window manager runs that tells a new window its decorations
// before showing it (_NET_REQUEST_FRAME_EXTENTS): wx then shows a frame only
// after a first layout at 2 x 1 pixels.
bool WindowManagerTellsDecorations();

// The decorations the frame asks the window manager for (GdkWMDecoration
// bits, as the frame's style gave them; 0: none).
int FrameDecorations(wxTopLevelWindow& frame);
// Asks for `decorations` (0: an undecorated window, no title bar, no
// borders): the toolkit's switch and the Motif hint a window manager reads,
// at once when the frame is realised, else at its realisation. wx learns the
// new size of the decorations from the window manager's frame extents as
// they change.
void SetFrameDecorations(wxTopLevelWindow& frame, int decorations);

// Where a window manager has put the frame it framed: its outer rectangle
// on the screen, in `outer` (the toplevel window's place and size, as the
// events the toolkit has read tell them, one moment of the frame's, with
// the frame extents the manager set on it around them). kFramed then;
// kNotYet while a manager runs that has not framed it (no _NET_FRAME_EXTENTS
// on its window yet); kNoManager when none runs, so the frame lies where it
// was asked. A frame shown `undecorated` has nothing around its window,
// whatever extents a manager set on it (one may set those of a decorated
// window before it reads that the window wants none).
enum class FramePlace { kFramed, kNotYet, kNoManager };
FramePlace ManagedFrameRect(wxTopLevelWindow& frame, wxRect& outer, bool undecorated = false);
// Whether the toolkit has read the events that brought the frame to the
// place the server has it at now (a round trip): its root origin kept from
// them is the server's. A place someone else gave the frame just now is
// judged once they are read, with the size they tell.
bool FrameEventsRead(wxTopLevelWindow& frame);
// Whether the size of the frame's window that the toolkit has from the
// events it read is the size the X server has now (a round trip): a size a
// window manager only told (a report ahead of its change) or one the server
// has changed since is not yet where the window is. True where nothing can
// be asked (no window yet).
bool FrameSizeReadIsOnServer(wxTopLevelWindow& frame);
// The same as the X server last reported it (reported_window_state.h):
// asks the server nothing while nothing changed, for the display's answer
// to each move and size event. The frame's place is the toolkit's from the
// server's last configure event of it.
FramePlace ReportedFrameRect(wxTopLevelWindow& frame, wxRect& outer, bool undecorated = false);

// The frame extents (left, right, top, bottom) a window manager set on the
// frame's window, as the server has them now; false while none are set or
// no manager runs.
bool FrameExtentsOnServer(wxTopLevelWindow& frame, int (&extents)[4]);

// Asks for the frame's outer top-left corner at (x, y) (where a window
// manager places its frame); its size stays.
void MoveFrameCorner(wxTopLevelWindow& frame, int x, int y);

// Whether the window manager holds the frame maximised or minimised, by the
// one rule for a frame's state (StateOfAtoms, reported_window_state.h:
// maximised both ways), as its window's _NET_WM_STATE tells now at the
// server (the toolkit learns it later, and may hear of the new size first);
// false without a manager or before it is realised.
bool FrameMaximisedOrHiddenOnServer(wxTopLevelWindow& frame);
// The same as the X server last reported it, asking it nothing while
// nothing changed.
bool FrameReportedMaximisedOrHidden(wxTopLevelWindow& frame);
// Whether the frame is maximised one way only, as the server last reported
// it (asking it nothing while nothing changed) or as it tells now.
bool FrameReportedMaximisedOneWay(wxTopLevelWindow& frame);
bool FrameMaximisedOneWayOnServer(wxTopLevelWindow& frame);
// The work area of the frame's monitor: its rectangle within the work area
// the manager set (as the server last reported it), the whole monitor where
// it set none.
wxRect FrameWorkArea(wxTopLevelWindow& frame);
// Whether the window manager holds the frame at a size of its own choice
// (maximised either way, or minimised), as the server tells now: an asked
// size is not asked back then.
bool FrameSizedByManagerOnServer(wxTopLevelWindow& frame);
// Whether the window manager holds the frame maximised, by the same rule,
// as the server tells now; nothing without a manager or before it is
// realised.
std::optional<bool> FrameMaximisedOnServer(wxTopLevelWindow& frame);

// The program never asks for a full screen, but a window manager may hold a
// window in one by its own rule (metacity: an undecorated window asked at
// its monitor's rectangle) and keep it there, unframed, when its
// decorations come back. Asks the manager (_NET_WM_STATE) to take the frame
// out of the full screen its window has on the server now; false when it has
// none (or no manager runs), and nothing is asked.
bool AskFrameOutOfFullScreen(wxTopLevelWindow& frame);

// Tells the toolkit the frame has no decorations around it (frame extents
// of nought), as a window manager tells it once it took them away; one that
// leaves the old extents on a window it no longer frames otherwise keeps
// the toolkit taking them out of the frame's outer size.
void ForgetFrameDecorations(wxTopLevelWindow& frame);
// The frame extents (left, right, top, bottom) a window manager set on the
// frame's window, as the X server last reported them (asking it nothing
// while nothing changed); false while none are set or no manager runs.
bool ReportedFrameExtents(wxTopLevelWindow& frame, int (&extents)[4]);
// The frame extents (left, right, top, bottom) a window manager set on the
// frame's window while it holds it normal (in a frame of its own, mapped,
// maximised neither way nor minimised), as the X server last reported them
// (asking it nothing while nothing changed), and that manager (its check
// window) in `manager`; false otherwise.
bool ReportedNormalFrameExtents(wxTopLevelWindow& frame, int (&extents)[4], unsigned long& manager);
// How many times the window manager has changed the frame around the
// frame's window, as the X server last reported it (asking it nothing while
// nothing changed): a change of decorations is handled once this moved on.
unsigned long FrameReportedFramings(wxTopLevelWindow& frame);
// Whether the window manager has nothing around the frame's window, as the
// X server last reported it: the window is out of any frame of the
// manager's (metacity takes the frame away with the decorations) or its
// frame extents are nought (one that keeps an empty frame).
bool FrameReportedUndecorated(wxTopLevelWindow& frame);
// Whether the window manager has framed the frame's window as the X server
// last reported it: mapped it, and put it into a frame with frame extents
// set or left it out of any frame. A manager may set frame extents on a
// window it has not framed yet (asked for them to lay it out).
bool FrameReportedFramed(wxTopLevelWindow& frame);
// Tells the toolkit the frame has `extents` (left, right, top, bottom)
// around it, as a window manager tells it when it sets them.
void TellFrameDecorations(wxTopLevelWindow& frame, const int (&extents)[4]);

// The X window of the frame's toplevel window; 0 when it is not realised.
unsigned long FrameXWindow(wxTopLevelWindow& frame);

}  // namespace Zav::ui

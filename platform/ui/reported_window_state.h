// The window manager and the state a window manager set on the display's
// frames, as the X server last reported them: each item is read from the
// server once and kept, and read again only after an event of the
// toolkit's connection told that it changed (a property of the root or of
// the frame's window, its map or unmap or reparenting, the destruction of
// the manager's check window). The display's answer to every move and size event of a
// frame (a window manager sends one per step of a drag) reads these and
// asks the server nothing. The UI thread's.
#pragma once

#include <cstddef>

struct _XDisplay;  // Xlib's Display

namespace Zav::ui {

// The running window manager's check window, as RunningWindowManager
// (window_manager.h) finds it: kept until the root's
// _NET_SUPPORTING_WM_CHECK changes or the window it named is destroyed (a
// manager that ended, however it ended, destroyed it); 0 for none.
unsigned long ReportedWindowManager(_XDisplay* display);

// The one rule for a frame's state from its _NET_WM_STATE atoms, asked
// now or as reported: maximised when maximised both ways, as the toolkit
// and a stored placement count it (maximised one way only, the frame is
// normal: its normal rectangle follows it); minimised when hidden. Either
// maximised state is a size the manager chose by a rule of its own, which
// an asked place does not ask back.
struct StateOfWindow {
  bool maximised = false;
  bool one_way = false;  // maximised in one direction only
  bool hidden = false;
};
StateOfWindow StateOfAtoms(_XDisplay* display, const unsigned long* atoms, std::size_t count);

// What a window manager set on top-level X window `xid` of the toolkit's,
// each kept until an event tells it changed (its parent straight from the
// event that tells it).
struct ReportedFrameState {
  bool mapped = false;                // the window itself (its frame's map is the manager's)
  bool has_extents = false;           // _NET_FRAME_EXTENTS is set
  long extents[4] = {0, 0, 0, 0};     // left, right, top, bottom
  bool maximised_or_hidden = false;   // maximised or minimised by StateOfAtoms
  bool one_way = false;               // maximised in one direction only
  bool unframed = false;              // its parent is the root: no manager's frame around it
  // How many times the manager has changed the frame around the window
  // since it was first looked at (put it into a frame or out of one, set
  // its frame extents, also to the same ones): its word on a change of
  // decorations, which a busy manager gives late.
  unsigned long framings = 0;
};
ReportedFrameState ReportedStateOf(_XDisplay* display, unsigned long xid);

// The work area the running manager set on the root (_NET_WORKAREA, its
// first desktop's: x, y, width, height), kept until the root reports its
// change; false where none is set.
bool ReportedWorkArea(_XDisplay* display, long (&area)[4]);

// Called with the X window of each change of a kept frame's _NET_WM_STATE
// as the toolkit's connection reads it, before the toolkit handles it
// (null: none); one hook, the window system's.
void SetStateHook(void (*hook)(unsigned long window));

// Called with the X window of each configure event on the toolkit's
// connection before the toolkit handles it (null: none); one hook, the
// toolkit's frame extents record's (toolkit_extents_record.h).
void SetConfigureHook(void (*hook)(unsigned long window));

}  // namespace Zav::ui

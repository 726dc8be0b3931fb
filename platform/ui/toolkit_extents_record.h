// The toolkit's record of frame extents. wx keeps one record of the frame
// extents (a window manager's borders around a window) for all its top-level
// windows of one kind of decorations: it starts every new window of that
// kind with them and turns each move a manager reports into a window's outer
// corner with them. It writes the record whenever it hears a window's new
// extents while it does not count that window maximised; a manager that
// changes the extents before it sets the maximised state (xfwm4, fluxbox)
// so leaves a maximised frame's there: the next window starts off by the
// borders in size, and every move is judged off by them in place.
//
// The rule kept here, for decorated windows (an undecorated one's record is
// the toolkit's own):
//   - before the toolkit handles a configure event of one of its top-level
//     windows, the record holds that window's own extents as the server
//     last reported them, whatever its state: its outer corner is then its
//     client's place less its own borders;
//   - before a top-level window is made, the record holds the largest
//     extents the running manager gave a window of that kind while the
//     server held it neither maximised nor minimised. A manager's borders
//     are never larger around a maximised frame than around a normal one,
//     so this needs no guess of which state a change of extents belongs to.
// The record is reached through a private member of wxWidgets, used only
// with the versions it was checked against (toolkit_extents_record.cpp),
// built and run; with another the record is the toolkit's own, and the
// first window made says so once (OutputDebugStringA).
// The UI thread's.
#pragma once

class wxTopLevelWindow;

namespace Zav::ui {

// Before `unmade` (constructed, its toolkit window not made yet: wx's
// two-step creation) is made as a decorated top-level window. Also starts
// keeping the record at each configure event.
void BeforeTopLevelWindowIsMade(wxTopLevelWindow& unmade);

// Whether the record is kept by the rule above: the toolkit's headers and
// library are a version it was checked against.
bool ToolkitExtentsRecordKept();

}  // namespace Zav::ui

// Where a point of a window's client area lies on the screen, worked out
// as the toolkit works it out (the window's place in its top-level window,
// then that window's on the root) but with the top-level window's root
// origin kept from the server's events (x_root_origin.h): no round trip to
// the X server per paint or per event.
#pragma once

#include <wx/gdicmn.h>

class wxWindow;

namespace Zav::ui {

// The screen point of `client` (in `window`'s client coordinates); the
// toolkit's own answer where the kept origin does not serve (a window
// without a client area of its own, not realised yet, or laid out right to
// left).
wxPoint ScreenPointOf(wxWindow& window, const wxPoint& client);

}  // namespace Zav::ui

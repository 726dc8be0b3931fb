// The screen point of a client point (screen_position.h).
#include "platform/ui/screen_position.h"

#include <wx/utils.h>
#include <wx/window.h>

#include "platform/ui/toolkit_calls.h"
#include "platform/ui/x_root_origin.h"

namespace Zav::ui {

wxPoint ScreenPointOf(wxWindow& window, const wxPoint& client) {
  const ToolkitCalls& gtk = Toolkit();
  // A child the toolkit has not placed yet (its move waits for the next
  // layout) lies where the window says, in its parent: the toolkit's own
  // answer takes the same way.
  wxWindow* parent = window.GetParent();
  if (!window.m_isGtkPositionValid && !window.IsTopLevel() && parent != nullptr) {
    const long border = window.GetWindowStyleFlag() & wxBORDER_MASK;
    if ((border != 0 && border != wxBORDER_NONE) || window.GetLayoutDirection() == wxLayout_RightToLeft) {
      return window.ClientToScreen(client);
    }
    return ScreenPointOf(*parent, window.GetPosition() + client);
  }
  void* widget = window.m_wxwindow;
  void* source = widget != nullptr && gtk.widget_window != nullptr ? gtk.widget_window(widget) : nullptr;
  void* display = wxGetX11Display();
  if (source == nullptr || display == nullptr || !IsX11Window(source) || gtk.get_position == nullptr ||
      gtk.get_parent == nullptr || gtk.get_toplevel == nullptr || gtk.xid == nullptr ||
      window.GetLayoutDirection() == wxLayout_RightToLeft || !window.IsShownOnScreen()) {
    return window.ClientToScreen(client);
  }
  // The source window's place in its top-level window, as the toolkit
  // keeps it (client-side windows are the toolkit's own).
  void* top = gtk.get_toplevel(source);
  int x = 0;
  int y = 0;
  for (void* at = source; at != nullptr && at != top; at = gtk.get_parent(at)) {
    int dx = 0;
    int dy = 0;
    gtk.get_position(at, &dx, &dy);
    x += dx;
    y += dy;
  }
  int root_x = 0;
  int root_y = 0;
  if (top == nullptr || !KeptRootOrigin(static_cast<_XDisplay*>(display), gtk.xid(top), root_x, root_y)) {
    return window.ClientToScreen(client);
  }
  return wxPoint(client.x + x + root_x, client.y + y + root_y);
}

}  // namespace Zav::ui

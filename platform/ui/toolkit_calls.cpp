// The toolkit's calls looked up by name in the process, where wxWidgets has
// loaded GTK 3 and GDK.
#include "platform/ui/toolkit_calls.h"

#include <dlfcn.h>

namespace Zav::ui {

namespace {

template <typename F>
void LookUp(F& call, const char* name) {
  call = reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, name));
}

}  // namespace

const ToolkitCalls& Toolkit() {
  static const ToolkitCalls calls = [] {
    ToolkitCalls found;
    LookUp(found.widget_window, "gtk_widget_get_window");
    LookUp(found.realize, "gtk_widget_realize");
    LookUp(found.mapped, "gtk_widget_get_mapped");
    LookUp(found.set_transient_for, "gtk_window_set_transient_for");
    LookUp(found.set_type_hint, "gtk_window_set_type_hint");
    LookUp(found.set_modal_hint, "gdk_window_set_modal_hint");
    LookUp(found.set_opacity, "gdk_window_set_opacity");
    LookUp(found.get_origin, "gdk_window_get_origin");
    LookUp(found.get_width, "gdk_window_get_width");
    LookUp(found.get_height, "gdk_window_get_height");
    LookUp(found.xid, "gdk_x11_window_get_xid");
    LookUp(found.focus, "gdk_window_focus");
    LookUp(found.server_time, "gdk_x11_get_server_time");
    LookUp(found.default_display, "gdk_display_get_default");
    LookUp(found.trap_push, "gdk_x11_display_error_trap_push");
    LookUp(found.trap_pop, "gdk_x11_display_error_trap_pop");
    LookUp(found.user_time, "gdk_x11_display_get_user_time");
    return found;
  }();
  return calls;
}

}  // namespace Zav::ui

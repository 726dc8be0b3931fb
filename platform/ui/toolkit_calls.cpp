// The toolkit's calls looked up by name in the process, where wxWidgets has
// loaded GTK 3 and GDK.
#include "platform/ui/toolkit_calls.h"

#include <dlfcn.h>

namespace Zav::ui {

namespace {

template <typename F>
void Find(F& call, const char* name) {
  call = reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, name));
}

}  // namespace

const ToolkitCalls& Toolkit() {
  static const ToolkitCalls calls = [] {
    ToolkitCalls found;
    Find(found.widget_window, "gtk_widget_get_window");
    Find(found.realize, "gtk_widget_realize");
    Find(found.mapped, "gtk_widget_get_mapped");
    Find(found.present, "gtk_window_present");
    Find(found.set_transient_for, "gtk_window_set_transient_for");
    Find(found.set_type_hint, "gtk_window_set_type_hint");
    Find(found.set_modal_hint, "gdk_window_set_modal_hint");
    Find(found.set_opacity, "gdk_window_set_opacity");
    Find(found.get_origin, "gdk_window_get_origin");
    Find(found.get_width, "gdk_window_get_width");
    Find(found.get_height, "gdk_window_get_height");
    Find(found.xid, "gdk_x11_window_get_xid");
    Find(found.default_display, "gdk_display_get_default");
    Find(found.trap_push, "gdk_x11_display_error_trap_push");
    Find(found.trap_pop, "gdk_x11_display_error_trap_pop");
    return found;
  }();
  return calls;
}

}  // namespace Zav::ui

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
    LookUp(found.set_focus_on_map, "gtk_window_set_focus_on_map");
    LookUp(found.x11_display_type, "gdk_x11_display_get_type");
    LookUp(found.instance_is_a, "g_type_check_instance_is_a");
    LookUp(found.window_display, "gdk_window_get_display");
    LookUp(found.lookup_xid, "gdk_x11_window_lookup_for_display");
    LookUp(found.window_type, "gtk_window_get_type");
    LookUp(found.widget_type, "gtk_widget_get_type");
    LookUp(found.signal_lookup, "g_signal_lookup");
    LookUp(found.add_emission_hook, "g_signal_add_emission_hook");
    LookUp(found.value_object, "g_value_get_object");
    LookUp(found.set_gdk_focus_on_map, "gdk_window_set_focus_on_map");
    return found;
  }();
  return calls;
}

bool IsX11Display(void* gdk_display) {
  const ToolkitCalls& gdk = Toolkit();
  if (gdk_display == nullptr || gdk.x11_display_type == nullptr || gdk.instance_is_a == nullptr) return false;
  return gdk.instance_is_a(gdk_display, gdk.x11_display_type()) != 0;
}

bool IsX11Window(void* gdk_window) {
  const ToolkitCalls& gdk = Toolkit();
  return gdk_window != nullptr && gdk.window_display != nullptr && IsX11Display(gdk.window_display(gdk_window));
}

}  // namespace Zav::ui

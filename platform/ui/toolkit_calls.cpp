// The toolkit's calls looked up by name in the process, where wxWidgets has
// loaded GTK 3 and GDK.
#include "platform/ui/toolkit_calls.h"

#include <dlfcn.h>

namespace Zav::ui {

namespace {

// F is deduced from the field passed in, so the field's declared signature alone decides how the
// function is later called. Nothing checks it against the library: a wrong parameter list still
// compiles and fails only at the call.
template <typename F>
void LookUp(F& call, const char* name) {
  // dlsym gives null for a name that no loaded library exports, so a missing function leaves its
  // field null and callers test the field before using it.
  call = reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, name));
}

// GObject's type check (G_TYPE_CHECK_INSTANCE_TYPE) and GDK's X11 types: a
// GdkWindow or GdkDisplay of another backend (Wayland) is no X object, and
// an X11 call on it reads or writes what is not there.
using GType = unsigned long;
// The unguarded X11 functions and the type getters that the guards below test against. Toolkit()
// fills them during its one initialisation and hands out only the guards for the calls that take
// an X11 object.
struct X11Types {
  int (*is_a)(void* instance, GType type) = nullptr;
  GType (*window_type)() = nullptr;
  GType (*display_type)() = nullptr;
  unsigned long (*xid)(void*) = nullptr;
  unsigned (*server_time)(void*) = nullptr;
  void (*trap_push)(void*) = nullptr;
  int (*trap_pop)(void*) = nullptr;
  unsigned (*user_time)(void*) = nullptr;
  void* (*lookup_xid)(void*, unsigned long) = nullptr;
};

// A static inside the function, because the guards are plain function pointers that carry no state
// and need one shared place to find the real calls.
X11Types& Real() {
  static X11Types real;
  return real;
}

bool IsA(void* instance, GType (*type)()) {
  const X11Types& real = Real();
  // The order matters: the null tests come before type() and is_a are called, so a GDK that
  // exports no X11 type getter makes each object count as not X11.
  return instance != nullptr && real.is_a != nullptr && type != nullptr && real.is_a(instance, type()) != 0;
}

// The real xid is called without a null test of its own, as LookUpX11 publishes this guard only
// once the real function was found. The other guards rely on the same.
unsigned long XidOnX11(void* gdk_window) {
  return IsA(gdk_window, Real().window_type) ? Real().xid(gdk_window) : 0;
}

unsigned ServerTimeOnX11(void* gdk_window) {
  return IsA(gdk_window, Real().window_type) ? Real().server_time(gdk_window) : 0;
}

void TrapPushOnX11(void* display) {
  if (IsA(display, Real().display_type)) Real().trap_push(display);
}

// The 0 for a display of another backend reads the same as a trap that caught no error.
int TrapPopOnX11(void* display) {
  return IsA(display, Real().display_type) ? Real().trap_pop(display) : 0;
}

unsigned UserTimeOnX11(void* display) {
  return IsA(display, Real().display_type) ? Real().user_time(display) : 0;
}

void* LookupXidOnX11(void* display, unsigned long xid) {
  return IsA(display, Real().display_type) ? Real().lookup_xid(display, xid) : nullptr;
}

// `call` becomes `guarded` when the toolkit has the real call, kept in `real`.
template <typename F>
void LookUpX11(F& call, F& real, F guarded, const char* name) {
  LookUp(real, name);
  // A found name shows only that GDK was built with X11 support, not that X11 is in use: under
  // Wayland the function can exist while each window belongs to the other backend. Null therefore
  // means absent, and the guard decides for each object.
  call = real != nullptr ? guarded : nullptr;
}

}  // namespace

const ToolkitCalls& Toolkit() {
  // Runs once, at the first call, and C++ makes other threads wait for it. A name not found then
  // stays null for the rest of the process.
  static const ToolkitCalls calls = [] {
    ToolkitCalls found;
    LookUp(found.widget_window, "gtk_widget_get_window");
    LookUp(found.realize, "gtk_widget_realize");
    LookUp(found.mapped, "gtk_widget_get_mapped");
    LookUp(found.set_transient_for, "gtk_window_set_transient_for");
    LookUp(found.transient_for, "gtk_window_get_transient_for");
    LookUp(found.set_type_hint, "gtk_window_set_type_hint");
    LookUp(found.set_decorated, "gtk_window_set_decorated");
    LookUp(found.move, "gtk_window_move");
    LookUp(found.window_kind, "gtk_window_get_window_type");
    LookUp(found.set_modal_hint, "gdk_window_set_modal_hint");
    LookUp(found.set_decorations, "gdk_window_set_decorations");
    LookUp(found.get_decorations, "gdk_window_get_decorations");
    LookUp(found.lower, "gdk_window_lower");
    LookUp(found.raise, "gdk_window_raise");
    LookUp(found.set_opacity, "gdk_window_set_opacity");
    LookUp(found.get_origin, "gdk_window_get_origin");
    LookUp(found.get_position, "gdk_window_get_position");
    LookUp(found.get_parent, "gdk_window_get_parent");
    LookUp(found.get_toplevel, "gdk_window_get_toplevel");
    LookUp(found.add_filter, "gdk_window_add_filter");
    LookUp(found.get_width, "gdk_window_get_width");
    LookUp(found.get_height, "gdk_window_get_height");
    X11Types& real = Real();
    LookUp(real.is_a, "g_type_check_instance_is_a");
    LookUp(real.window_type, "gdk_x11_window_get_type");
    LookUp(real.display_type, "gdk_x11_display_get_type");
    LookUpX11(found.xid, real.xid, XidOnX11, "gdk_x11_window_get_xid");
    LookUp(found.focus, "gdk_window_focus");
    LookUpX11(found.server_time, real.server_time, ServerTimeOnX11, "gdk_x11_get_server_time");
    LookUp(found.default_display, "gdk_display_get_default");
    LookUpX11(found.trap_push, real.trap_push, TrapPushOnX11, "gdk_x11_display_error_trap_push");
    LookUpX11(found.trap_pop, real.trap_pop, TrapPopOnX11, "gdk_x11_display_error_trap_pop");
    LookUpX11(found.user_time, real.user_time, UserTimeOnX11, "gdk_x11_display_get_user_time");
    // This call is of use only before the toolkit starts. Toolkit() can be called that early
    // because its initialiser only looks names up and runs none of them.
    LookUp(found.set_allowed_backends, "gdk_set_allowed_backends");
    LookUp(found.set_focus_on_map, "gtk_window_set_focus_on_map");
    LookUp(found.set_accept_focus, "gtk_window_set_accept_focus");
    LookUp(found.grab_focus, "gtk_widget_grab_focus");
    LookUp(found.can_focus, "gtk_widget_get_can_focus");
    LookUp(found.child_focus, "gtk_widget_child_focus");
    LookUp(found.window_focus, "gtk_window_get_focus");
    LookUp(found.is_ancestor, "gtk_widget_is_ancestor");
    LookUp(found.container_type, "gtk_container_get_type");
    // Copied from the values looked up above, so these two lines must stay after those lookups.
    // Copied earlier they would be null, and IsX11Display would answer false for every display.
    found.x11_display_type = real.display_type;
    found.instance_is_a = real.is_a;
    LookUp(found.window_display, "gdk_window_get_display");
    LookUpX11(found.lookup_xid, real.lookup_xid, LookupXidOnX11, "gdk_x11_window_lookup_for_display");
    LookUp(found.window_type, "gtk_window_get_type");
    LookUp(found.widget_type, "gtk_widget_get_type");
    LookUp(found.signal_lookup, "g_signal_lookup");
    LookUp(found.add_emission_hook, "g_signal_add_emission_hook");
    LookUp(found.value_object, "g_value_get_object");
    LookUp(found.set_gdk_focus_on_map, "gdk_window_set_focus_on_map");
    LookUp(found.widget_toplevel, "gtk_widget_get_toplevel");
    LookUp(found.object_get_data, "g_object_get_data");
    LookUp(found.object_set_data, "g_object_set_data");
    LookUp(found.scrolled_window_type, "gtk_scrolled_window_get_type");
    LookUp(found.set_overlay_scrolling, "gtk_scrolled_window_set_overlay_scrolling");
    LookUp(found.get_overlay_scrolling, "gtk_scrolled_window_get_overlay_scrolling");
    LookUp(found.object_unref, "g_object_unref");
    LookUp(found.default_screen, "gdk_screen_get_default");
    LookUp(found.css_provider_new, "gtk_css_provider_new");
    LookUp(found.css_provider_load, "gtk_css_provider_load_from_data");
    LookUp(found.add_screen_style, "gtk_style_context_add_provider_for_screen");
    LookUp(found.error_free, "g_error_free");
    return found;
  }();
  return calls;
}

bool IsX11Display(void* gdk_display) {
  const ToolkitCalls& gdk = Toolkit();
  if (gdk_display == nullptr || gdk.x11_display_type == nullptr || gdk.instance_is_a == nullptr) return false;
  return gdk.instance_is_a(gdk_display, gdk.x11_display_type()) != 0;
}

// Asks the window for its display with a plain GDK call, which works on each backend, then judges
// that display. A null window gives false.
bool IsX11Window(void* gdk_window) {
  const ToolkitCalls& gdk = Toolkit();
  return gdk_window != nullptr && gdk.window_display != nullptr && IsX11Display(gdk.window_display(gdk_window));
}

ToolkitTrap::ToolkitTrap() {
  const ToolkitCalls& gdk = Toolkit();
  // trap_pop is tested before anything is pushed, so that no trap is set that the destructor could
  // not take off again. Returning here leaves display_ null, which set() reports as false.
  if (gdk.default_display == nullptr || gdk.trap_push == nullptr || gdk.trap_pop == nullptr) return;
  display_ = gdk.default_display();
  if (!IsX11Display(display_)) {
    // The default display may be a valid object of another backend. Clearing it keeps set() false
    // and stops the destructor from popping a trap that was never pushed.
    display_ = nullptr;
    return;
  }
  gdk.trap_push(display_);
}

ToolkitTrap::~ToolkitTrap() {
  // Pops on the display remembered from the constructor, so push and pop pair up even if the
  // default display has changed since. The error code is dropped: users of the trap learn of a
  // failure from the results of their own calls.
  if (display_ != nullptr) Toolkit().trap_pop(display_);
}

}  // namespace Zav::ui

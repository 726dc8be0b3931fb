// The GTK 3 and GDK calls the window backend makes beyond wxWidgets: window
// manager hints, activation and the times it carries, opacity, the X window
// and X error traps. Their headers are not part of the build; the functions
// are looked up once in the toolkit wxWidgets loaded, with their stable GTK 3
// signatures, pointers to the toolkit's objects passed as void*. A call the
// toolkit lacks is null. The X11 calls (the X window, the server's time, the
// error trap, the user's time) do nothing on an object of another backend:
// they answer 0 there.
#pragma once

namespace Zav::ui {

struct ToolkitCalls {
  // Widgets and top-level windows (GtkWidget*, GtkWindow*).
  void* (*widget_window)(void* widget) = nullptr;  // its GdkWindow*, null before it is realised
  void (*realize)(void* widget) = nullptr;
  int (*mapped)(void* widget) = nullptr;
  void (*set_transient_for)(void* window, void* parent) = nullptr;
  void (*set_type_hint)(void* window, int hint) = nullptr;
  // GDK windows (GdkWindow*).
  void (*set_modal_hint)(void* gdk_window, int modal) = nullptr;
  void (*set_opacity)(void* gdk_window, double opacity) = nullptr;
  int (*get_origin)(void* gdk_window, int* x, int* y) = nullptr;
  int (*get_width)(void* gdk_window) = nullptr;
  int (*get_height)(void* gdk_window) = nullptr;
  unsigned long (*xid)(void* gdk_window) = nullptr;
  // Activates the window as of `timestamp` (a _NET_ACTIVE_WINDOW request
  // from an application; without a window manager, raised and focused).
  void (*focus)(void* gdk_window, unsigned timestamp) = nullptr;
  unsigned (*server_time)(void* gdk_window) = nullptr;  // the X server's time now (a round trip)
  // The default display (GdkDisplay*) and its X error trap.
  void* (*default_display)() = nullptr;
  void (*trap_push)(void* display) = nullptr;
  int (*trap_pop)(void* display) = nullptr;  // the trapped error's code, 0 for none; waits for the server
  // The time of the latest key or button press the toolkit received on the display (0 before any).
  unsigned (*user_time)(void* display) = nullptr;
  // Limits the backends the toolkit may open its display with ("x11"); only
  // before it starts.
  void (*set_allowed_backends)(const char* backends) = nullptr;
};

// The calls, looked up at the first use.
const ToolkitCalls& Toolkit();

// GDK_WINDOW_TYPE_HINT_DIALOG.
inline constexpr int kGdkWindowTypeHintDialog = 1;

}  // namespace Zav::ui

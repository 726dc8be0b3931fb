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
  void* (*transient_for)(void* window) = nullptr;  // the GtkWindow* it is transient for, or null
  void (*set_type_hint)(void* window, int hint) = nullptr;
  // Whether the window manager draws the window's decorations (title bar,
  // borders): GTK's own switch, kept for the window's next realisation.
  void (*set_decorated)(void* window, int decorated) = nullptr;
  // Asks for the window's place: under a window manager its frame's outer
  // top-left corner; the size stays.
  void (*move)(void* window, int x, int y) = nullptr;
  // The kind of top-level window (GtkWindowType): kGtkWindowPopup for one
  // the window manager never manages nor focuses (override-redirect: a
  // menu, a tooltip, a combo box's list).
  int (*window_kind)(void* window) = nullptr;
  // GDK windows (GdkWindow*).
  void (*set_modal_hint)(void* gdk_window, int modal) = nullptr;
  // The decorations (GdkWMDecoration bits) of the window's Motif hint, which
  // a window manager reads: set, and read back (false when none were set).
  void (*set_decorations)(void* gdk_window, int decorations) = nullptr;
  int (*get_decorations)(void* gdk_window, int* decorations) = nullptr;
  // Puts the window below its siblings: a top-level window below every other
  // (a request to the window manager, where one runs).
  void (*lower)(void* gdk_window) = nullptr;
  // Puts the window above its siblings, asking for no focus (a request to
  // the window manager, where one runs).
  void (*raise)(void* gdk_window) = nullptr;
  void (*set_opacity)(void* gdk_window, double opacity) = nullptr;
  int (*get_origin)(void* gdk_window, int* x, int* y) = nullptr;
  // Its place as the toolkit last heard of it (a top-level window's: on the
  // root, from the server's last configure event), without asking the server.
  void (*get_position)(void* gdk_window, int* x, int* y) = nullptr;
  // The window's parent, and the top-level window it lies in (itself for
  // a top-level one), as the toolkit keeps them.
  void* (*get_parent)(void* gdk_window) = nullptr;
  void* (*get_toplevel)(void* gdk_window) = nullptr;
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
  // Whether GTK's next map of the top-level window (GtkWindow*) asks the
  // window manager for the focus (false: it maps with _NET_WM_USER_TIME 0).
  void (*set_focus_on_map)(void* window, int focus_on_map) = nullptr;
  // Whether the top-level window (GtkWindow*) takes the X input focus at
  // all (false: its WM_HINTS say no input, and the toolkit leaves a window
  // manager's WM_TAKE_FOCUS unanswered).
  void (*set_accept_focus)(void* window, int accept_focus) = nullptr;
  // Makes the widget (GtkWidget*) the focus widget of its top-level window,
  // which keeps it while inactive and gives it the keys once activated.
  void (*grab_focus)(void* widget) = nullptr;
  // Whether the widget takes the focus itself; a container's move of the
  // focus to its first child that takes it (direction 0: as Tab moves it),
  // whether one did; the GtkContainer type.
  int (*can_focus)(void* widget) = nullptr;
  int (*child_focus)(void* widget, int direction) = nullptr;
  // The widget that has the focus within a top-level GtkWindow (also while
  // the window is not active), null for none; whether `widget` lies inside
  // `ancestor`.
  void* (*window_focus)(void* window) = nullptr;
  int (*is_ancestor)(void* widget, void* ancestor) = nullptr;
  unsigned long (*container_type)() = nullptr;
  // The backend a display or window belongs to: the X11 display's type
  // (a GType) and GLib's instance check; the GdkDisplay* of a GdkWindow*.
  unsigned long (*x11_display_type)() = nullptr;
  int (*instance_is_a)(void* instance, unsigned long type) = nullptr;
  void* (*window_display)(void* gdk_window) = nullptr;
  // The GdkWindow* the toolkit made for X window `xid`, null for another
  // client's or on a display of another backend.
  void* (*lookup_xid)(void* display, unsigned long xid) = nullptr;
  // A hook on every emission of a widget signal (GLib's emission hooks,
  // run after the signal's own first handler), for windows the toolkit
  // itself makes and shows: the GtkWindow type, a signal's id by name, the
  // object a GValue holds, and the GdkWindow's own focus-on-map hint.
  unsigned long (*window_type)() = nullptr;
  unsigned long (*widget_type)() = nullptr;
  unsigned (*signal_lookup)(const char* name, unsigned long type) = nullptr;
  unsigned long (*add_emission_hook)(unsigned signal, unsigned detail,
                                     int (*hook)(void* hint, unsigned count, const void* values, void* data),
                                     void* data, void (*destroy)(void*)) = nullptr;
  void* (*value_object)(const void* value) = nullptr;
  // A filter on every X event of the toolkit's connection (a null GdkWindow*),
  // called with the XEvent* before the toolkit handles it; it returns 0
  // (GDK_FILTER_CONTINUE) to let the toolkit go on.
  void (*add_filter)(void* gdk_window, int (*filter)(void* xevent, void* event, void* data), void* data) = nullptr;
  void (*set_gdk_focus_on_map)(void* gdk_window, int focus_on_map) = nullptr;
  // The top-level widget `widget` lies in (itself when it lies in none).
  void* (*widget_toplevel)(void* widget) = nullptr;
  // Data named `key` kept with a toolkit object (GObject*), gone with it.
  void* (*object_get_data)(void* object, const char* key) = nullptr;
  void (*object_set_data)(void* object, const char* key, void* data) = nullptr;
  // The GtkScrolledWindow type, and whether such a window's scroll bars lie
  // over its content, in sight only while the pointer is near them.
  unsigned long (*scrolled_window_type)() = nullptr;
  void (*set_overlay_scrolling)(void* scrolled_window, int overlay) = nullptr;
  int (*get_overlay_scrolling)(void* scrolled_window) = nullptr;
  void (*object_unref)(void* object) = nullptr;
  // Style sheets (GtkCssProvider*) over every widget of a screen (GdkScreen*):
  // the default screen, a new sheet, its rules from text (NUL-terminated with
  // `length` -1; false with `*error` a GError* the caller frees on a rule the
  // toolkit cannot read) and the sheet added to the screen at `priority`.
  void* (*default_screen)() = nullptr;
  void* (*css_provider_new)() = nullptr;
  int (*css_provider_load)(void* provider, const char* data, long length, void** error) = nullptr;
  void (*add_screen_style)(void* screen, void* provider, unsigned priority) = nullptr;
  void (*error_free)(void* error) = nullptr;
};

// The calls, looked up at the first use.
const ToolkitCalls& Toolkit();

// Whether `gdk_display` (a GdkDisplay*) is an X11 display: only then may the
// X11 calls above and Xlib act on it or its windows.
bool IsX11Display(void* gdk_display);
// Whether `gdk_window` (a GdkWindow*) is a window on an X11 display.
bool IsX11Window(void* gdk_window);

// The toolkit's X error trap on its default X11 display while it lives: a
// window read or changed meanwhile may be gone at the server, and its error
// then fails the call instead of ending the program. Not set (set() false)
// without an X11 display or the calls.
class ToolkitTrap {
 public:
  ToolkitTrap();
  ~ToolkitTrap();
  ToolkitTrap(const ToolkitTrap&) = delete;
  ToolkitTrap& operator=(const ToolkitTrap&) = delete;
  bool set() const { return display_ != nullptr; }

 private:
  void* display_ = nullptr;
};

// GDK_WINDOW_TYPE_HINT_DIALOG.
inline constexpr int kGdkWindowTypeHintDialog = 1;
// GTK_WINDOW_POPUP.
inline constexpr int kGtkWindowPopup = 1;
// GTK_STYLE_PROVIDER_PRIORITY_APPLICATION: above the theme, below the user's own style sheet.
inline constexpr unsigned kGtkStylePriorityApplication = 600;

}  // namespace Zav::ui

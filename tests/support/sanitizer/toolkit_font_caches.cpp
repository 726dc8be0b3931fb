// Linked into every program of the sanitizer tree: at the program's end,
// before the leak check, the toolkit's text layout lets go of its font
// caches, as its libraries offer for a leak checker. fontconfig keeps the
// elements of each pattern at an offset from the pattern, not by pointer, so
// every pattern still cached at the end would show as leaked; once the
// caches are gone, whatever is still allocated is a block someone kept and
// lost, and is reported as any other (a pattern our code made and never
// destroyed included). The libraries are found among those already loaded:
// a program without the toolkit has nothing to let go.
//
// cairo's reset and fontconfig's end require every font and matched pattern
// to be gone, and end the process with an assertion when one is still held
// (a layout or a matched font someone kept): that would hide the program's
// whole leak report. So neither is tried while something holds them: the
// toolkit's default font map is dropped and watched through a weak pointer
// (a layout, a context or a font anyone kept holds it, and it holds the
// fonts), and our own code's fontconfig patterns are counted as it makes
// and destroys them (own_font_objects.cpp, which also names the function
// that made a pattern still held). What is held stays, the program says so,
// and the leak report shows what holds it beside every other leak. Should a
// reset end the program anyway (a holder neither check sees), the leak
// report is made before the process ends. Nothing here forks or waits: the
// program's other threads may hold any lock at its end.
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern "C" int zav_own_font_patterns_held() __attribute__((weak));

namespace {

template <typename Function>
Function Loaded(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
}

// GTK makes one tooltip window for a display and keeps it, hidden, for the
// process's life. Once a tooltip was shown, its label holds laid-out fonts:
// cairo's reset requires every font it made to be gone, so the tooltip
// windows go first. The list's windows are not referenced: each is held
// while it is destroyed.
void DestroyTheTooltipWindows() {
  struct List {
    void* data;
    List* next;
    List* prev;
  };
  const auto toplevels = Loaded<List* (*)()>("gtk_window_list_toplevels");
  const auto free_list = Loaded<void (*)(List*)>("g_list_free");
  const auto type_name = Loaded<const char* (*)(void*)>("g_type_name_from_instance");
  const auto hold = Loaded<void* (*)(void*)>("g_object_ref");
  const auto release = Loaded<void (*)(void*)>("g_object_unref");
  const auto destroy = Loaded<void (*)(void*)>("gtk_widget_destroy");
  if (toplevels == nullptr || free_list == nullptr || type_name == nullptr || hold == nullptr ||
      release == nullptr || destroy == nullptr) {
    return;
  }
  List* const windows = toplevels();
  for (List* window = windows; window != nullptr; window = window->next) {
    const char* name = type_name(window->data);
    if (name != nullptr && std::strcmp(name, "GtkTooltipWindow") == 0) {
      hold(window->data);
      destroy(window->data);
      release(window->data);
    }
  }
  free_list(windows);
}

using Reset = void (*)();

void Say(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

const char* volatile g_resetting = "";

// A reset that ends the program in its library's assertion: the leak report
// is made first, and said why it came early.
void OnAbortInAReset(int) {
  Say("toolkit font caches: ");
  Say(g_resetting);
  Say(" ended the program in its library's assertion: something neither check saw still held a font; "
      "the leak report follows\n");
  __lsan_do_leak_check();
  ::signal(SIGABRT, SIG_DFL);
  ::raise(SIGABRT);
}

void ResetGuarded(Reset reset, const char* name) {
  if (reset == nullptr) return;
  g_resetting = name;
  struct sigaction action {};
  struct sigaction given {};
  action.sa_handler = OnAbortInAReset;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGABRT, &action, &given);
  reset();
  ::sigaction(SIGABRT, &given, nullptr);
}

// Drops the toolkit's default font map of this thread and answers whether
// it is gone: false when something still holds it (and through it the
// fonts it made).
bool TheDefaultFontMapIsGone() {
  const auto get_default = Loaded<void* (*)()>("pango_cairo_font_map_get_default");
  const auto set_default = Loaded<void (*)(void*)>("pango_cairo_font_map_set_default");
  const auto add_weak = Loaded<void (*)(void*, void**)>("g_object_add_weak_pointer");
  const auto remove_weak = Loaded<void (*)(void*, void**)>("g_object_remove_weak_pointer");
  const auto type_named = Loaded<unsigned long (*)(const char*)>("g_type_from_name");
  if (set_default == nullptr) return true;  // no toolkit text layout in this program
  // The getter makes a map when there is none, which would itself leave
  // fontconfig's blocks: a program that never made one (its type is never
  // registered then) has none to drop.
  if (get_default == nullptr || add_weak == nullptr || remove_weak == nullptr || type_named == nullptr ||
      type_named("PangoCairoFcFontMap") == 0) {
    set_default(nullptr);
    return true;
  }
  static void* map = nullptr;
  map = get_default();
  if (map == nullptr) return true;
  add_weak(map, &map);
  set_default(nullptr);
  if (map == nullptr) return true;
  remove_weak(map, &map);
  return false;
}

// In this order: the thread's default font map holds cairo's font faces,
// which hold fontconfig's patterns; fontconfig's own configuration goes last.
// The toolkit runs on the main thread, which is the one that ends here.
void LetGoOfTheFontCaches() {
  DestroyTheTooltipWindows();
  const bool map_gone = TheDefaultFontMapIsGone();
  const int ours = zav_own_font_patterns_held != nullptr ? zav_own_font_patterns_held() : 0;
  if (!map_gone) {
    Say("toolkit font caches: still held at the program's end by a font object it kept (a layout, a context or a "
        "font holds the toolkit's font map): cairo's and fontconfig's are left in place; the leak report shows "
        "what holds them\n");
    return;
  }
  ResetGuarded(Loaded<Reset>("cairo_debug_reset_static_data"), "cairo's reset");
  if (ours > 0) {
    Say("toolkit font caches: still held at the program's end by a font pattern its own code made and never "
        "destroyed: fontconfig's are left in place; the leak report names the function that made it\n");
    return;
  }
  ResetGuarded(Loaded<Reset>("FcFini"), "fontconfig's end");
}

// After the sanitizer's own start, so this runs before its check at exit
// (exit handlers run last registered first).
__attribute__((constructor(102))) void LetGoOfTheFontCachesAtTheEnd() { std::atexit(LetGoOfTheFontCaches); }

}  // namespace

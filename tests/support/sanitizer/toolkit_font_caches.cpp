// Linked into every program of the sanitizer tree: at the program's end,
// before the leak check, the toolkit's text layout lets go of its font
// caches, as its libraries offer for a leak checker. fontconfig keeps the
// elements of each pattern at an offset from the pattern, not by pointer, so
// every pattern still cached at the end would show as leaked; once the
// caches are gone, whatever is still allocated is a block someone kept and
// lost, and is reported as any other (a pattern our code made and never
// destroyed included). The libraries are found among those already loaded:
// a program without the toolkit has nothing to let go.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function Loaded(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
}

// GTK makes one tooltip window for a display and keeps it, hidden, for the
// process's life. Once a tooltip was shown, its label holds laid-out fonts:
// cairo's reset requires every font it made to be gone (it asserts so), so
// the tooltip windows go first. The list's windows are not referenced: each
// is held while it is destroyed.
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

// In this order: the thread's default font map holds cairo's font faces,
// which hold fontconfig's patterns; fontconfig's own configuration goes last.
// The toolkit runs on the main thread, which is the one that ends here.
void LetGoOfTheFontCaches() {
  DestroyTheTooltipWindows();
  if (auto drop_font_map = Loaded<void (*)(void*)>("pango_cairo_font_map_set_default")) drop_font_map(nullptr);
  if (auto reset_cairo = Loaded<void (*)()>("cairo_debug_reset_static_data")) reset_cairo();
  if (auto end_fontconfig = Loaded<void (*)()>("FcFini")) end_fontconfig();
}

// After the sanitizer's own start, so this runs before its check at exit
// (exit handlers run last registered first).
__attribute__((constructor(102))) void LetGoOfTheFontCachesAtTheEnd() { std::atexit(LetGoOfTheFontCaches); }

}  // namespace

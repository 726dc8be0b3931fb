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

namespace {

template <typename Function>
Function Loaded(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
}

// In this order: the thread's default font map holds cairo's font faces,
// which hold fontconfig's patterns; fontconfig's own configuration goes last.
// The toolkit runs on the main thread, which is the one that ends here.
void LetGoOfTheFontCaches() {
  if (auto drop_font_map = Loaded<void (*)(void*)>("pango_cairo_font_map_set_default")) drop_font_map(nullptr);
  if (auto reset_cairo = Loaded<void (*)()>("cairo_debug_reset_static_data")) reset_cairo();
  if (auto end_fontconfig = Loaded<void (*)()>("FcFini")) end_fontconfig();
}

// After the sanitizer's own start, so this runs before its check at exit
// (exit handlers run last registered first).
__attribute__((constructor(102))) void LetGoOfTheFontCachesAtTheEnd() { std::atexit(LetGoOfTheFontCaches); }

}  // namespace

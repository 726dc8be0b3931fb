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
// (a layout or a matched font our code kept): that would hide the program's
// whole leak report. Each is therefore tried first in a child process; one
// that the child shows would end the program is not made, the caches stay,
// and the leak report shows the object that holds them beside every other
// leak of the program.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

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

// Whether `first` then `second` (either may be null) end well in a child of
// this process: false only when the child ends by a signal (an assertion's
// abort). A child that does not end within 10 s is killed and counts as
// ending well, so that a child held by a lock another thread kept at the
// fork changes nothing of what the program did before.
bool EndsWellInAChild(Reset first, Reset second) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return true;
  if (child == 0) {
    // The library's own assertion would only confuse the report.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    if (first != nullptr) first();
    if (second != nullptr) second();
    ::_exit(0);
  }
  int status = 0;
  for (int tries = 0; tries < 1000; ++tries) {
    const pid_t got = ::waitpid(child, &status, WNOHANG);
    if (got == child) return !WIFSIGNALED(status);
    if (got < 0 && errno != EINTR) return true;
    const timespec pause{0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  ::kill(child, SIGKILL);
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

// In this order: the thread's default font map holds cairo's font faces,
// which hold fontconfig's patterns; fontconfig's own configuration goes last.
// The toolkit runs on the main thread, which is the one that ends here.
void LetGoOfTheFontCaches() {
  DestroyTheTooltipWindows();
  if (auto drop_font_map = Loaded<void (*)(void*)>("pango_cairo_font_map_set_default")) drop_font_map(nullptr);
  const Reset reset_cairo = Loaded<Reset>("cairo_debug_reset_static_data");
  const Reset end_fontconfig = Loaded<Reset>("FcFini");
  if (reset_cairo == nullptr && end_fontconfig == nullptr) return;
  if (EndsWellInAChild(reset_cairo, end_fontconfig)) {
    if (reset_cairo != nullptr) reset_cairo();
    if (end_fontconfig != nullptr) end_fontconfig();
    return;
  }
  const bool fontconfig_ends = end_fontconfig != nullptr && EndsWellInAChild(nullptr, end_fontconfig);
  std::fprintf(stderr,
               "toolkit font caches: still held at the program's end by a font object it kept (a layout, a "
               "font or a matched pattern): %s; the leak report shows what holds them\n",
               fontconfig_ends ? "cairo's are left in place" : "cairo's and fontconfig's are left in place");
  if (fontconfig_ends) end_fontconfig();
}

// After the sanitizer's own start, so this runs before its check at exit
// (exit handlers run last registered first).
__attribute__((constructor(102))) void LetGoOfTheFontCachesAtTheEnd() { std::atexit(LetGoOfTheFontCaches); }

}  // namespace

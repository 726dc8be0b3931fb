// A windowed program for the harness's own test (verdict_check): it starts
// the toolkit and shows a frame with a text in it (so fonts are matched and
// the toolkit leaves at exit the blocks it leaves in every windowed pass),
// then leaks through a function of its own what its argument names:
//   toolkit     nothing of its own: the pass passes, the toolkit's blocks
//               are suppressed;
//   g_malloc    a 1 KB block from g_malloc;
//   x_property  the data XGetWindowProperty returned, never given to XFree;
//   x_tree      the children XQueryTree returned, never given to XFree;
//   x_image     an image XGetImage returned, never destroyed;
//   font_pattern  a fontconfig pattern it parsed, never destroyed;
//   tooltip     nothing of its own, but a tooltip was shown: the window GTK
//               keeps for it holds laid-out fonts at exit, which the font
//               caches' release must not abort on (the pass passes);
//   kept_layout a text layout it laid out, never released, and a 1 KB block
//               from malloc: the layout holds the font caches at exit,
//               which must then stay, and both leaks be reported;
//   kept_font   a font pattern it matched (which holds fontconfig's cache),
//               never destroyed, and a 1 KB block from malloc, the same.
// A pass of any of these leaks must fail: the suppressions name the
// toolkit's own allocation sites, never a library our code calls, and the
// toolkit's font caches are let go before the check rather than suppressed. Registered only inside
// that check's own CTest project, never as a test of the suite.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/stattext.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

__attribute__((noinline)) void LeakABlockFromGMalloc() {
  void* block = g_malloc(1024);
  std::memset(block, 0x5a, 1024);
  std::printf("toolkit_leak_program: 1024 bytes from g_malloc at %p are never freed\n", block);
}

// Writes a property on a window of its own and reads it back, keeping the
// data the reply brought.
__attribute__((noinline)) bool LeakAWindowProperty() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::printf("toolkit_leak_program: no X display\n");
    return false;
  }
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
  const Atom name = XInternAtom(display, "ZAV_HARNESS_PROPERTY", False);
  static const unsigned char kText[] = "a property read back and never freed";
  XChangeProperty(display, window, name, XA_STRING, 8, PropModeReplace, kText, sizeof kText);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(display, window, name, 0, 64, False, XA_STRING, &type, &format, &count, &after, &data);
  std::printf("toolkit_leak_program: XGetWindowProperty answered %d with %lu bytes at %p, never given to XFree\n",
              status, count, static_cast<void*>(data));
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return status == Success && data != nullptr;
}

// Reads the children of the root window, keeping the list the reply brought.
__attribute__((noinline)) bool LeakAWindowTree() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::printf("toolkit_leak_program: no X display\n");
    return false;
  }
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  const Status status = XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  std::printf("toolkit_leak_program: XQueryTree answered %d with %u children at %p, never given to XFree\n", status,
              count, static_cast<void*>(children));
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return status != 0 && children != nullptr;
}

// Reads a corner of the root window, keeping the image.
__attribute__((noinline)) bool LeakAnImage() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::printf("toolkit_leak_program: no X display\n");
    return false;
  }
  XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, 16, 16, AllPlanes, ZPixmap);
  std::printf("toolkit_leak_program: XGetImage answered %p, never destroyed\n", static_cast<void*>(image));
  XCloseDisplay(display);
  return image != nullptr;
}

__attribute__((noinline)) bool LeakAFontPattern() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Sans-12:bold"));
  std::printf("toolkit_leak_program: the font pattern at %p is never destroyed\n", static_cast<void*>(pattern));
  return pattern != nullptr;
}

__attribute__((noinline)) void LeakABlockFromMalloc() {
  void* block = std::malloc(1024);
  std::memset(block, 0x5b, 1024);
  std::printf("toolkit_leak_program: 1024 bytes from malloc at %p are never freed\n", block);
}

// A layout of the toolkit's default font map (its interface looked up, as
// the text layout's headers are not among the build's), laid out and kept.
__attribute__((noinline)) bool KeepATextLayout() {
  const auto font_map = reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "pango_cairo_font_map_get_default"));
  const auto context_of = reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "pango_font_map_create_context"));
  const auto new_layout = reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "pango_layout_new"));
  const auto set_text = reinterpret_cast<void (*)(void*, const char*, int)>(dlsym(RTLD_DEFAULT, "pango_layout_set_text"));
  const auto size_of =
      reinterpret_cast<void (*)(void*, int*, int*)>(dlsym(RTLD_DEFAULT, "pango_layout_get_pixel_size"));
  if (!font_map || !context_of || !new_layout || !set_text || !size_of) {
    std::printf("toolkit_leak_program: the text layout's interface is not loaded\n");
    return false;
  }
  void* layout = new_layout(context_of(font_map()));
  set_text(layout, "A layout that is never released.", -1);
  int width = 0;
  int height = 0;
  size_of(layout, &width, &height);
  std::printf("toolkit_leak_program: the layout at %p (%dx%d) is never released\n", layout, width, height);
  return width > 0;
}

__attribute__((noinline)) bool KeepAMatchedFont() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Sans-12"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::printf("toolkit_leak_program: the matched font at %p is never destroyed\n", static_cast<void*>(font));
  return font != nullptr;
}

bool ShowAFrameWithText() {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "harness", wxPoint(0, 0), wxSize(240, 80));
  auto* text = new wxStaticText(frame, wxID_ANY, "The toolkit matches a font for this text.");
  frame->Show();
  bool shown = false;
  for (int i = 0; i < 1000 && !shown; ++i) {
    wxTheApp->Yield(true);
    shown = frame->IsShownOnScreen() && text->GetBestSize().GetWidth() > 0;
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  frame->Destroy();
  wxTheApp->Yield(true);
  return shown;
}

// Whether GTK shows a tooltip window now (its interface looked up, as its
// headers are not among the build's).
bool ATooltipIsShown() {
  struct List {
    void* data;
    List* next;
    List* prev;
  };
  const auto toplevels = reinterpret_cast<List* (*)()>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
  const auto free_list = reinterpret_cast<void (*)(List*)>(dlsym(RTLD_DEFAULT, "g_list_free"));
  const auto type_name = reinterpret_cast<const char* (*)(void*)>(dlsym(RTLD_DEFAULT, "g_type_name_from_instance"));
  const auto visible = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_visible"));
  if (!toplevels || !free_list || !type_name || !visible) return false;
  bool shown = false;
  List* const windows = toplevels();
  for (List* window = windows; window != nullptr; window = window->next) {
    const char* name = type_name(window->data);
    shown = shown || (name != nullptr && std::strcmp(name, "GtkTooltipWindow") == 0 && visible(window->data) != 0);
  }
  free_list(windows);
  return shown;
}

// Shows a frame whose text has a tooltip, puts the pointer on the text until
// the tooltip shows, then closes the frame (the tooltip hides, its window
// stays).
bool ShowATooltip() {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "harness tooltip", wxPoint(0, 0), wxSize(240, 80));
  auto* text = new wxStaticText(frame, wxID_ANY, "A text with a tooltip.");
  text->SetToolTip("The tooltip's own text.");
  frame->Show();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::printf("toolkit_leak_program: no X display\n");
    return false;
  }
  // The pointer is put there once: each motion starts the tooltip's delay anew.
  bool shown = false;
  bool pointed = false;
  for (int i = 0; i < 1000 && !shown; ++i) {
    wxTheApp->Yield(true);
    if (!pointed && text->IsShownOnScreen()) {
      const wxPoint at =
          text->GetScreenPosition() + wxPoint(text->GetSize().GetWidth() / 2, text->GetSize().GetHeight() / 2);
      XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, at.x, at.y);
      XFlush(display);
      pointed = true;
    }
    shown = ATooltipIsShown();
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  XCloseDisplay(display);
  frame->Destroy();
  wxTheApp->Yield(true);
  if (!shown) std::printf("toolkit_leak_program: the tooltip never showed\n");
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string leak = argc > 1 ? argv[1] : "";
  if (leak != "toolkit" && leak != "g_malloc" && leak != "x_property" && leak != "x_tree" && leak != "x_image" &&
      leak != "font_pattern" && leak != "tooltip" && leak != "kept_layout" && leak != "kept_font") {
    std::fprintf(stderr,
                 "usage: toolkit_leak_program toolkit|g_malloc|x_property|x_tree|x_image|font_pattern|tooltip|"
                 "kept_layout|kept_font\n");
    return 2;
  }
  wxApp::SetInstance(new wxApp());  // owned and deleted by wxEntryCleanup
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "toolkit_leak_program: the toolkit does not start\n");
    return 1;
  }
  const bool shown = ShowAFrameWithText();
  bool leaked = true;
  if (leak == "g_malloc") LeakABlockFromGMalloc();
  if (leak == "x_property") leaked = LeakAWindowProperty();
  if (leak == "x_tree") leaked = LeakAWindowTree();
  if (leak == "x_image") leaked = LeakAnImage();
  if (leak == "font_pattern") leaked = LeakAFontPattern();
  if (leak == "tooltip") leaked = ShowATooltip();
  if (leak == "kept_layout" || leak == "kept_font") {
    LeakABlockFromMalloc();
    leaked = leak == "kept_layout" ? KeepATextLayout() : KeepAMatchedFont();
  }
  wxEntryCleanup();
  if (!shown) std::fprintf(stderr, "toolkit_leak_program: the frame was never shown\n");
  return shown && leaked ? 0 : 1;
}

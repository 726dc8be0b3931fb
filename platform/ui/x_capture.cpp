// XGetImage on the toolkit's own display connection: of the root window, of
// the top-level window over the area where the root has no contents, or of
// a window of the program's own.
#include "platform/ui/x_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wx/utils.h>

#include "platform/ui/x_errors.h"

namespace Zav::ui {

namespace {

// The rectangle of `window` (in its own coordinates) as 0x00RRGGBB pixels;
// false when the server gives no 32-bit pixels for it. Inside a trap: a
// window with no contents to give (a rootless server's root) answers with
// an error.
bool ReadWindowArea(Display* display, Window window, int x, int y, int width, int height,
                    std::vector<std::uint32_t>& pixels) {
  XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const bool ok = image->bits_per_pixel == 32;
  if (ok) {
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        pixels[static_cast<std::size_t>(row * width + column)] =
            static_cast<std::uint32_t>(XGetPixel(image, column, row)) & 0x00FFFFFFu;
      }
    }
  }
  XDestroyImage(image);
  return ok;
}

// A rootless X server (XWayland) keeps the contents of each top-level window
// and none on the root: the area is read from the topmost shown top-level
// window that holds all of it.
bool ReadTopLevelArea(Display* display, Window root, int x, int y, int width, int height,
                      std::vector<std::uint32_t>& pixels) {
  Window root_back = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, root, &root_back, &parent, &children, &count) == 0) return false;
  bool read = false;
  bool covered = false;
  for (unsigned i = count; i-- > 0 && !covered;) {  // topmost first
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable) continue;
    if (attributes.c_class == InputOnly) continue;
    const int left = attributes.x + attributes.border_width;
    const int top = attributes.y + attributes.border_width;
    const bool holds = x >= left && y >= top && x + width <= left + attributes.width &&
                       y + height <= top + attributes.height;
    const bool overlaps = x < left + attributes.width && left < x + width && y < top + attributes.height &&
                          top < y + height;
    if (holds && (attributes.depth == 24 || attributes.depth == 32)) {
      read = ReadWindowArea(display, children[i], x - left, y - top, width, height, pixels);
    }
    covered = overlaps;  // a window over part of the area hides what lies below it
  }
  if (children != nullptr) XFree(children);
  return read;
}

}  // namespace

bool CaptureScreenArea(int x, int y, int width, int height, std::vector<std::uint32_t>& pixels) {
  Display* display = wxGetX11Display();
  if (display == nullptr || width <= 0 || height <= 0) return false;
  XSync(display, False);
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, root, &attributes) || attributes.depth != 24) return false;
  // Only the part that lies on the screen can be read.
  if (x < 0 || y < 0 || x + width > attributes.width || y + height > attributes.height) return false;
  XErrorTrap trap(display);
  const bool read = ReadWindowArea(display, root, x, y, width, height, pixels);
  if (trap.TakeError().empty() && read) return true;
  return ReadTopLevelArea(display, root, x, y, width, height, pixels) && trap.TakeError().empty() &&
         !trap.ConnectionLost();
}

bool CaptureXWindow(unsigned long window, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  Display* display = wxGetX11Display();
  if (display == nullptr || window == 0) return false;
  XSync(display, False);
  XErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 || !trap.TakeError().empty() ||
      attributes.width <= 0 || attributes.height <= 0) {
    return false;
  }
  width = attributes.width;
  height = attributes.height;
  return ReadWindowArea(display, window, 0, 0, width, height, pixels) && trap.TakeError().empty() &&
         !trap.ConnectionLost();
}

bool CaptureXWindowArea(unsigned long window, int x, int y, int width, int height, std::vector<std::uint32_t>& pixels) {
  Display* display = wxGetX11Display();
  if (display == nullptr || window == 0 || width <= 0 || height <= 0) return false;
  XSync(display, False);
  XErrorTrap trap(display);
  XWindowAttributes attributes{};
  int left = 0;
  int top = 0;
  Window child = 0;
  if (XGetWindowAttributes(display, window, &attributes) == 0 ||
      XTranslateCoordinates(display, DefaultRootWindow(display), window, x, y, &left, &top, &child) == 0 ||
      !trap.TakeError().empty()) {
    return false;
  }
  if (left < 0 || top < 0 || left + width > attributes.width || top + height > attributes.height) return false;
  return ReadWindowArea(display, window, left, top, width, height, pixels) && trap.TakeError().empty() &&
         !trap.ConnectionLost();
}

}  // namespace Zav::ui

// Xlib and XShape read-back of a top-level window's shape and opacity.
#include "tests/platform/ui/x_window_state.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace zav_test {

namespace {

long Area(const XRectangle* rectangles, int count) {
  long area = 0;  // the server's bounding rectangles do not overlap
  for (int i = 0; i < count; ++i) area += static_cast<long>(rectangles[i].width) * rectangles[i].height;
  return area;
}

}  // namespace

std::optional<XWindowState> ReadXWindowState(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  XSync(display, False);
  std::optional<XWindowState> state;
  XWindowAttributes attributes{};
  int event_base = 0;
  int error_base = 0;
  if (window != 0 && XGetWindowAttributes(display, window, &attributes) &&
      XShapeQueryExtension(display, &event_base, &error_base)) {
    XWindowState read;
    read.window_area = static_cast<long>(attributes.width) * attributes.height;
    Bool bounding = False;
    Bool clip = False;
    int x = 0, y = 0, cx = 0, cy = 0;
    unsigned w = 0, h = 0, cw = 0, ch = 0;
    XShapeQueryExtents(display, window, &bounding, &x, &y, &w, &h, &clip, &cx, &cy, &cw, &ch);
    read.shaped = bounding != False;
    int count = 0;
    int ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
    read.shape_area = read.shaped ? Area(rectangles, count) : read.window_area;
    if (rectangles != nullptr) XFree(rectangles);
    const Atom name = XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, name, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        type == XA_CARDINAL && format == 32 && items == 1) {
      read.opacity = static_cast<std::uint32_t>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) XFree(data);
    state = read;
  }
  XCloseDisplay(display);
  return state;
}

std::uint32_t OpacityOfAlpha(int alpha) { return static_cast<std::uint32_t>(alpha / 255.0 * 0xFFFFFFFFu); }

}  // namespace zav_test

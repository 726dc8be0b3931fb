// Xlib read-back of screen pixels for the window test.
#include "tests/platform/gdi/window/x_readback.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zav_test {

// Opens a connection of its own on DISPLAY and drops it at once, so success means only that a
// server answered at that moment.
bool XServerAvailable(std::string* why) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    *why = "cannot open the X display";
    return false;
  }
  XCloseDisplay(display);
  return true;
}

bool ReadScreen(int x, int y, int width, int height, std::vector<std::uint32_t>* pixels, std::string* why) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    *why = "cannot open the X display";
    return false;
  }
  XSync(display, False);
  // The root window's image includes the windows shown on it, so x and y are screen coordinates;
  // the rectangle must lie within the screen, or the server answers with an X error.
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  bool ok = image != nullptr && image->bits_per_pixel == 32 && image->depth == 24;
  if (!ok) {
    *why = image ? "the X screen is not 24 bits deep in 32-bit pixels" : "XGetImage failed";
  } else {
    // Rows are packed without padding: at width 240, column 5 of row 2 lands at index 485.
    pixels->resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
      for (int col = 0; col < width; ++col) {
        (*pixels)[static_cast<std::size_t>(row) * width + col] =
            static_cast<std::uint32_t>(XGetPixel(image, col, row) & 0xFFFFFF);
      }
    }
  }
  // An image of the wrong format is refused but still has to be freed.
  if (image) XDestroyImage(image);
  XCloseDisplay(display);
  return ok;
}

}  // namespace zav_test

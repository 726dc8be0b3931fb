// XGetImage of the root window on the toolkit's own display connection.
#include "platform/ui/x_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wx/utils.h>

namespace Zav::ui {

bool CaptureScreenArea(int x, int y, int width, int height, std::vector<std::uint32_t>& pixels) {
  Display* display = wxGetX11Display();
  if (display == nullptr || width <= 0 || height <= 0) return false;
  XSync(display, False);
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, root, &attributes) || attributes.depth != 24) return false;
  // Only the part that lies on the screen can be read.
  if (x < 0 || y < 0 || x + width > attributes.width || y + height > attributes.height) return false;
  XImage* image = XGetImage(display, root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                            ZPixmap);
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

}  // namespace Zav::ui

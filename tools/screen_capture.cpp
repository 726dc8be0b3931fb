// The screen grab of the driver: XGetImage of the root window, each pixel
// split by the visual's channel masks into a cairo image surface, which cairo
// writes as PNG.
#include "tools/screen_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>
#include <memory>

namespace Zav::tools {

namespace {

// The value of `pixel` in the channel of `mask`, scaled to 0 ... 255.
std::uint32_t Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) {
        ++shift;
    }
    const unsigned long bits = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<std::uint32_t>(value * 255UL / bits);
}

} // namespace

bool CaptureScreenPng(const char* displayName, const std::string& path, std::string* error)
{
    const char* name = displayName != nullptr && *displayName != '\0' ? displayName : nullptr;
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(name), XCloseDisplay);
    if (!display) {
        *error = "cannot open the X display";
        return false;
    }
    const int screen = DefaultScreen(display.get());
    const Window root = RootWindow(display.get(), screen);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display.get(), root, &attributes) == 0 || attributes.width <= 0 ||
        attributes.height <= 0) {
        *error = "cannot read the root window's size";
        return false;
    }
    // XDestroyImage is a macro of Xutil.h, so it is called from a function.
    const auto destroyImage = [](XImage* i) { XDestroyImage(i); };
    std::unique_ptr<XImage, decltype(destroyImage)> image(
        XGetImage(display.get(), root, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap),
        destroyImage);
    if (!image) {
        *error = "cannot read the screen image";
        return false;
    }
    const Visual* visual = attributes.visual;
    const unsigned long red = image->red_mask != 0 ? image->red_mask : visual->red_mask;
    const unsigned long green = image->green_mask != 0 ? image->green_mask : visual->green_mask;
    const unsigned long blue = image->blue_mask != 0 ? image->blue_mask : visual->blue_mask;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, attributes.width, attributes.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        *error = "cannot make the image surface";
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < attributes.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            row[x] = (Channel(pixel, red) << 16) | (Channel(pixel, green) << 8) | Channel(pixel, blue);
        }
    }
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = std::string("cannot write the PNG: ") + cairo_status_to_string(status);
        return false;
    }
    return true;
}

} // namespace Zav::tools

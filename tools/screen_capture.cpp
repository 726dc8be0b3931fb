// The screen grab of the driver: XGetImage of a program's top-level window,
// or of the root window, each pixel split by the visual's channel masks into
// a cairo image surface, which cairo writes as PNG. Every request runs in an
// X error trap: a server that refuses the read (a rootless XWayland's root
// has no contents) or goes away makes a failed grab, never the end of the
// program.
#include "tools/screen_capture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/x_errors.h"
#include "platform/ui/x_server_answer.h"

namespace Zav::tools {

namespace {

// How long the look before the grab waits for the X server to take the
// connection, and again for its answer.
constexpr int kCaptureAnswerMs = Zav::ui::kXServerAnswerMs;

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

// XDestroyImage is a macro of Xutil.h, so it is called from a function.
struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageDeleter>;

// A rectangle of a window, in the window's own coordinates.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

// The file a PNG goes to, with the first failure of the system calls that
// write it: cairo's own writer names neither the file nor the cause.
struct PngFile {
    std::FILE* file = nullptr;
    int error = 0;
};

cairo_status_t WritePngBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<PngFile*>(closure);
    if (std::fwrite(data, 1, length, out->file) != length) {
        out->error = errno != 0 ? errno : EIO;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

// `surface` as a PNG file at `path`; false with `*error` naming the path and
// the cause otherwise (nothing is left of a plain file that was not written
// whole).
bool WriteSurfacePng(cairo_surface_t* surface, const std::string& path, std::string* error)
{
    PngFile out;
    out.file = std::fopen(path.c_str(), "wb");
    if (out.file == nullptr) {
        *error = "cannot write the PNG " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat opened {};
    const bool regular = ::fstat(::fileno(out.file), &opened) == 0 && S_ISREG(opened.st_mode);
    errno = 0;
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, WritePngBytes, &out);
    if (std::fflush(out.file) != 0 && out.error == 0) {
        out.error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(out.file) != 0 && out.error == 0) {
        out.error = errno != 0 ? errno : EIO;
    }
    if (status == CAIRO_STATUS_SUCCESS && out.error == 0) {
        return true;
    }
    if (regular) {
        std::remove(path.c_str());
    }
    *error = "cannot write the PNG " + path + ": " +
             (out.error != 0 ? std::string(std::strerror(out.error)) : std::string(cairo_status_to_string(status)));
    return false;
}

// The image as a 24-bit PNG at `path`.
bool WritePng(XImage& image, const Visual& visual, int width, int height, const std::string& path, std::string* error)
{
    const unsigned long red = image.red_mask != 0 ? image.red_mask : visual.red_mask;
    const unsigned long green = image.green_mask != 0 ? image.green_mask : visual.green_mask;
    const unsigned long blue = image.blue_mask != 0 ? image.blue_mask : visual.blue_mask;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        *error = "cannot make the image surface";
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(&image, x, y);
            row[x] = (Channel(pixel, red) << 16) | (Channel(pixel, green) << 8) | Channel(pixel, blue);
        }
    }
    cairo_surface_mark_dirty(surface);
    const bool written = WriteSurfacePng(surface, path, error);
    cairo_surface_destroy(surface);
    return written;
}

// Reads `area` of `window` inside `trap`; null with `*error` set when the
// server refuses it.
Image ReadArea(Display* display, Window window, const Area& area, Zav::ui::XErrorTrap& trap, std::string* error)
{
    Image image(XGetImage(display, window, area.x, area.y, static_cast<unsigned>(area.width),
                          static_cast<unsigned>(area.height), AllPlanes, ZPixmap));
    const std::string refused = trap.TakeError();
    if (trap.ConnectionLost()) {
        *error = "the connection to the X server was lost";
        return nullptr;
    }
    if (!image || !refused.empty()) {
        *error = "the X server gave no image" + (refused.empty() ? std::string() : ": " + refused);
        return nullptr;
    }
    return image;
}

// Reads `window` as PNG: all of it, or where the server keeps no contents
// beyond the screen (no compositing), the part that lies on the screen.
bool CaptureWindow(Display* display, Window window, const std::string& path, Zav::ui::XErrorTrap& trap,
                   std::string* error)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || !trap.TakeError().empty() ||
        attributes.width <= 0 || attributes.height <= 0) {
        *error = trap.ConnectionLost() ? "the connection to the X server was lost" : "cannot read the window's size";
        return false;
    }
    Area area{0, 0, attributes.width, attributes.height};
    Image image = ReadArea(display, window, area, trap, error);
    if (!image && !trap.ConnectionLost() && window != attributes.root) {
        int left = 0;
        int top = 0;
        Window child = 0;
        XWindowAttributes screen{};
        if (XTranslateCoordinates(display, window, attributes.root, 0, 0, &left, &top, &child) != 0 &&
            XGetWindowAttributes(display, attributes.root, &screen) != 0 && trap.TakeError().empty()) {
            area.x = left < 0 ? -left : 0;
            area.y = top < 0 ? -top : 0;
            area.width = std::min(attributes.width, screen.width - left) - area.x;
            area.height = std::min(attributes.height, screen.height - top) - area.y;
            if (area.width > 0 && area.height > 0) {
                image = ReadArea(display, window, area, trap, error);
            }
        }
    }
    if (!image) {
        return false;
    }
    return WritePng(*image, *attributes.visual, area.width, area.height, path, error);
}

// The process id a window names in _NET_WM_PID; 0 without one.
long WindowProcess(Display* display, Window window, Atom pidAtom)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1 && data != nullptr) {
        pid = static_cast<long>(*reinterpret_cast<const unsigned long*>(data));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return pid;
}

// The largest shown window of process `pid` at any depth below `root`. A
// window manager puts each top-level window into a frame of its own, some
// (KWin) into a wrapper inside the frame too, and a compositor may add
// levels of its own; the search looks at every level, and goes no further
// below a window of the process (what lies there is the process's own).
// 0 when it shows none.
Window LargestWindowOf(Display* display, Window root, long pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window found = 0;
    long foundArea = 0;
    std::vector<Window> pending{root};
    while (!pending.empty()) {
        const Window window = pending.back();
        pending.pop_back();
        if (window != root && WindowProcess(display, window, pidAtom) == pid) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable) {
                const long area = static_cast<long>(attributes.width) * attributes.height;
                if (area > foundArea) {
                    found = window;
                    foundArea = area;
                }
            }
            continue;
        }
        // A window that went away meanwhile has no children: passed over.
        Window rootBack = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &rootBack, &parent, &children, &count) != 0 && children != nullptr) {
            pending.insert(pending.end(), children, children + count);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return found;
}

using Connection = std::unique_ptr<Display, int (*)(Display*)>;

// Xlib's own open waits without a bound on a server that takes the
// connection and never answers (one that hangs as the display ends): the
// server is asked with a bound first, and a server that does not answer in
// that time is given up and said.
Connection Open(const char* displayName, std::string* error)
{
    const char* named = displayName != nullptr && *displayName != '\0' ? displayName : std::getenv("DISPLAY");
    if (named == nullptr || *named == '\0') {
        *error = "cannot open the X display: DISPLAY is not set";
        return Connection(nullptr, XCloseDisplay);
    }
    const Zav::ui::XServerAnswer answer = Zav::ui::AskXServer(named, kCaptureAnswerMs);
    if (answer.kind == Zav::ui::XServerAnswer::Kind::kRefused) {
        *error = std::string("cannot open the X display ") + named + ": the X server refused the connection: " +
                 answer.reason;
        return Connection(nullptr, XCloseDisplay);
    }
    if (answer.kind == Zav::ui::XServerAnswer::Kind::kNone) {
        *error = std::string("cannot open the X display ") + named + ": " + answer.reason + "; given up";
        return Connection(nullptr, XCloseDisplay);
    }
    Connection display(XOpenDisplay(named), XCloseDisplay);
    if (!display) {
        *error = std::string("cannot open the X display ") + named;
    }
    return display;
}

} // namespace

bool CaptureScreenPng(const char* displayName, const std::string& path, std::string* error)
{
    const Connection display = Open(displayName, error);
    if (!display) {
        return false;
    }
    Zav::ui::XErrorTrap trap(display.get());
    return CaptureWindow(display.get(), DefaultRootWindow(display.get()), path, trap, error);
}

bool CaptureProcessWindowPng(const char* displayName, long pid, const std::string& path, std::string* error)
{
    const Connection display = Open(displayName, error);
    if (!display) {
        return false;
    }
    Zav::ui::XErrorTrap trap(display.get());
    const Window root = DefaultRootWindow(display.get());
    const Window window = pid > 0 ? LargestWindowOf(display.get(), root, pid) : 0;
    if (trap.ConnectionLost()) {
        *error = "the connection to the X server was lost";
        return false;
    }
    trap.TakeError(); // a window that went away while it was looked at is passed over
    if (window == 0) {
        // The program shows no window of its own: the screen as a whole.
        return CaptureWindow(display.get(), root, path, trap, error);
    }
    return CaptureWindow(display.get(), window, path, trap, error);
}

} // namespace Zav::tools

// Xlib side of the tests that drive another process's window: the top-level
// windows of a process (by _NET_WM_PID) and a pointer click delivered to one.
#include "tests/display/framework/window/x_client_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ui/x_errors.h"

namespace zav_test {
namespace {

std::string TextProperty(Display* display, Window window, Atom property, Atom type)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        if (actual == type && format == 8) {
            text.assign(reinterpret_cast<const char*>(data), count);
        }
        XFree(data);
    }
    return text;
}

bool PidOf(Display* display, Window window, pid_t& pid)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    bool found = false;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &actual, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        if (actual == XA_CARDINAL && format == 32 && count == 1) {
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
            found = true;
        }
        XFree(data);
    }
    return found;
}

} // namespace

ClientWindow FindMappedWindowOfProcess(pid_t pid)
{
    ClientWindow result;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return result;
    }
    // Other clients' windows may go while they are looked at: their errors
    // end the question for that window, never the test program.
    auto trap = std::make_unique<Zav::ui::XErrorTrap>(display);
    const Window root = DefaultRootWindow(display);
    // A window manager puts a client's window into a frame of its own, one
    // of the root's children.
    const auto look = [&](Window window) {
        pid_t owner = 0;
        XWindowAttributes attributes{};
        if (result.id != 0 || !PidOf(display, window, owner) || owner != pid ||
            XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) {
            return;
        }
        Window ignored = 0;
        XTranslateCoordinates(display, window, root, 0, 0, &result.x, &result.y, &ignored);
        result.id = window;
        result.width = attributes.width;
        result.height = attributes.height;
        result.title = TextProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                                    XInternAtom(display, "UTF8_STRING", False));
        if (result.title.empty()) {
            result.title = TextProperty(display, window, XA_WM_NAME, XA_STRING);
        }
    };
    const auto children = [&](Window window) {
        std::vector<Window> found;
        Window root_out = 0, parent = 0;
        Window* list = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root_out, &parent, &list, &count) != 0 && list != nullptr) {
            found.assign(list, list + count);
        }
        if (list != nullptr) {
            XFree(list);
        }
        return found;
    };
    for (const Window top : children(root)) {
        look(top);
        for (const Window inside : children(top)) {
            look(inside);
        }
    }
    trap.reset();
    XCloseDisplay(display);
    return result;
}

bool ClickInWindow(unsigned long window, int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    // The real pointer goes there first, so the toolkit sees it enter the
    // button; the press and release are then sent to the window under it.
    XWarpPointer(display, 0, window, 0, 0, 0, 0, x, y);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, window, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask);
    // Down to the deepest window under the pointer: that is where the
    // server would deliver a real click.
    Window target = window;
    while (child != 0) {
        target = child;
        XQueryPointer(display, target, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask);
    }
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = target;
        event.xbutton.root = root;
        event.xbutton.subwindow = 0;
        event.xbutton.time = CurrentTime;
        event.xbutton.x = win_x;
        event.xbutton.y = win_y;
        event.xbutton.x_root = root_x;
        event.xbutton.y_root = root_y;
        event.xbutton.state = type == ButtonPress ? 0 : Button1Mask;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        XSendEvent(display, target, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(display);
    return true;
}

} // namespace zav_test

// A plain X client that takes the step the display's dialog cases time, so
// that a case bounds only the display's share of it: what the window
// manager or compositor of the session decides (when a dialog gets the
// keyboard, when its owner gets it back after the dialog has gone, with
// any animation it plays) is the same for both.
//
//   zav_plain_dialog_client NAME DEADLINE_MS
//
// Maps a main window titled NAME and waits until it is active with the
// keys, then (the clock starts) maps a dialog transient for it and asks for
// its activation, waits until the dialog is active with the keys, presses
// Escape through XTest (the clock starts again), destroys the dialog as it
// gets the key, asks for the main window's activation and waits until the
// main window is active with the keys. Prints "up <ms> back <ms>" and ends
// with 0; a step not done within DEADLINE_MS of the start prints
// "timed out <step>" and ends with 1. Without a window manager the client
// sets the input focus itself, as a toolkit does.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Client {
    Display* display = nullptr;
    Window root = 0;
    Atom active = None;
    Atom check = None;
    Clock::time_point deadline;

    // Whether a window manager runs: the root's check window names itself.
    bool ManagerRuns() const
    {
        const Window named = WindowProperty(root, check);
        return named != 0 && WindowProperty(named, check) == named;
    }
    Window WindowProperty(Window window, Atom property) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        Window found = 0;
        if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr && format == 32 && count == 1) {
            found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
        }
        if (data != nullptr) {
            XFree(data);
        }
        return found;
    }
    // The keys go to `window` (the focus on it or inside it) and, where a
    // manager runs, it is the active window.
    bool ActiveWithTheKeys(Window window) const
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        bool keys = false;
        for (int depth = 0; depth < 64 && focus != 0 && focus != PointerRoot && focus != root; ++depth) {
            if (focus == window) {
                keys = true;
                break;
            }
            Window root_out = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display, focus, &root_out, &parent, &children, &count) == 0) {
                break;
            }
            if (children != nullptr) {
                XFree(children);
            }
            focus = parent;
        }
        return keys && (!ManagerRuns() || WindowProperty(root, active) == window);
    }
    // Asks for `window`'s activation as an application does.
    void Activate(Window window, Time time) const
    {
        if (!ManagerRuns()) {
            XSetInputFocus(display, window, RevertToParent, time);
            XFlush(display);
            return;
        }
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = active;
        message.xclient.format = 32;
        message.xclient.data.l[0] = 1; // from an application
        message.xclient.data.l[1] = static_cast<long>(time);
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
        XFlush(display);
    }
    // Until `done`, reading the events meanwhile; false past the deadline.
    bool Until(const std::function<bool()>& done) const
    {
        while (Clock::now() < deadline) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    Window Made(const char* title, int x, int y, unsigned width, unsigned height, Window owner) const
    {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
        attributes.event_mask = KeyPressMask | StructureNotifyMask | FocusChangeMask;
        const Window window = XCreateWindow(display, root, x, y, width, height, 0, CopyFromParent, InputOutput,
                                            CopyFromParent, CWBackPixel | CWEventMask, &attributes);
        XStoreName(display, window, title);
        XWMHints hints{};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints(display, window, &hints);
        const long pid = ::getpid();
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        if (owner != 0) {
            XSetTransientForHint(display, window, owner);
            const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
            XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
        }
        XMapWindow(display, window);
        XFlush(display);
        return window;
    }
    bool Viewable(Window window) const
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }
};

// A window that is gone meanwhile (the check window a manager that was
// killed names on the root) is an answer, not the end of the client.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

int TimedOut(const char* step)
{
    std::printf("timed out %s\n", step);
    std::fflush(stdout);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zav_plain_dialog_client NAME DEADLINE_MS\n");
        return 2;
    }
    Client x;
    x.display = XOpenDisplay(nullptr);
    if (x.display == nullptr) {
        std::printf("no display\n");
        return 2;
    }
    XSetErrorHandler(&IgnoreErrors);
    x.deadline = Clock::now() + std::chrono::milliseconds(std::atol(argv[2]));
    x.root = DefaultRootWindow(x.display);
    x.active = XInternAtom(x.display, "_NET_ACTIVE_WINDOW", False);
    x.check = XInternAtom(x.display, "_NET_SUPPORTING_WM_CHECK", False);
    const std::string name = argv[1];

    const Window main_window = x.Made(name.c_str(), 60, 60, 500, 400, 0);
    if (!x.Until([&] { return x.Viewable(main_window); })) {
        return TimedOut("main window mapped");
    }
    x.Activate(main_window, CurrentTime);
    if (!x.Until([&] { return x.ActiveWithTheKeys(main_window); })) {
        return TimedOut("main window active");
    }

    const Clock::time_point asked = Clock::now();
    const Window dialog = x.Made((name + " dialog").c_str(), 160, 160, 300, 200, main_window);
    if (!x.Until([&] { return x.Viewable(dialog); })) {
        return TimedOut("dialog mapped");
    }
    x.Activate(dialog, CurrentTime);
    if (!x.Until([&] { return x.ActiveWithTheKeys(dialog); })) {
        return TimedOut("dialog active");
    }
    const Clock::time_point up = Clock::now();

    const KeyCode escape = XKeysymToKeycode(x.display, XK_Escape);
    XTestFakeKeyEvent(x.display, escape, True, CurrentTime);
    XTestFakeKeyEvent(x.display, escape, False, CurrentTime);
    XFlush(x.display);
    const Clock::time_point escaped = Clock::now();
    bool ended = false;
    if (!x.Until([&] {
            while (!ended && XPending(x.display) > 0) {
                XEvent event{};
                XNextEvent(x.display, &event);
                if (event.type == KeyPress && event.xkey.window == dialog && event.xkey.keycode == escape) {
                    XDestroyWindow(x.display, dialog);
                    x.Activate(main_window, event.xkey.time);
                    ended = true;
                }
            }
            return ended;
        })) {
        return TimedOut("Escape in the dialog");
    }
    if (!x.Until([&] { return x.ActiveWithTheKeys(main_window); })) {
        return TimedOut("main window back");
    }
    const Clock::time_point back = Clock::now();
    const auto ms = [](Clock::duration d) {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    };
    std::printf("up %lld back %lld\n", ms(up - asked), ms(back - escaped));
    std::fflush(stdout);
    XCloseDisplay(x.display);
    return 0;
}

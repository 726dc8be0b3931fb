// The counted reads (window_state_reads.h): the calls of the code linked
// into this program bind to these definitions, which count those made on
// the toolkit's connection and pass every call on to libX11's own.
#include "tests/display/framework/window/window_state_reads.h"

#include <dlfcn.h>
#include <wx/utils.h>

#include <atomic>

#include <X11/Xlib.h>

namespace zav_test {

namespace {

std::atomic<unsigned long> g_reads{0};
// The toolkit's connection, once a test asked for the count (the toolkit
// reads through these calls as it starts, before it can name it).
std::atomic<Display*> g_toolkit{nullptr};

void Count(Display* display)
{
    if (display != nullptr && display == g_toolkit.load()) {
        ++g_reads;
    }
}

// libX11's own definition of `name`.
template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

unsigned long WindowStateReadsSoFar()
{
    if (g_toolkit.load() == nullptr) {
        g_toolkit = static_cast<Display*>(wxGetX11Display());
    }
    return g_reads.load();
}

} // namespace zav_test

extern "C" {

int XGetWindowProperty(Display* display, Window window, Atom property, long offset, long length, Bool remove,
                       Atom type, Atom* actual_type, int* actual_format, unsigned long* items, unsigned long* after,
                       unsigned char** data)
{
    using Function = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**);
    static const Function real = zav_test::Real<Function>("XGetWindowProperty");
    zav_test::Count(display);
    return real(display, window, property, offset, length, remove, type, actual_type, actual_format, items, after,
                data);
}

Status XGetWindowAttributes(Display* display, Window window, XWindowAttributes* attributes)
{
    using Function = Status (*)(Display*, Window, XWindowAttributes*);
    static const Function real = zav_test::Real<Function>("XGetWindowAttributes");
    zav_test::Count(display);
    return real(display, window, attributes);
}

Bool XTranslateCoordinates(Display* display, Window from, Window to, int x, int y, int* to_x, int* to_y,
                           Window* child)
{
    using Function = Bool (*)(Display*, Window, Window, int, int, int*, int*, Window*);
    static const Function real = zav_test::Real<Function>("XTranslateCoordinates");
    zav_test::Count(display);
    return real(display, from, to, x, y, to_x, to_y, child);
}

} // extern "C"

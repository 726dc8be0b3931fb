/*
 * Holds back one X window's ConfigureNotify events with a GDK filter that copies each into a list
 * and removes it from the toolkit's stream. Hold installs the filter with the heap-allocated State
 * as its data; Release takes it out, puts the copies back on the toolkit's queue and empties the
 * list. The two free functions need no hold: one sends synthetic events over a second connection,
 * the other reads the request counter of the toolkit's connection.
 */
#include "tests/display/framework/window/held_configures.h"

#include <dlfcn.h>
#include <wx/utils.h>

#include <vector>

#include <X11/Xlib.h>

namespace zav_test {

namespace {

constexpr int kFilterContinue = 0; // GDK_FILTER_CONTINUE
constexpr int kFilterRemove = 2;   // GDK_FILTER_REMOVE
using Filter = int (*)(void* xevent, void* event, void* data);
using FilterCall = void (*)(void* gdk_window, Filter filter, void* data);

// GDK's calls, looked up in the process (the toolkit's library is loaded).
FilterCall Look(const char* name)
{
    return reinterpret_cast<FilterCall>(::dlsym(RTLD_DEFAULT, name));
}

} // namespace

struct HeldConfigures::State {
    unsigned long window = 0;
    bool filtering = false;
    std::vector<XEvent> held;

    // Before GDK's own handling of every event (a filter of no window).
    static int Take(void* xevent, void*, void* data)
    {
        auto* state = static_cast<State*>(data);
        const auto* event = static_cast<const XEvent*>(xevent);
        if (event->type != ConfigureNotify || event->xconfigure.window != state->window) {
            return kFilterContinue;
        }
        state->held.push_back(*event);
        return kFilterRemove;
    }
};

HeldConfigures::HeldConfigures() : state_(std::make_unique<State>()) {}

HeldConfigures::~HeldConfigures()
{
    Release();
}

bool HeldConfigures::Hold(unsigned long window)
{
    const FilterCall add = Look("gdk_window_add_filter");
    // Both calls must be found before the filter goes in, because Release calls the remove
    // function without checking it.
    if (add == nullptr || Look("gdk_window_remove_filter") == nullptr || window == 0) {
        return false;
    }
    // A second Hold only swaps the window: the installed filter reads it from the State, and
    // events already held for the earlier window stay in the list.
    state_->window = window;
    if (!state_->filtering) {
        add(nullptr, &State::Take, state_.get());
        state_->filtering = true;
    }
    return true;
}

void HeldConfigures::Release()
{
    if (state_->filtering) {
        // The filter goes before the events are put back, or it would take them again. GDK finds a
        // filter by function and data, so both match those given in Hold.
        Look("gdk_window_remove_filter")(nullptr, &State::Take, state_.get());
        state_->filtering = false;
    }
    auto* display = static_cast<Display*>(wxGetX11Display());
    // Each goes to the head of the queue: the last first.
    for (auto event = state_->held.rbegin(); display != nullptr && event != state_->held.rend(); ++event) {
        ::XPutBackEvent(display, &*event);
    }
    state_->held.clear();
}

int HeldConfigures::Held() const
{
    return static_cast<int>(state_->held.size());
}

bool SendConfigureSteps(unsigned long window, const std::vector<ConfigureStep>& steps)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    for (const ConfigureStep& step : steps) {
        XEvent event{};
        event.xconfigure.type = ConfigureNotify;
        event.xconfigure.display = display;
        event.xconfigure.event = window;
        event.xconfigure.window = window;
        event.xconfigure.x = step.x;
        event.xconfigure.y = step.y;
        event.xconfigure.width = step.width;
        event.xconfigure.height = step.height;
        XSendEvent(display, window, False, StructureNotifyMask, &event);
    }
    // Waits until the server has processed every send, so the events are on their way before the
    // function returns.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

unsigned long ToolkitRequestsSoFar()
{
    auto* display = static_cast<Display*>(wxGetX11Display());
    return display != nullptr ? XNextRequest(display) : 0;
}

} // namespace zav_test
